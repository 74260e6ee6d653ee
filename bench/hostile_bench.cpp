// Hostile native files: small inputs built to cost time or memory out of
// proportion to their size. Each must be opened or refused at a cost linear
// in its text.

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "formula/engine.h"
#include "io/native_file.h"

namespace {

// {"version":1,"sheets":[{},{},…]}: refused at the first element.
std::string emptySheetEntries(int count) {
    std::string text = R"({"version":1,"sheets":[)";
    text.reserve(text.size() + 3 * static_cast<std::size_t>(count) + 2);
    for (int i = 0; i < count; ++i) text += i ? ",{}" : "{}";
    return text + "]}";
}

void BM_RefuseEmptySheetEntries(benchmark::State& state) {
    const std::string text = emptySheetEntries(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto workbook = lumicel::io::parseNative(text);
        benchmark::DoNotOptimize(workbook);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Sheets with ids s1…sN: each one found by id as it is adopted. With
// `cells` "{}" they are empty; a cell object gives each sheet that cell.
std::string manySheets(int count, std::string_view cells = "{}") {
    std::string text = R"({"version":1,"sheets":[)";
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        text += (i > 1 ? "," : "") + std::string(R"({"id":"s)") + n + R"(","name":"H)" + n + R"(","cells":)";
        text += cells;
        text += '}';
    }
    return text + "]}";
}

void BM_OpenManySheets(benchmark::State& state) {
    const std::string text = manySheets(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto workbook = lumicel::io::parseNative(text);
        benchmark::DoNotOptimize(workbook);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// One sheet whose "styles" holds `count` distinct small entries.
void BM_OpenManyStyles(benchmark::State& state) {
    std::string text = R"({"version":1,"sheets":[{"id":"s1","name":"H1","cells":{"A1":{"v":1,"s":5}},"styles":[)";
    for (int i = 0; i < state.range(0); ++i) text += (i ? "," : "") + std::string(R"({"font":{"size":)") + std::to_string(i) + "}}";
    text += "]}]}";
    for (auto _ : state) {
        auto workbook = lumicel::io::parseNative(text);
        benchmark::DoNotOptimize(workbook);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// One formula per sheet: the engine indexes and computes every sheet.
void BM_RecalculateManyFormulaSheets(benchmark::State& state) {
    const std::string text = manySheets(static_cast<int>(state.range(0)), R"({"A1":{"f":"=A2+1"}})");
    for (auto _ : state) {
        auto opened = lumicel::io::parseNative(text);
        auto* workbook = std::get_if<lumicel::model::Workbook>(&opened);
        if (!workbook) {
            state.SkipWithError("the file did not open");
            return;
        }
        lumicel::formula::Engine engine(*workbook);
        benchmark::DoNotOptimize(engine.recalculateAll());
    }
}

// A gzip member of `head`, `count` copies of `filler` and `tail`.
std::string gzipMember(std::string_view head, std::string_view filler, std::uint64_t count, std::string_view tail) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    std::string packed;
    std::vector<unsigned char> out(1u << 16);
    const auto feed = [&](std::string_view text, int flush) {
        stream.next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(text.data()));
        stream.avail_in = static_cast<uInt>(text.size());
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            packed.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    std::string fill;
    const std::uint64_t copiesPerFeed = std::max<std::size_t>(1, (1u << 20) / filler.size());
    for (std::uint64_t i = 0; i < copiesPerFeed; ++i) fill += filler;
    for (std::uint64_t fed = 0; fed < count;) {
        const std::uint64_t copies = std::min(copiesPerFeed, count - fed);
        feed(std::string_view(fill).substr(0, copies * filler.size()), Z_NO_FLUSH);
        fed += copies;
    }
    feed(tail, Z_FINISH);
    deflateEnd(&stream);
    return packed;
}

// Past the 1 GiB ceiling: refused, with at most the ceiling inflated. Arg 0
// keeps the trailer's own size, which gives the bomb away at once; arg 1
// forges it to the ceiling, so the bomb is inflated up to there.
void BM_RefuseGzipBomb(benchmark::State& state) {
    std::string bytes = gzipMember("", " ", 1100ull << 20, "");
    if (state.range(0) == 1)
        for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = "\x00\x00\x00\x40"[i];
    for (auto _ : state) {
        auto workbook = lumicel::io::parseNative(bytes);
        benchmark::DoNotOptimize(workbook);
    }
}

// "[" and NUL bytes up to just under the ceiling: not JSON from its second byte.
void BM_RefuseGzipOfNulBytes(benchmark::State& state) {
    const std::string bytes = gzipMember("[", std::string_view("\0", 1), (1ull << 30) - 4096, "");
    for (auto _ : state) {
        auto workbook = lumicel::io::parseNative(bytes);
        if (!std::holds_alternative<std::string>(workbook)) state.SkipWithError("opened");
        benchmark::DoNotOptimize(workbook);
    }
}

constexpr std::string_view kOneSheet = R"({"id":"s1","name":"H1","cells":{}})";

// 1000 MiB of blanks in one string, refused once it passes 1 MiB: the whole
// document (arg 0), an unknown member after a valid sheet (1), a cell's text
// (2), a member the workbook ignores (3).
void BM_RefuseGzipOfOneLongString(benchmark::State& state) {
    const std::string sheet(kOneSheet);
    const std::pair<std::string, std::string> around[] = {
        {"\"", "\""},
        {R"({"version":1,"sheets":[)" + sheet + R"(],"x":")", R"("})"},
        {R"({"version":1,"sheets":[{"id":"s1","name":"H1","cells":{"A1":{"t":"s","v":")", R"("}}}]})"},
        {R"({"app":")", R"(","sheets":[)" + sheet + "]}"},
    };
    const auto& [head, tail] = around[state.range(0)];
    const std::string bytes = gzipMember(head, " ", 1000ull << 20, tail);
    for (auto _ : state) {
        auto workbook = lumicel::io::parseNative(bytes);
        if (!std::holds_alternative<std::string>(workbook)) state.SkipWithError("opened");
        benchmark::DoNotOptimize(workbook);
    }
}

// Members of tens of millions of values in a few kilobytes of gzip, each
// refused by name as it passes what the model holds: an unknown member of
// 20 million zeros (arg 0), hidden rows (1), selections (2), styles (3), a
// cell value of 100 million digits (4) and 20 million cell keys that name no
// cell (5).
void BM_RefuseGzipOfOversizedMembers(benchmark::State& state) {
    const std::string sheet = R"({"version":1,"sheets":[{"id":"s1","name":"H1","cells":{"A1":{"v":1}})";
    const std::string cells = R"({"version":1,"sheets":[{"id":"s1","name":"H1","cells":{)";
    struct Member {
        std::string head;
        std::string_view filler;
        std::uint64_t count;
        std::string_view tail;
    };
    const Member members[] = {
        {sheet + R"(}],"x":[0)", ",0", 20000000, "]}"},
        {sheet + R"(,"hiddenRows":[5)", ",5", 10000000, "]}]}"},
        {sheet + R"(,"selections":["A1")", R"(,"A1")", 50000000, "]}]}"},
        {sheet + R"(,"styles":[{})", ",{}", 20000000, "]}]}"},
        {cells + R"("A1":{"v":1)", "0", 100000000, "}}}]}"},
        {cells + R"("x":0)", R"(,"x":0)", 20000000, "}}]}"},
    };
    const Member& member = members[state.range(0)];
    const std::string bytes = gzipMember(member.head, member.filler, member.count, member.tail);
    for (auto _ : state) {
        auto workbook = lumicel::io::parseNative(bytes);
        if (!std::holds_alternative<std::string>(workbook)) state.SkipWithError("opened");
        benchmark::DoNotOptimize(workbook);
    }
}

// 1 MiB of blanks in each of 64 cells' texts: each cut to a cell's size as it is read.
void BM_OpenGzipOfLongTexts(benchmark::State& state) {
    std::string text = R"({"version":1,"sheets":[{"id":"s1","name":"H1","cells":{)";
    const std::string blanks(1u << 20, ' ');
    for (int i = 1; i <= 64; ++i) text += (i > 1 ? "," : "") + ("\"A" + std::to_string(i)) + R"(":{"t":"s","v":")" + blanks + "\"}";
    const std::string bytes = gzipMember(text + "}}]}", " ", 0, "");
    for (auto _ : state) {
        auto workbook = lumicel::io::parseNative(bytes);
        if (!std::holds_alternative<lumicel::model::Workbook>(workbook)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(workbook);
    }
}

BENCHMARK(BM_RefuseEmptySheetEntries)->Arg(3000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenManySheets)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenManyStyles)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalculateManyFormulaSheets)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseGzipBomb)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseGzipOfNulBytes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseGzipOfOneLongString)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseGzipOfOversizedMembers)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenGzipOfLongTexts)->Unit(benchmark::kMillisecond);

}  // namespace
