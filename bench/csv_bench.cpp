// Delimited text: importing 100,000 rows of ten columns from memory, exporting
// the same sheet through the streaming body, and exporting a sheet whose far
// cell asks for about 1 GB of text, all into counting sinks.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_csv.h"
#include "io/text/csv_export.h"
#include "io/text/csv_import.h"

namespace {

using lumicel::bench::benchmarkCsv;
using lumicel::bench::peakResidentMegabytes;
using lumicel::io::CsvExportOptions;
using lumicel::io::DelimitedImport;

DelimitedImport importedSheet() {
    auto read = lumicel::io::readCsv(benchmarkCsv(), "bench.csv", {});
    return std::move(std::get<DelimitedImport>(read));
}

void BM_CsvImportFromMemory(benchmark::State& state) {
    const std::string& csv = benchmarkCsv();
    for (auto _ : state) {
        auto read = lumicel::io::readCsv(csv, "bench.csv", {});
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(csv.size()));
    state.counters["ru_maxrss_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_CsvImportFromMemory)->Unit(benchmark::kMillisecond);

// Exports the sheet with the command line's options into a sink that only counts.
std::size_t exportToCounter(benchmark::State& state, const lumicel::model::Sheet& sheet) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        lumicel::io::csvBody(sheet, CsvExportOptions{}, [&](std::string_view piece) { bytes += piece.size(); });
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    return bytes;
}

void BM_CsvExportStreamed(benchmark::State& state) {
    const DelimitedImport imported = importedSheet();
    exportToCounter(state, *imported.workbook.sheets().front());
}
BENCHMARK(BM_CsvExportStreamed)->Unit(benchmark::kMillisecond);

void BM_CsvExportFarCell(benchmark::State& state) {
    lumicel::model::Sheet sheet("s1", "Lejos");
    sheet.setCell(1, 1, lumicel::model::Cell::makeString("a", 0));
    sheet.setCell(65536, 16384, lumicel::model::Cell::makeNumber(1, 0));
    const std::size_t bytes = exportToCounter(state, sheet);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["ru_maxrss_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_CsvExportFarCell)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
