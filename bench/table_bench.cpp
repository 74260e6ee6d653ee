// Styling a large sheet table: every covered cell gets a derived style, and
// deriving builds a canonical style key, so the ids are memoised per layer.

#include "model/sheet.h"
#include "model/table_style.h"
#include "model/table_style_apply.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using lumicel::model::Cell;
using lumicel::model::CellKey;
using lumicel::model::CellRange;
using lumicel::model::Sheet;

constexpr int kColumns = 6;

Sheet filledSheet(int rows) {
    Sheet sheet("s1", "Datos");
    sheet.cells.reserve(static_cast<std::size_t>(rows) * kColumns);
    for (int row = 1; row <= rows; ++row) {
        for (int col = 1; col <= kColumns; ++col) sheet.cells[CellKey{row, col}] = Cell::makeNumber(row * col, 0);
    }
    return sheet;
}

void BM_ApplyTableStyle(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const Sheet prepared = filledSheet(rows);
    const auto layers = lumicel::model::tableStyleRegions(CellRange{1, 1, rows, kColumns},
                                                          lumicel::model::findTableStyle("TableStyleMedium2"),
                                                          {true, true, true}, true);
    std::optional<Sheet> sheet;
    for (auto _ : state) {
        state.PauseTiming();
        sheet.emplace(prepared);  // the previous copy is freed off the clock too
        state.ResumeTiming();
        lumicel::model::applyTableStyleRegions(*sheet, layers);
        benchmark::DoNotOptimize(sheet->styles.size());
    }
    state.SetItemsProcessed(state.iterations() * rows * kColumns);
}

}  // namespace

BENCHMARK(BM_ApplyTableStyle)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
