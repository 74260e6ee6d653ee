/*
 * Checks SUBTOTAL by evaluating Spanish formulas against a small sheet, and checks the formula
 * test directly on strings. The sheet cases cover which cells are left out, what each code
 * computes and how direct arguments differ from references. The string cases cover both the parsed
 * route and the fallback for broken formulas.
 */
#include "formula/functions/subtotal_function.h"

#include "formula/functions/function_test_support.h"

namespace lumicel::formula {
namespace {

class SubtotalTest : public FunctionTest {};

// A3 is skipped although it holds an error, so the sum is 1 + 2 + 4 + 5 = 12. A5 merely builds the
// word as a string, so its 5 still counts.
TEST_F(SubtotalTest, LeavesOutCellsHoldingSubtotals) {
    number("A1", 1);
    number("A2", 2);
    formulaCell("A3", "=SUBTOTALES(9;A1:A2)", model::Cell::makeError("#N/D", 0));
    number("A4", 4);
    formulaCell("A5", "=\"SUBTOTAL\"&\"(\"", model::Cell::makeNumber(5, 0));
    expectAll({
        {"=SUBTOTALES(9;A1:A5)", 12},
        {"=SUBTOTALES(2;A1:A5)", 4},
        {"=SUBTOTALES(3;A1:A6)", 4},
        {"=SUBTOTALES(9;A3)", 0},
        {"=SUBTOTALES(9;{1;2;3})", 6},
    });
}

// With row 2 hidden, code 109 gives 1 + 3 = 4, while code 9 still meets the error in A2.
TEST_F(SubtotalTest, HiddenRowsCountOnlyForTheLowCodes) {
    number("A1", 1);
    error("A2", "#¡DIV/0!");
    number("A3", 3);
    book.sheetAt(0).setRowHidden(2, true);
    expectAll({
        {"=SUBTOTALES(109;A1:A3)", 4},
        {"=SUBTOTALES(9;A1:A3)", kDiv0},
        {"=SUBTOTALES(102;A1:A3)", 2},
        {"=SUBTOTALES(101;A1:A3)", 2},
    });
}

// The eight values have mean 5 and squared deviations adding up to 32, hence 32 / 7 for the sample
// variance and 32 / 8 = 4 for the population one. VERDADERO as a code converts to 1, so it
// averages 2 and 4.
TEST_F(SubtotalTest, FunctionCodes) {
    column('A', {2, 4, 4, 4, 5, 5, 7, 9});
    text("B1", "2");
    boolean("B2", true);
    expectAll({
        {"=SUBTOTALES(1;A1:A8)", 5},
        {"=SUBTOTALES(2;A1:A8)", 8},
        {"=SUBTOTALES(3;A1:A9)", 8},
        {"=SUBTOTALES(4;A1:A8)", 9},
        {"=SUBTOTALES(5;A1:A8)", 2},
        {"=SUBTOTALES(6;{1;2;3;4})", 24},
        {"=SUBTOTALES(7;A1:A8)", 2.1380899352994},
        {"=SUBTOTALES(8;A1:A8)", 2},
        {"=SUBTOTALES(9;A1:A8)", 40},
        {"=SUBTOTALES(10;A1:A8)", 4.57142857142857},
        {"=SUBTOTALES(11;A1:A8)", 4},
        {"=SUBTOTALES(0;A1)", kValue},
        {"=SUBTOTALES(12;A1)", kValue},
        {"=SUBTOTALES(100;A1)", kValue},
        {"=SUBTOTALES(112;A1)", kValue},
        {"=SUBTOTALES(-9;A1)", kValue},
        {"=SUBTOTALES(9,7;A1:A2)", 6},
        {"=SUBTOTALES(109,5;A1:A2)", 6},
        {"=SUBTOTALES(\"9\";A1:A2)", 6},
        {"=SUBTOTALES(VERDADERO;A1:A2)", 3},
        {"=SUBTOTALES(\"x\";A1)", kValue},
        {"=SUBTOTALES(1/0;A1)", kDiv0},
        {"=SUBTOTALES(9)", kValue},
        {"=SUBTOTALES()", kValue},
        {"=SUBTOTALES(1E300;A1)", kValue},
    });
}

// The same "2" and VERDADERO add 3 to a sum when written as arguments and nothing when read from
// B1 and B2.
TEST_F(SubtotalTest, DirectArgumentsAndReferencesToOneCell) {
    text("B1", "2");
    boolean("B2", true);
    expectAll({
        {"=SUBTOTALES(9;1;\"2\";VERDADERO)", 4},
        {"=SUBTOTALES(2;1;\"2\";VERDADERO)", 3},
        {"=SUBTOTALES(9;\"x\";1)", 1},
        {"=SUBTOTALES(3;\"x\")", 1},
        {"=SUBTOTALES(9;B1;B2)", 0},
        {"=SUBTOTALES(3;B1;B2;B3)", 2},
        {"=SUBTOTALES(9;1;;2)", 3},
        {"=SUBTOTALES(9;1;#N/D)", kNA},
        {"=SUBTOTALES(1;\"x\";B1)", kDiv0},
        {"=SUBTOTALES(4;\"x\")", 0},
        {"=SUBTOTALES(6;\"x\")", 0},
        {"=SUBTOTALES(7;5)", kDiv0},
        {"=SUBTOTALES(8;5)", 0},
        {"=SUBTOTALES(10;5)", kDiv0},
        {"=SUBTOTALES(11;5)", 0},
    });
}

// Formulas with an unclosed parenthesis or a dangling operator go through the text scan. That is
// why the quoted name followed by & is expected to match, while the complete string formula is
// not.
TEST(SubtotalFormulaTest, RecognisesCallsNotMentions) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"=SUBTOTALES(9;A1:A2)", true},
        {"=subtotales(9;A1:A2)+1", true},
        {"=SUMA(1;SUBTOTALES(9;A1))", true},
        {"=\"SUBTOTALES(\"", false},
        {"=SUMA(A1:A2)", false},
        {"", false},
        {"=", false},
        {"=SUBTOTALES (9;A1", true},
        {"=SUBTOTAL\t(9;", true},
        {"=\"SUBTOTAL(\" &", true},
        {"=SUBTOTALX(", false},
        {"=SUBTOTALES", false},
    };
    for (const auto& [formula, expected] : cases) EXPECT_EQ(isSubtotalFormula(formula), expected) << formula;
}

}  // namespace
}  // namespace lumicel::formula
