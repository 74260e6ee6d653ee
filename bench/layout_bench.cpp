// Print layout: models of number sheets with the engine's texts, placing the
// cells of every page, many merged ranges, a huge print area's memory, and
// the page count that guards the render step.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "formula/engine.h"
#include "layout/print_pages.h"
#include "model/workbook.h"

namespace {

using lumicel::core::Json;
using lumicel::model::Cell;
using namespace lumicel::layout;

// The second field of statm counts resident pages, which the page size turns into bytes. If the
// file can't be read, both counts stay 0 and so does the result.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Eight columns: numbers under four formats, and texts.
void fillNumbers(lumicel::model::Sheet& sheet, int rows) {
    const char* codes[] = {"#.##0,00", "0%", "dd/mm/aaaa", "0,0;[Rojo]-0,0"};
    std::int32_t styles[4];
    for (int i = 0; i < 4; ++i) {
        // The formats are interned before any cell is made, since each number cell carries the
        // style index returned here.
        styles[i] = static_cast<std::int32_t>(sheet.styles.intern(Json::object({{"numFmt", Json(codes[i])}})));
    }
    for (int row = 1; row <= rows; ++row) {
        for (int col = 1; col <= 8; ++col) {
            if (col % 4 == 0) {
                sheet.setCell(row, col, Cell::makeString("fila " + std::to_string(row), 0));
            } else {
                // The sum of row and column rotates the formats, so neighbours differ: row 1,
                // column 1 takes index 2, the date code. Subtracting col * 1000 mixes in
                // negatives; column 7 stays below zero until row 188, where 7003 - 7000 leaves 3.
                sheet.setCell(row, col, Cell::makeNumber(row * 37.25 - col * 1000, styles[(row + col) % 4]));
            }
        }
    }
}

// Walks the pages as a print run would. The returned total gives the caller a value that depends
// on every placed cell, so the work can't be optimized away.
std::size_t printEveryPage(const PrintModel& model) {
    std::size_t placed = 0;
    for (const PrintPage& page : buildPageList(model)) placed += pageCells(model, page).size();
    return placed;
}

// Filling the sheet and creating the engine happen once, untimed. Each iteration builds a new
// model and places the cells of all its pages, so the time covers both steps.
void printNumberSheet(benchmark::State& state, int rows) {
    lumicel::model::Workbook book = lumicel::model::Workbook::createDefault("Libro");
    lumicel::model::Sheet& sheet = book.sheetAt(0);
    fillNumbers(sheet, rows);
    lumicel::formula::Engine engine(book);
    const Json options = Json::object({});
    std::int32_t pages = 0;
    for (auto _ : state) {
        const PrintModel model = buildPrintModel(sheet, &engine, options);
        pages = model.pageCount;
        benchmark::DoNotOptimize(printEveryPage(model));
    }
    state.counters["pages"] = pages;
}

// 2,000 rows: 42 pages.
void BM_PrintModelPagesAndCells2000x8(benchmark::State& state) { printNumberSheet(state, 2000); }
BENCHMARK(BM_PrintModelPagesAndCells2000x8)->Unit(benchmark::kMillisecond);

// 100,000 rows of which the first 10,000 print.
void BM_PrintModelPagesAndCells100000x8(benchmark::State& state) { printNumberSheet(state, 100000); }
BENCHMARK(BM_PrintModelPagesAndCells100000x8)->Unit(benchmark::kMillisecond);

// Column IV is number 9 * 26 + 22 = 256, so the area spans 256 * 10,000 = 2,560,000 cells although
// A1 alone holds a value.
lumicel::model::Sheet fullPrintArea() {
    lumicel::model::Sheet sheet("s1", "Hoja1");
    sheet.setCell(1, 1, Cell::makeNumber(1, 0));
    sheet.pageSetup = Json::object({{"printArea", Json("A1:IV10000")}});
    return sheet;
}

void BM_PageCellsOfEveryPageWithATallMerge(benchmark::State& state) {
    lumicel::model::Sheet sheet = fullPrintArea();
    // The merge runs down the whole first column of the print area, so it crosses every page that
    // shows column A. Model and page list are made before the loop, leaving pageCells as the timed
    // work.
    sheet.merged.push_back("A1:A10000");
    const PrintModel model = buildPrintModel(sheet, nullptr, Json::object({}));
    const std::vector<PrintPage> pages = buildPageList(model);
    for (auto _ : state) {
        std::size_t placed = 0;
        for (const PrintPage& page : pages) placed += pageCells(model, page).size();
        benchmark::DoNotOptimize(placed);
    }
    state.counters["pages"] = static_cast<double>(pages.size());
}
BENCHMARK(BM_PageCellsOfEveryPageWithATallMerge)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrintModelBeside200000MergedRanges(benchmark::State& state) {
    lumicel::model::Workbook book = lumicel::model::Workbook::createDefault("Libro");
    lumicel::model::Sheet& sheet = book.sheetAt(0);
    fillNumbers(sheet, 2000);
    for (int i = 0; i < 200000; ++i) {
        // Lays 2 x 2 blocks edge to edge, 100 to a band. The last, i = 199,999, starts at row
        // 3999, column 208. Starting at column 10 keeps them all clear of the printed columns A to
        // H.
        const int row = 1 + (i / 100) * 2;
        const int col = 10 + (i % 100) * 2;
        sheet.merged.push_back(*lumicel::model::formatRange({row, col, row + 1, col + 1}));
    }
    sheet.pageSetup = Json::object({{"printArea", Json("A1:H2000")}});
    lumicel::formula::Engine engine(book);
    const bool freshIndex = state.range(0) != 0;
    for (auto _ : state) {
        if (freshIndex) {
            // As in a run that opens the file: the sheet's merged-range index is built on first use.
            state.PauseTiming();
            // Writes the first range back with its own text, so the merges stay equal while the
            // index has to be built again. The explicit std::string makes a copy before the
            // assignment touches the entry.
            sheet.merged[0] = std::string(sheet.merged.items()[0]);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(buildPrintModel(sheet, &engine, Json::object({})).pageCount);
    }
}
BENCHMARK(BM_PrintModelBeside200000MergedRanges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 2,560,000 laid-out cells of one empty-looking sheet.
void BM_PrintModelMemoryOfAFullPrintArea(benchmark::State& state) {
    const lumicel::model::Sheet sheet = fullPrintArea();
    double grown = 0;
    for (auto _ : state) {
        const double before = residentMegabytes();
        const PrintModel model = buildPrintModel(sheet, nullptr, Json::object({}));
        // Read while the model is still alive, so its memory is counted. A single iteration is run
        // because a later one could reuse memory freed by the first and show hardly any growth.
        grown = residentMegabytes() - before;
        benchmark::DoNotOptimize(model.pageCount);
    }
    state.counters["resident_MB"] = grown;
}
BENCHMARK(BM_PrintModelMemoryOfAFullPrintArea)->Unit(benchmark::kMillisecond)->Iterations(1);

// Gets the page count from the sheet and options alone, with no PrintModel built, so it can be set
// against the full model build over the same area.
void BM_CountPrintPagesOfAFullPrintArea(benchmark::State& state) {
    const lumicel::model::Sheet sheet = fullPrintArea();
    const Json options = Json::object({});
    std::int64_t pages = 0;
    for (auto _ : state) benchmark::DoNotOptimize(pages = countPrintPages(sheet, options).pages);
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_CountPrintPagesOfAFullPrintArea)->Unit(benchmark::kMillisecond);

}  // namespace
