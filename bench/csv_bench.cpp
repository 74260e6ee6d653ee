// Delimited text: importing 100,000 rows of ten columns from memory, exporting
// the same sheet through the streaming body, exporting a sheet of the kinds of
// numbers a workbook holds, and exporting a sheet whose far cell asks for
// about 1 GB of text, all into counting sinks.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_csv.h"
#include "core/json.h"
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

// 100,000 rows of integers, prices, dates, percentages and quotients of 15 to
// 17 digits, as a sheet read from a workbook holds them, and two short texts.
void BM_CsvExportNumberKinds(benchmark::State& state) {
    using lumicel::core::Json;
    using lumicel::model::Cell;
    lumicel::model::Sheet sheet("s1", "Cifras");
    const auto styleOf = [&](const char* code) {
        return static_cast<int>(sheet.styles.intern(Json::object({{"numFmt", Json(std::string_view(code))}})));
    };
    const int date = styleOf("yyyy-mm-dd");
    const int percent = styleOf("0.00%");
    for (int row = 1; row <= 100000; ++row) {
        sheet.setCell(row, 1, Cell::makeNumber(row, 0));
        sheet.setCell(row, 2, Cell::makeDate(43831 + row % 2000, date));
        sheet.setCell(row, 3, Cell::makeString(row % 3 == 0 ? "Lucía López" : "Torres, Sara", 0));
        sheet.setCell(row, 4, Cell::makeNumber(row % 500, 0));
        sheet.setCell(row, 5, Cell::makeNumber((row * 7919 % 100000) / 100.0, 0));
        sheet.setCell(row, 6, Cell::makeNumber(row / 7.0, 0));
        sheet.setCell(row, 7, Cell::makeNumber((row % 1000) * 0.001 + 0.1, 0));
        sheet.setCell(row, 8, Cell::makeNumber((row % 97) / 97.0, percent));
        sheet.setCell(row, 9, Cell::makeString("X-" + std::to_string(row * 37 % 100000), 0));
    }
    exportToCounter(state, sheet);
}
BENCHMARK(BM_CsvExportNumberKinds)->Unit(benchmark::kMillisecond);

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
