// Display text of one million cells under the common format codes.

#include <benchmark/benchmark.h>

#include <string_view>

#include "model/numfmt/formatter.h"

namespace {

using lumicel::model::numfmt::esES;
using lumicel::model::numfmt::formatNumber;

constexpr int kCells = 1000000;

// Ordinary cell values: amounts with cents, negatives, and serial dates.
double cellValue(int i) { return (i % 2 == 0 ? 1.0 : -1.0) * (40000.0 + (i % 20000) + (i % 100) / 100.0); }

// Shared loop of the four benchmarks, which differ only in the format code. Adding up the text
// lengths makes the result depend on every formatted string.
void formatMillion(benchmark::State& state, std::string_view code) {
    for (auto _ : state) {
        std::size_t bytes = 0;
        // The value is worked out inside the timed loop, so its small cost is included. Odd
        // indexes give negatives, also under the date code: i = 1 yields -(40000 + 1 + 0.01) =
        // -40001.01.
        for (int i = 0; i < kCells; ++i) bytes += formatNumber(cellValue(i), code, esES()).text.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}

void BM_FormatGrouped(benchmark::State& state) { formatMillion(state, "#.##0,00"); }
void BM_FormatDate(benchmark::State& state) { formatMillion(state, "dd/mm/aaaa"); }
void BM_FormatGeneral(benchmark::State& state) { formatMillion(state, "General"); }
// Has to find a fraction for each value, unlike the other three codes.
void BM_FormatFraction(benchmark::State& state) { formatMillion(state, "# ?/?"); }

BENCHMARK(BM_FormatGrouped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatDate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatGeneral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatFraction)->Unit(benchmark::kMillisecond);

}  // namespace
