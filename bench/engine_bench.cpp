// Full recalculation from opening a workbook (building its engine) to
// having every value, on one core.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "formula/engine.h"
#include "model/workbook.h"

namespace {

using namespace lumicel;

// Times formula recalculation on sheets of different shapes: independent rows, overlapping ranges,
// whole-column criteria, a long dependency chain with a cycle, and a huge, nearly empty range.
// Each benchmark passes a fill function that writes the inputs and formulas and a check function
// that reads results back from the sheet. recalculate times building the engine as well, while
// recalculateOnly leaves that out. The checks run once, after the loop, on the last workbook, and
// a wrong value marks the run as failed.
model::Cell formulaCell(std::string text) {
    model::Cell cell;
    cell.formula = std::move(text);
    return cell;
}

std::unique_ptr<model::Workbook> newBook() {
    auto book = std::make_unique<model::Workbook>(model::Workbook::createDefault("Libro"));
    return book;
}

// Filling the sheet is kept out of the timing. The engine is local to the loop body, so destroying
// it is timed along with building it and recalculating.
void recalculate(benchmark::State& state, const std::function<void(model::Sheet&)>& fill,
                 const std::function<void(model::Sheet&)>& check) {
    std::unique_ptr<model::Workbook> book;
    for (auto _ : state) {
        state.PauseTiming();
        book = newBook();
        fill(book->sheetAt(0));
        state.ResumeTiming();
        formula::Engine engine(*book);
        engine.recalculateAll();
    }
    check(book->sheetAt(0));
}

// Times only the first full recalculation: the engine is built and
// destroyed outside the timed part.
void recalculateOnly(benchmark::State& state, const std::function<void(model::Sheet&)>& fill,
                     const std::function<void(model::Sheet&)>& check) {
    std::unique_ptr<model::Workbook> book;
    std::unique_ptr<formula::Engine> engine;
    for (auto _ : state) {
        state.PauseTiming();
        // The engine was built on the previous workbook, so it must go before the next statement
        // replaces that workbook.
        engine.reset();
        book = newBook();
        fill(book->sheetAt(0));
        engine = std::make_unique<formula::Engine>(*book);
        state.ResumeTiming();
        engine->recalculateAll();
    }
    engine.reset();
    check(book->sheetAt(0));
}

// A missing cell, a value that is not a number and a different number all count as errors. Exact
// comparison suits the whole numbers expected here.
void expectNumber(benchmark::State& state, const model::Sheet& sheet, int row, int col, double expected) {
    const model::Cell* cell = sheet.findCell(row, col);
    const auto* value = cell ? std::get_if<double>(&cell->value) : nullptr;
    if (!value || *value != expected) state.SkipWithError("wrong value");
}

// With three cells per row this gives 1,500,000 cells, 500,000 of them formulas.
constexpr int kMillionRows = 500000;

void fillMillionCells(model::Sheet& sheet) {
    for (int row = 1; row <= kMillionRows; ++row) {
        sheet.setCell(row, 1, model::Cell::makeNumber(row, 0));
        sheet.setCell(row, 2, model::Cell::makeNumber(1, 0));
        // Row r gives r*2+1, so the last row must hold 1000001. No formula depends on another.
        sheet.setCell(row, 3, formulaCell("=A" + std::to_string(row) + "*2+B" + std::to_string(row)));
    }
}

void BM_MillionCells(benchmark::State& state) {
    recalculate(state, fillMillionCells, [&](const model::Sheet& sheet) {
        expectNumber(state, sheet, kMillionRows, 3, 2.0 * kMillionRows + 1);
    });
}
BENCHMARK(BM_MillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MillionCellsRecalculateAll(benchmark::State& state) {
    recalculateOnly(state, fillMillionCells, [&](const model::Sheet& sheet) {
        expectNumber(state, sheet, kMillionRows, 3, 2.0 * kMillionRows + 1);
    });
}
BENCHMARK(BM_MillionCellsRecalculateAll)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SlidingWindows(benchmark::State& state) {
    constexpr int kRows = 100000;
    recalculate(
        state,
        [](model::Sheet& sheet) {
            for (int row = 1; row <= kRows; ++row) {
                sheet.setCell(row, 1, model::Cell::makeNumber(1, 0));
                // Each window shares 99 of its 100 rows with the next. Row 1 sums A1:A100 to 100,
                // while windows near the end run past the filled rows, so the last one sums to 1.
                sheet.setCell(row, 2, formulaCell("=SUMA(A" + std::to_string(row) + ":A" + std::to_string(row + 99) + ")"));
            }
        },
        [&](const model::Sheet& sheet) { expectNumber(state, sheet, 1, 2, 100); });
}
BENCHMARK(BM_SlidingWindows)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WholeColumnCriteria(benchmark::State& state) {
    constexpr int kRows = 10000;
    recalculate(
        state,
        [](model::Sheet& sheet) {
            for (int row = 1; row <= kRows; ++row) {
                sheet.setCell(row, 1, model::Cell::makeNumber(row, 0));
                // Every formula counts over the whole column with its own criterion. Row 1 counts
                // the values above 1, which are 9999 of the 10000.
                sheet.setCell(row, 2, formulaCell("=CONTAR.SI(A:A;\">\"&A" + std::to_string(row) + ")"));
            }
        },
        [&](const model::Sheet& sheet) { expectNumber(state, sheet, 1, 2, kRows - 1); });
}
BENCHMARK(BM_WholeColumnCriteria)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LongChainAndCycle(benchmark::State& state) {
    constexpr int kChain = 200000;
    constexpr int kCycle = 10000;
    recalculate(
        state,
        [](model::Sheet& sheet) {
            sheet.setCell(1, 1, model::Cell::makeNumber(1, 0));
            // Each cell needs the one above it, so A200000 is reached through 199999 dependent
            // formulas and equals its own row number.
            for (int row = 2; row <= kChain; ++row) sheet.setCell(row, 1, formulaCell("=A" + std::to_string(row - 1) + "+1"));
            for (int row = 1; row <= kCycle; ++row) {
                // B1 points to B2 and so on down. At row 10000 the remainder is 0, so B10000
                // points back to B1 and closes the loop.
                sheet.setCell(row, 2, formulaCell("=B" + std::to_string(row % kCycle + 1)));
            }
        },
        [&](const model::Sheet& sheet) {
            expectNumber(state, sheet, kChain, 1, kChain);
            // Looks at a cell halfway round the loop, so the mark must have reached beyond the
            // cells where it closes.
            const model::Cell* cell = sheet.findCell(kCycle / 2, 2);
            if (!cell || cell->value != model::CellValue(std::string("#¡CIRCULAR!"))) state.SkipWithError("cycle not marked");
        });
}
BENCHMARK(BM_LongChainAndCycle)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SparseHugeRange(benchmark::State& state) {
    recalculate(
        state,
        [](model::Sheet& sheet) {
            // These are the only filled cells in the summed range, so the result is 1 + 2 = 3.
            sheet.setCell(1, 1, model::Cell::makeNumber(1, 0));
            sheet.setCell(2, 2, model::Cell::makeNumber(2, 0));
            // AAA1 lies outside the range it sums, so no cycle.
            sheet.setCell(1, 703, formulaCell("=SUMA(A1:ZZ1000000)"));
        },
        [&](const model::Sheet& sheet) { expectNumber(state, sheet, 1, 703, 3); });
}
BENCHMARK(BM_SparseHugeRange)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
