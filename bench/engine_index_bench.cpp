// Building the engine of an opened workbook (indexing every formula), on one
// core, next to the graph registrations alone that it makes, so that the
// indexing's own share can be read off; and a chain across many sheets,
// where every reference names another sheet.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "formula/dependency_graph.h"
#include "formula/engine.h"
#include "model/workbook.h"

namespace {

using namespace lumicel;

constexpr int kRows = 500000;

model::Cell formulaCell(std::string text) {
    model::Cell cell;
    cell.formula = std::move(text);
    return cell;
}

void fillProducts(model::Sheet& sheet) {
    for (int row = 1; row <= kRows; ++row) {
        const std::string r = std::to_string(row);
        sheet.setCell(row, 1, model::Cell::makeNumber(row, 0));
        sheet.setCell(row, 2, model::Cell::makeNumber(1, 0));
        sheet.setCell(row, 3, formulaCell("=A" + r + "*2+B" + r));
    }
}

// Copied columns of a few kinds, as in a real ledger: running totals,
// absolute rates, lookups over whole columns, conditions and text.
void fillLedger(model::Sheet& sheet) {
    for (int row = 2; row <= kRows / 4; ++row) {
        const std::string r = std::to_string(row);
        const std::string above = std::to_string(row - 1);
        sheet.setCell(row, 1, model::Cell::makeNumber(row, 0));
        sheet.setCell(row, 2, formulaCell("=B" + above + "+A" + r + "*$H$1"));
        sheet.setCell(row, 3, formulaCell("=SI(A" + r + ">100;\"alto\";\"bajo\")"));
        sheet.setCell(row, 4, formulaCell("=CONTAR.SI(A:A;A" + r + ")+SUMA(A" + above + ":A" + r + ")"));
        sheet.setCell(row, 5, formulaCell("=REDONDEAR(B" + r + "/A$1;2)&\" €\""));
    }
}

void indexEngine(benchmark::State& state, const std::function<void(model::Sheet&)>& fill) {
    // Held across iterations so that tearing them down is not timed.
    std::unique_ptr<formula::Engine> engine;
    std::unique_ptr<model::Workbook> book;
    for (auto _ : state) {
        state.PauseTiming();
        engine.reset();
        book = std::make_unique<model::Workbook>(model::Workbook::createDefault("Libro"));
        fill(book->sheetAt(0));
        state.ResumeTiming();
        engine = std::make_unique<formula::Engine>(*book);
    }
    if (!engine->cachedFormula(book->sheetAt(0).id, kRows / 4, 3)) state.SkipWithError("formula not indexed");
}

void BM_IndexMillionCells(benchmark::State& state) { indexEngine(state, fillProducts); }
BENCHMARK(BM_IndexMillionCells)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IndexLedger(benchmark::State& state) { indexEngine(state, fillLedger); }
BENCHMARK(BM_IndexLedger)->Unit(benchmark::kMillisecond)->Iterations(3);

// Sheet k's A1 adds one to sheet k-1's A1: indexing and recalculating look
// up one sheet by name per formula, so the time follows the sheet count.
void BM_IndexAndRecalculateSheetChain(benchmark::State& state) {
    const auto sheets = static_cast<int>(state.range(0));
    std::unique_ptr<formula::Engine> engine;
    std::unique_ptr<model::Workbook> book;
    for (auto _ : state) {
        state.PauseTiming();
        engine.reset();
        book = std::make_unique<model::Workbook>("Libro");
        for (int k = 1; k <= sheets; ++k) {
            auto sheet = std::make_unique<model::Sheet>("s" + std::to_string(k), "Hoja" + std::to_string(k));
            sheet->setCell(1, 1, k == 1 ? model::Cell::makeNumber(1, 0) : formulaCell("=Hoja" + std::to_string(k - 1) + "!A1+1"));
            book->adoptSheet(std::move(sheet));
        }
        state.ResumeTiming();
        engine = std::make_unique<formula::Engine>(*book);
        engine->recalculateAll();
    }
    const model::Cell* last = book->sheetAt(book->ownedSheets.size() - 1).findCell(1, 1);
    const double* computed = last ? std::get_if<double>(&last->value) : nullptr;
    if (!computed || *computed != sheets) state.SkipWithError("chain not computed");
    state.SetComplexityN(sheets);
}
BENCHMARK(BM_IndexAndRecalculateSheetChain)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Complexity(benchmark::oN);

// The registrations that indexing the million cells hands to the graph.
void BM_GraphOfMillionCells(benchmark::State& state) {
    std::unique_ptr<formula::DependencyGraph> graph;
    for (auto _ : state) {
        state.PauseTiming();
        graph = std::make_unique<formula::DependencyGraph>();
        state.ResumeTiming();
        graph->reserve(kRows);
        std::vector<formula::SheetRange> precedents(2);
        for (int row = 1; row <= kRows; ++row) {
            precedents[0] = {"s1", {row, 1, row, 1}};
            precedents[1] = {"s1", {row, 2, row, 2}};
            graph->setPrecedents({"s1", row, 3}, precedents);
        }
    }
}
BENCHMARK(BM_GraphOfMillionCells)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
