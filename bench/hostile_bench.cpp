// Hostile native files: small inputs built to cost time or memory out of
// proportion to their size. Each must be opened or refused at a cost linear
// in its text.

#include <benchmark/benchmark.h>

#include <string>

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

BENCHMARK(BM_RefuseEmptySheetEntries)->Arg(3000000)->Unit(benchmark::kMillisecond);

}  // namespace
