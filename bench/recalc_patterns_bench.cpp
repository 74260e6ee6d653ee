// One formula column of 100,000 cells over 100,000 rows, per pattern:
// running aggregates with a fixed anchor, exact lookups into one table and
// a criterion per formula over one column, each over a column of constants
// and over a column of formulas computed in the same recalculation. Timed
// from building the engine (graph and order) to having every value.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "formula/engine.h"
#include "model/workbook.h"

namespace {

using namespace lumicel;

constexpr int kRows = 100000;

// {r} stands for the row.
std::string formulaAt(std::string text, int row) {
    const std::string r = std::to_string(row);
    for (std::size_t at = text.find("{r}"); at != std::string::npos; at = text.find("{r}", at + r.size())) {
        text.replace(at, 3, r);
    }
    return text;
}

// A holds a permutation of 1..rows (as formulas =0+n when asked), B twice
// A, D "big" or "small", and column F the pattern's formula.
std::unique_ptr<model::Workbook> patternBook(const std::string& pattern, bool formulaColumn) {
    auto book = std::make_unique<model::Workbook>(model::Workbook::createDefault("Libro"));
    model::Sheet& sheet = book->sheetAt(0);
    for (int row = 1; row <= kRows; ++row) {
        const double key = static_cast<double>((static_cast<long long>(row) * 7919) % kRows + 1);
        if (formulaColumn) {
            model::Cell cell;
            cell.formula = "=0+" + std::to_string(static_cast<long long>(key));
            sheet.setCell(row, 1, std::move(cell));
        } else {
            sheet.setCell(row, 1, model::Cell::makeNumber(key, 0));
        }
        sheet.setCell(row, 2, model::Cell::makeNumber(key * 2, 0));
        sheet.setCell(row, 4, model::Cell::makeString(row % 3 ? "small" : "big", 0));
        model::Cell cell;
        cell.formula = formulaAt(pattern, row);
        sheet.setCell(row, 6, std::move(cell));
    }
    return book;
}

const std::vector<std::string> kPatterns = {
    "=SUMA($A$1:A{r})",
    "=CONTAR($A$1:A{r})",
    "=PROMEDIO($A$1:A{r})",
    "=MAX($A$1:A{r})",
    "=CONTAR.SI($A$1:A{r};A{r})",
    "=BUSCARV(A{r};A:B;2;FALSO)",
    "=COINCIDIR(A{r};$A$1:$A$100000;0)",
    "=INDICE(B:B;COINCIDIR(A{r};A:A;0))",
    "=CONTAR.SI(A:A;A{r})",
    "=SUMAR.SI(A:A;A{r};B:B)",
    "=CONTAR.SI(A:A;\">\"&A{r})",
    "=CONTAR.SI.CONJUNTO(A:A;A{r};D:D;\"big\")",
    "=SUMA(A:A)",
};

void BM_RecalcPattern(benchmark::State& state) {
    const std::string& pattern = kPatterns[static_cast<std::size_t>(state.range(0))];
    const bool formulaColumn = state.range(1) != 0;
    state.SetLabel(pattern + (formulaColumn ? " over formulas" : " over constants"));
    std::unique_ptr<model::Workbook> book;
    for (auto _ : state) {
        state.PauseTiming();
        book = patternBook(pattern, formulaColumn);
        state.ResumeTiming();
        formula::Engine engine(*book);
        engine.recalculateAll();
    }
    const model::Cell* last = book->sheetAt(0).findCell(kRows, 6);
    if (!last || last->kind == model::CellKind::Error) state.SkipWithError("the last formula gave an error");
}
BENCHMARK(BM_RecalcPattern)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(kPatterns.size()) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
