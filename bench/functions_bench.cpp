// Conditional aggregates over 100,000 rows: a whole formula evaluation
// (reading the ranges from the sheet included) and the handlers alone, on
// ranges read once.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>
#include <variant>

#include "formula/evaluator.h"
#include "formula/function_registry.h"
#include "formula/parser.h"
#include "formula/workbook_context.h"
#include "model/workbook.h"

namespace {

using namespace lumicel;

// The formulas and ranges below spell this number out as 100000, while the expected values loop up
// to kRows: change them together.
constexpr int kRows = 100000;

// A: 0..999 repeating, B: the row number, C: "norte" on even rows, "sur" on odd ones.
model::Workbook conditionalBook() {
    model::Workbook book = model::Workbook::createDefault("Libro");
    model::Sheet& sheet = book.sheetAt(0);
    for (int row = 1; row <= kRows; ++row) {
        // Row 1 holds 0, row 1000 holds 999 and row 1001 starts again at 0.
        sheet.setCell(row, 1, model::Cell::makeNumber((row - 1) % 1000, 0));
        sheet.setCell(row, 2, model::Cell::makeNumber(row, 0));
        sheet.setCell(row, 3, model::Cell::makeString(row % 2 == 0 ? "norte" : "sur", 0));
    }
    return book;
}

// Parses once, outside the timing; std::get throws if the formula does not parse. Each iteration
// then makes its own context, so reading the ranges is timed along with the calculation.
void evaluate(benchmark::State& state, const char* formula, double expected) {
    const model::Workbook book = conditionalBook();
    const formula::Node tree = std::get<formula::Node>(parseFormula(formula, formula::FormulaLocale::Spanish));
    for (auto _ : state) {
        formula::WorkbookContext context(&book, &book.sheetAt(0), 1, 10);
        const formula::Value result = formula::evaluateFormula(tree, context);
        const auto* number = std::get_if<double>(&result);
        // Exact comparison of doubles works here because the expected values are whole numbers far
        // below 2^53.
        if (!number || *number != expected) {
            state.SkipWithError("wrong result");
            // SkipWithError does not leave the loop by itself, hence the break.
            break;
        }
        benchmark::DoNotOptimize(result);
    }
}

// The handler alone: the column ranges are read from the sheet once.
void invoke(benchmark::State& state, const char* name, const std::vector<std::string>& arguments, double expected) {
    const model::Workbook book = conditionalBook();
    formula::WorkbookContext context(&book, &book.sheetAt(0), 1, 10);
    std::vector<formula::Value> args;
    for (const std::string& argument : arguments) {
        // Each argument is parsed as a formula of its own, which is why a text criterion carries
        // its own quotes: "\">500\"" gives the text >500.
        const formula::Node tree = std::get<formula::Node>(parseFormula(argument, formula::FormulaLocale::Spanish));
        args.push_back(formula::evaluateNode(tree, context));
    }
    const formula::FunctionRegistry& registry = formula::FunctionRegistry::instance();
    for (auto _ : state) {
        // The same args serve every iteration, so a handler must leave them unchanged for later
        // results to match.
        const formula::Value result = registry.call(name, args.data(), args.size(), context);
        const auto* number = std::get_if<double>(&result);
        if (!number || *number != expected) {
            state.SkipWithError("wrong result");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
}

// Rows whose A is 501..999: in each block of 1000 rows, rows k*1000 + 502 .. k*1000 + 1000.
double expectedSumIf() {
    double sum = 0;
    for (int row = 1; row <= kRows; ++row) sum += (row - 1) % 1000 > 500 ? row : 0;
    return sum;
}

void BM_SumIfOverOneHundredThousandRows(benchmark::State& state) {
    evaluate(state, "SUMAR.SI(A1:A100000;\">500\";B1:B100000)", expectedSumIf());
}
BENCHMARK(BM_SumIfOverOneHundredThousandRows)->Unit(benchmark::kMillisecond);

double expectedCountIfs() {
    double count = 0;
    // A block's matching even rows are 502, 504 .. 1000, 250 of them, so 100 blocks give 25000.
    for (int row = 1; row <= kRows; ++row) count += (row - 1) % 1000 > 500 && row % 2 == 0 ? 1 : 0;
    return count;
}

void BM_CountIfsTwoCriteriaOverOneHundredThousandRows(benchmark::State& state) {
    evaluate(state, "CONTAR.SI.CONJUNTO(A1:A100000;\">500\";C1:C100000;\"norte\")", expectedCountIfs());
}
BENCHMARK(BM_CountIfsTwoCriteriaOverOneHundredThousandRows)->Unit(benchmark::kMillisecond);

void BM_SumIfHandlerOnReadRanges(benchmark::State& state) {
    // The registry is asked for the English name, although the whole formula above uses the
    // Spanish SUMAR.SI.
    invoke(state, "SUMIF", {"A1:A100000", "\">500\"", "B1:B100000"}, expectedSumIf());
}
BENCHMARK(BM_SumIfHandlerOnReadRanges)->Unit(benchmark::kMillisecond);

void BM_CountIfsHandlerOnReadRanges(benchmark::State& state) {
    invoke(state, "COUNTIFS", {"A1:A100000", "\">500\"", "C1:C100000", "\"norte\""}, expectedCountIfs());
}
BENCHMARK(BM_CountIfsHandlerOnReadRanges)->Unit(benchmark::kMillisecond);

}  // namespace
