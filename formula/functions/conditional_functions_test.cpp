/*
 * Checks the conditional counts, sums and averages under their Spanish names, with tables that
 * pair a formula with its expected result. The tests share three filled columns and add a few
 * cells of their own. Many cases turn on shape: the criteria range sets it for the sums, while
 * criteria ranges used together must agree.
 */
#include "formula/functions/function_test_support.h"

namespace lumicel::formula {
namespace {

class ConditionalFunctionsTest : public FunctionTest {
protected:
    void SetUp() override {
        // A: criteria, B: values to sum, C: a second criteria column.
        column('A', {1, 2, 3, 4, 5});
        // The amounts show which rows were taken: ">2" on A gives 10 + 20 + 30 = 60, and "x" on C
        // gives 0.1 + 10 + 20 = 30.1.
        column('B', {0.1, 0.2, 10, 20, 30});
        text("C1", "x");
        text("C2", "y");
        text("C3", "x");
        text("C4", "x");
        text("C5", "y");
    }
};

TEST_F(ConditionalFunctionsTest, SumIfFollowsTheCriteriaRangesShape) {
    // Lies beyond the criteria rows, so it must stay out: A1:A3 against B1:B6 adds 0.1 + 0.2 + 10
    // = 10.3.
    number("B6", 99);
    text("D1", "7");
    boolean("D2", true);
    // Reached only when the criteria range has three rows: A1:A3 with D1:D3 gives the error, A1:A2
    // with the same D1:D3 gives 0.
    error("D3", "#N/D");
    expectAll({
        {"=SUMAR.SI(A1:A5;\"<=2\";B1:B5)", 0.3},
        {"=SUMA.SI(A1:A5;\">=4\";B1:B5)", 50},
        {"=SUMAR.SI(A1:A5;\">2\")", 12},
        {"=SUMAR.SI(A1:A5;\">2\";B1)", 60},
        {"=SUMAR.SI(A1:A3;\">0\";B1:B6)", 10.3},
        {"=SUMAR.SI(A1:A2;\">0\";D1:D2)", 0},
        {"=SUMAR.SI(A1:A3;\">0\";D1:D3)", kNA},
        {"=SUMAR.SI(A1:A2;\">0\";D1:D3)", 0},
        {"=SUMAR.SI(A1:A5;C1:C2;B1:B5)", kValue},
        {"=SUMAR.SI(A1:A5;A3;B1:B5)", 10},
        {"=SUMAR.SI(A1:A5;INDIRECTO(\"A3\");B1:B5)", 10},
        {"=SUMAR.SI(A1:A5;C1;B1:B5)", 0},
        {"=SUMAR.SI(C1:C5;C1;B1:B5)", 30.1},
        {"=SUMAR.SI(A1:A5;\">2\";5)", kValue},
        {"=SUMAR.SI(5;5)", 5},
        {"=SUMAR.SI(\"5\";5)", 0},
        {"=SUMAR.SI(5;4)", 0},
        {"=SUMAR.SI(5;5;{1;2})", kValue},
        {"=SUMAR.SI(5;5;VERDADERO)", 0},
        {"=SUMAR.SI(5;5;1/0)", 0},
        {"=SUMAR.SI(A1:A5)", 0},
        {"=SUMAR.SI()", 0},
        {"=SUMAR.SI(C1:C5;\"x\";A1:A5)", 8},
        {"=SUMAR.SI(C1:C5;\"<>x\";A1:A5)", 7},
        {"=SUMAR.SI(A1:A5;\">2\";B1:B5;1/0)", 60},
    });
}

// An array has no sheet to extend over, so the match at 3 finds nothing past {10;20} and the sum
// stays 20.
TEST_F(ConditionalFunctionsTest, SumIfExtendsAShortSumRangeOnlyOnItsSheet) {
    expectAll({
        {"=SUMAR.SI({1;2;3};\">1\";{10;20})", 20},
        {"=SUMAR.SI({1;2;3};\">0\";B1:B1)", 0.1},
        {"=SUMAR.SI(A1:A2;\">0\";XFD1)", 0},
    });
    number("XFD1", 4);
    expectAll({{"=SUMAR.SI(A1:A1;\">0\";XFD1)", 4}});
    // Makes the second criteria row match as well, which takes the sum one row below XFD1048576,
    // past the sheet, and gives #REF!.
    number("A6", 1);
    expectAll({{"=SUMAR.SI(A5:A6;\">0\";XFD1048576)", kRef}});
}

TEST_F(ConditionalFunctionsTest, CountIfTestsEveryCellOrTheSingleValue) {
    // Empty text counts as blank here: it meets "" along with the two unwritten cells of D1:D3 and
    // fails "<>", so A1:D5 gives only the 15 filled cells of A to C.
    text("D2", "");
    expectAll({
        {"=CONTAR.SI(A1:A5;\">2\")", 3},
        {"=CONTAR.SI(C1:C5;\"x\")", 3},
        {"=CONTAR.SI(C1:C5;\"X*\")", 3},
        {"=CONTAR.SI(5;5)", 1},
        {"=CONTAR.SI(D1:D3;)", 3},
        {"=CONTAR.SI(D1:D3;\"\")", 3},
        {"=CONTAR.SI(A1:D5;\"<>\")", 15},
        {"=CONTAR.SI(A1:A5;A1:A2)", kValue},
        {"=CONTAR.SI(A1:A5;A4:A4)", 1},
        {"=CONTAR.SI(A1:A5;1/0)", 0},
        {"=CONTAR.SI(A1:A5;\"3\";\"ignored\")", 1},
        {"=CONTAR.SI(A1)", 0},
    });
}

TEST_F(ConditionalFunctionsTest, PluralFormsNeedRangesOfOneShape) {
    expectAll({
        {"=CONTAR.SI.CONJUNTO(A1:A5;\">1\";C1:C5;\"x\")", 2},
        {"=CONTAR.SI.CONJUNTO(A1:A5;\">1\")", 4},
        {"=CONTAR.SI.CONJUNTO(A1:A5;\">1\";C1:C5)", kValue},
        {"=CONTAR.SI.CONJUNTO(A1:A3;\">1\";C1:C4;\"x\")", kValue},
        {"=CONTAR.SI.CONJUNTO(A1;1)", kValue},
        {"=CONTAR.SI.CONJUNTO(A1:A5;C1:C2)", kValue},
        {"=CONTAR.SI.CONJUNTO(A1:A5)", kValue},
        {"=SUMAR.SI.CONJUNTO(B1:B5;A1:A5;\">1\";C1:C5;\"x\")", 30},
        {"=SUMA.SI.CONJUNTO(B1:B5;C1:C5;\"y\")", 30.2},
        {"=SUMAR.SI.CONJUNTO(B1:B5;A1:A3;\">0\")", 10.3},
        {"=SUMAR.SI.CONJUNTO(B1;A1:A3;\">0\")", 10.3},
        {"=SUMAR.SI.CONJUNTO(B1:B5;A1:A5;A4;C1:C5;C1)", 20},
        {"=SUMAR.SI.CONJUNTO(B1:B5;A1:A5;A4;C1:C5;DESREF(C1;1;0))", 0},
        {"=SUMAR.SI.CONJUNTO(B1:B5;A1:A5)", kValue},
        {"=SUMAR.SI.CONJUNTO(B1:B5;A1:A5;\">1\";C1:C5)", kValue},
        {"=SUMAR.SI.CONJUNTO(7;A1:A5;\">1\")", kValue},
        {"=PROMEDIO.SI.CONJUNTO(B1:B5;A1:A5;\">2\")", 20},
        {"=PROMEDIO.SI.CONJUNTO(B1:B5;A1:A3;\">0\")", kValue},
        {"=PROMEDIO.SI.CONJUNTO(B1:B5;A1:A5;\">9\")", kDiv0},
        {"=PROMEDIO.SI.CONJUNTO(B1:B5;A1:A5;\">1\";C1:C5;\"x\")", 15},
        {"=PROMEDIO.SI.CONJUNTO(B1:B5;A1:A5)", kValue},
        {"=PROMEDIO.SI.CONJUNTO(B1:B5;A1:A5;\">1\";C1:C5)", kValue},
    });
}

TEST_F(ConditionalFunctionsTest, AverageIfDividesByTheMatchedNumbers) {
    // The position matches, but text that looks like a number is not averaged, which leaves
    // nothing to divide by and gives #DIV/0!.
    text("D1", "5");
    expectAll({
        {"=PROMEDIO.SI(A1:A5;\">3\";B1:B5)", 25},
        {"=PROMEDIO.SI(A1:A5;\"<3\")", 1.5},
        {"=PROMEDIO.SI(A1:A5;\">9\")", kDiv0},
        {"=PROMEDIO.SI(A1:A1;\">0\";D1:D1)", kDiv0},
        {"=PROMEDIO.SI(A1;\">0\")", kValue},
        {"=PROMEDIO.SI(A1:A1;\">0\")", 1},
        {"=PROMEDIO.SI(A1:A5;\">0\";7)", kValue},
        {"=PROMEDIO.SI(A1:A5;\">3\";B1:B1)", 25},
        {"=PROMEDIO.SI(A1:A5;\">3\";B4)", kValue},
        {"=PROMEDIO.SI()", kValue},
        {"=PROMEDIO.SI(A1:A5;\">3\";B1:B5;1/0)", 25},
    });
}

// The two columns hold five and three filled rows, yet must line up by sheet row: both criteria
// hold in rows 2 and 3, so the sum is 0.2 + 10 = 10.2, and the sum of products is 1 + 4 + 9 = 14.
TEST_F(ConditionalFunctionsTest, WholeColumnsOfDifferentSheetsLineUp) {
    for (int row = 1; row <= 3; ++row) number("A" + std::to_string(row), row, 1);
    expectAll({
        {"=CONTAR.SI.CONJUNTO(A:A;\">0\";Hoja2!A:A;\">1\")", 2},
        {"=SUMAR.SI.CONJUNTO(B:B;A:A;\">0\";Hoja2!A:A;\">1\")", 10.2},
        {"=SUMAPRODUCTO(A:A;Hoja2!A:A)", 14},
    });
}

}  // namespace
}  // namespace lumicel::formula
