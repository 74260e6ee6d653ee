// Exact-match lookups into one large table: each formula shares the
// table's cells instead of copying them.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "formula/engine.h"
#include "formula/function_registry.h"
#include "formula/workbook_context.h"
#include "model/workbook.h"

namespace {

using namespace lumicel;

constexpr int kTableRows = 100000;
constexpr int kLookups = 10000;

// Keys spread over the whole table, so that scans average half of it.
int keyOf(int lookup) { return static_cast<int>((static_cast<long long>(lookup) * 7919) % kTableRows) + 1; }

void fillTable(model::Sheet& sheet) {
    for (int row = 1; row <= kTableRows; ++row) {
        sheet.setCell(row, 1, model::Cell::makeNumber(row, 0));
        sheet.setCell(row, 2, model::Cell::makeNumber(row * 2.0, 0));
    }
    for (int i = 1; i <= kLookups; ++i) {
        model::Cell cell;
        cell.formula = "=BUSCARV(" + std::to_string(keyOf(i)) + ";A1:B" + std::to_string(kTableRows) + ";2;FALSO)";
        sheet.setCell(i, 4, std::move(cell));
    }
}

void BM_ExactVlookupOverLargeTable(benchmark::State& state) {
    std::unique_ptr<model::Workbook> book;
    for (auto _ : state) {
        state.PauseTiming();
        book = std::make_unique<model::Workbook>(model::Workbook::createDefault("Libro"));
        fillTable(book->sheetAt(0));
        state.ResumeTiming();
        formula::Engine engine(*book);
        engine.recalculateAll();
    }
    const model::Cell* last = book->sheetAt(0).findCell(kLookups, 4);
    const auto* value = last ? std::get_if<double>(&last->value) : nullptr;
    if (!value || *value != keyOf(kLookups) * 2.0) state.SkipWithError("wrong lookup result");
}
BENCHMARK(BM_ExactVlookupOverLargeTable)->Unit(benchmark::kMillisecond)->Iterations(1);

// The lookups alone, over one table range read once: what the handler
// costs when the engine hands every formula the same shared cells.
void BM_ExactVlookupOverSharedRange(benchmark::State& state) {
    auto book = std::make_unique<model::Workbook>(model::Workbook::createDefault("Libro"));
    fillTable(book->sheetAt(0));
    formula::WorkbookContext context(book.get(), &book->sheetAt(0), 1, 5);
    const formula::Value table = context.rangeValue("", {{1, 1, kTableRows, 2}, false, false});
    const formula::FunctionRegistry& registry = formula::FunctionRegistry::instance();
    double total = 0;
    for (auto _ : state) {
        for (int i = 1; i <= kLookups; ++i) {
            const formula::Value args[] = {static_cast<double>(keyOf(i)), table, 2.0, false};
            const formula::Value result = registry.call("VLOOKUP", args, 4, context);
            total += std::get<double>(result);
        }
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_ExactVlookupOverSharedRange)->Unit(benchmark::kMillisecond);

}  // namespace
