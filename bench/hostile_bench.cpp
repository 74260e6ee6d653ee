// Hostile native files: small inputs built to cost time or memory out of
// proportion to their size. Each must be opened or refused at a cost linear
// in its text.

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdint>
#include <string>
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

// A gzip member of `inflated` spaces whose trailer claims `claimed` bytes.
std::string gzipBomb(std::uint64_t inflated, std::uint32_t claimed) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> spaces(1u << 20, ' ');
    std::string packed;
    std::vector<unsigned char> out(1u << 16);
    for (std::uint64_t fed = 0; fed <= inflated;) {
        const std::uint64_t chunk = std::min<std::uint64_t>(spaces.size(), inflated - fed);
        stream.next_in = spaces.data();
        stream.avail_in = static_cast<uInt>(chunk);
        fed += chunk;
        const int flush = fed == inflated ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            packed.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
        if (flush == Z_FINISH) break;
    }
    deflateEnd(&stream);
    for (int i = 0; i < 4; ++i) packed[packed.size() - 4 + i] = static_cast<char>((claimed >> (8 * i)) & 0xFF);
    return packed;
}

// Past the 1 GiB ceiling: refused, with at most the ceiling inflated. Arg 0
// keeps the trailer's own size, which gives the bomb away at once; arg 1
// forges it to the ceiling, so the bomb is inflated up to there.
void BM_RefuseGzipBomb(benchmark::State& state) {
    constexpr std::uint64_t kInflated = 1100ull << 20;
    const bool forged = state.range(0) == 1;
    const std::string bytes = gzipBomb(kInflated, forged ? 1u << 30 : static_cast<std::uint32_t>(kInflated));
    for (auto _ : state) {
        auto workbook = lumicel::io::parseNative(bytes);
        benchmark::DoNotOptimize(workbook);
    }
}

BENCHMARK(BM_RefuseEmptySheetEntries)->Arg(3000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenManySheets)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenManyStyles)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalculateManyFormulaSheets)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseGzipBomb)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
