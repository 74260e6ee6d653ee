/*
 * Measures the JSON code by generating texts of a chosen size, parsing them into a Json value and
 * writing that value back. The texts are built before the timed loops, so only parsing, writing or
 * quoting is counted. Array and object runs share one parse-and-write loop, while further runs
 * time parsing, indented writing and the quoting of one long string alone. The runs over growing
 * sizes report their element count, from which the library fits a linear cost.
 */
#include "core/json.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using lumicel::core::Json;

// Multiples of a quarter are exact in binary, so the values are 0, 0.25, 0.5, 0.75, 1 and so on,
// with no long decimal tails.
std::string arrayText(std::int64_t count) {
    Json array(Json::Type::Array);
    array.makeArray().reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        array.push(Json(static_cast<double>(i) * 0.25));
    }
    return array.dump(-1);
}

// Joined by hand rather than through Json; a count of 2 gives {"member0":0,"member1":1}.
std::string objectText(std::int64_t count) {
    std::string text = "{";
    for (std::int64_t i = 0; i < count; ++i) {
        text += i == 0 ? "\"" : ",\"";
        text += "member";
        text += std::to_string(i);
        text += "\":";
        text += std::to_string(i);
    }
    text += "}";
    return text;
}

Json parsed(const std::string& text) {
    auto result = Json::parse(text);
    return std::get<0>(std::move(result));
}

void parseAndWrite(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        Json value = parsed(text);
        std::string written = value.dump(-1);
        benchmark::DoNotOptimize(written.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_JsonArrayParseAndWrite(benchmark::State& state) {
    parseAndWrite(state, arrayText(state.range(0)));
}

// Distinct keys: every member past the sixteenth goes through the parser's key index.
void BM_JsonObjectParseAndWrite(benchmark::State& state) {
    parseAndWrite(state, objectText(state.range(0)));
}

void BM_JsonObjectParse(benchmark::State& state) {
    const std::string text = objectText(state.range(0));
    for (auto _ : state) {
        Json value = parsed(text);
        benchmark::DoNotOptimize(value.size());
    }
    state.SetComplexityN(state.range(0));
}

void BM_JsonIndentedWrite(benchmark::State& state) {
    const Json value = parsed(objectText(state.range(0)));
    for (auto _ : state) {
        std::string written = value.dump(2);
        benchmark::DoNotOptimize(written.data());
    }
    state.SetComplexityN(state.range(0));
}

// One text of a megabyte quoted: 0 plain ASCII, 1 with an accented letter every few bytes.
void BM_JsonQuoteLongText(benchmark::State& state) {
    // Each accented letter is two UTF-8 bytes. The letters right after the escapes, n and o, are
    // not hex digits; one that is would be read as part of the escape.
    const std::string words = state.range(0) == 0 ? "lorem ipsum dolor sit amet, " : "canci\xC3\xB3n del a\xC3\xB1o, ";
    std::string text;
    while (text.size() < (1u << 20)) text += words;
    for (auto _ : state) {
        // Declared inside the loop because the call appends: a string kept across iterations would
        // grow without end.
        std::string quoted;
        lumicel::core::appendJsonQuoted(quoted, text);
        benchmark::DoNotOptimize(quoted.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Sizes run 1000, 10,000, 100,000 and 1,000,000. The linear fit relies on the SetComplexityN call
// in the benchmark's body.
BENCHMARK(BM_JsonArrayParseAndWrite)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_JsonObjectParseAndWrite)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_JsonObjectParse)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_JsonIndentedWrite)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonQuoteLongText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
