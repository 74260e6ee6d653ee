/*
 * Checks the arithmetic functions by evaluating whole formulas, so parsing and argument conversion
 * are exercised along with the handlers. Tests that need cells write them first through the
 * fixture's helpers, then pass expectAll a table of formulas with the number or error each must
 * give. The formulas use Spanish function names, a decimal comma and semicolons between arguments.
 */
#include "formula/functions/function_test_support.h"

namespace lumicel::formula {
namespace {

class MathFunctionsTest : public FunctionTest {};

// The same content counts differently by where it stands: "3" typed as an argument adds 3, but in
// a cell it is skipped. An omitted argument adds 0 to a sum yet turns a product into 0.
TEST_F(MathFunctionsTest, AggregatesSkipTextInRangesButReadDirectText) {
    text("A1", "abc");
    boolean("A2", true);
    number("A3", 2);
    // An error inside a range is not skipped, and it wins over the unusable text in the argument
    // after it.
    error("B2", "#N/D");
    text("C1", "3");
    expectAll({
        {"=SUMA(0,1;0,2)", 0.3},
        {"=SUMA(\"1,5\";1)", 2.5},
        {"=SUMA(\"abc\")", kValue},
        {"=SUMA(A1:A3)", 2},
        {"=SUMA(C1)", 0},
        {"=SUMA(\"3\")", 3},
        {"=SUMA(VERDADERO;FALSO;2)", 3},
        {"=SUMA(B1:B2;\"abc\")", kNA},
        {"=SUMA(1;;2)", 3},
        {"=SUMA()", 0},
        {"=SUMA.CUADRADOS(3;4)", 25},
        {"=SUMA.CUADRADOS(VERDADERO;A1:A3)", 5},
        {"=SUMA.CUADRADOS(B2)", kNA},
        {"=SUMA.CUADRADOS()", 0},
        {"=PRODUCTO(2;3;\"4\")", 24},
        {"=PRODUCTO(2;)", 0},
        {"=PRODUCTO(D1:D3)", 0},
        {"=PRODUCTO(FALSO;5)", 0},
        {"=PRODUCTO(A1:A3)", 2},
        {"=PRODUCTO(\"x\";2)", kValue},
        {"=PRODUCTO()", 0},
    });
}

// Shapes must agree and not just cell counts: a 2 by 2 range and a column of four are refused.
TEST_F(MathFunctionsTest, SumProductMultipliesPositionsOfEqualShapes) {
    column('A', {1, 2, 3});
    column('B', {4, 5, 6});
    // Text opposite the 10 in B4 makes that term 0, so taking in the fourth row leaves the sum at
    // 32.
    text("A4", "x");
    number("B4", 10);
    // This error is paired with a range of another shape, to pin that errors are reported before
    // shape mismatches.
    error("C1", "#¡DIV/0!");
    expectAll({
        {"=SUMAPRODUCTO(A1:A3;B1:B3)", 32},
        {"=SUMAPRODUCTO(A1:A4;B1:B4)", 32},
        {"=SUMAPRODUCTO({1;\"a\";3};{4;5;6})", 22},
        {"=SUMAPRODUCTO({1;2};{1\\2})", kValue},
        {"=SUMAPRODUCTO(A1:B2;A1:A4)", kValue},
        {"=SUMAPRODUCTO(C1:C3;A1:B2)", kDiv0},
        {"=SUMAPRODUCTO(VERDADERO)", 0},
        {"=SUMAPRODUCTO(3)", 3},
        {"=SUMAPRODUCTO(A1:A3)", 6},
        {"=SUMAPRODUCTO()", 0},
    });
}

TEST_F(MathFunctionsTest, RoundingFamily) {
    expectAll({
        {"=REDONDEAR(2,5;0)", 3},
        {"=REDONDEAR(-2,5;0)", -3},
        {"=REDONDEAR(1,005;2)", 1.01},
        {"=REDONDEAR(1234,5678;-2)", 1200},
        {"=REDONDEAR(1,26;1,9)", 1.3},
        {"=REDONDEAR(5,5;400)", 5.5},
        {"=REDONDEAR(5,5;-400)", 0},
        {"=REDONDEAR(2,5)", 3},
        {"=REDONDEAR()", 0},
        {"=REDONDEAR(\"x\";1/0)", kValue},
        {"=REDONDEAR.MAS(-3,2;0)", -4},
        {"=REDONDEAR.MAS(3,21;1)", 3.3},
        {"=REDONDEAR.MAS(5,5;400)", 5.5},
        {"=REDONDEAR.MAS(5,5;-400)", 0},
        {"=REDONDEAR.MENOS(-3,9;0)", -3},
        {"=REDONDEAR.MENOS(3,99;1)", 3.9},
        {"=REDONDEAR.MENOS(1E308;2)", 1e308},
        // The sign of a zero shows in the angle ATAN2 gives.
        {"=ATAN2(-1;REDONDEAR.MAS(\"-0\";400))", 3.141592653589793},
        {"=TRUNCAR(-8,9)", -8},
        {"=TRUNCAR(1234;-2)", 1200},
        {"=TRUNCAR(2,789;2)", 2.78},
        {"=TRUNCAR(5,5;-400)", 0},
        {"=REDOND.MULT(10;3)", 9},
        {"=REDOND.MULT(-5;-2)", -6},
        {"=REDOND.MULT(5;-2)", kNum},
        {"=REDOND.MULT(0;-2)", 0},
        {"=REDOND.MULT(7;0)", 0},
        {"=REDOND.MULT(7,5;5)", 10},
        {"=ENTERO(-2,5)", -3},
        {"=ENTERO(-0,5)", -1},
        {"=ENTERO(2,9)", 2},
        {"=ENTERO()", 0},
        {"=REDONDEAR(2,5;0;99)", 3},
        {"=TRUNCAR(2,5;0;1/0)", 2},
        {"=REDONDEAR.MAS(2,1)", 3},
        {"=REDONDEAR.MENOS(2,9)", 2},
        {"=REDOND.MULT(7)", 0},
        {"=ENTERO(2,5;\"x\")", 2},
    });
}

// Swapping the bad arguments of a power swaps the error, which pins left-to-right conversion.
// Missing arguments read as 0, so a power with only the base 3 gives 1 and a quotient with only
// its number divides by zero.
TEST_F(MathFunctionsTest, ScalarFunctionsConvertTheirArgumentsInOrder) {
    // Two cells are needed to show that a range of several cells is refused where a single number
    // is wanted, while a range of one cell is read as its value.
    number("A1", -4);
    number("A2", 9);
    expectAll({
        {"=ABS(-0)", 0},
        {"=ABS(A1)", 4},
        {"=ABS(A1:A2)", kValue},
        {"=ABS(A2:A2)", 9},
        {"=ABS(\"-2,5\")", 2.5},
        {"=ABS(\"dos\")", kValue},
        {"=ABS(VERDADERO)", 1},
        {"=SIGNO(-3)", -1},
        {"=SIGNO(0)", 0},
        {"=SIGNO(2)", 1},
        {"=POTENCIA(2;10)", 1024},
        {"=POTENCIA(0;0)", kNum},
        {"=POTENCIA(0;-1)", kDiv0},
        {"=POTENCIA(-8;1/3)", kNum},
        {"=POTENCIA(10;400)", kNum},
        {"=POTENCIA(1/0;\"x\")", kDiv0},
        {"=POTENCIA(\"x\";1/0)", kValue},
        {"=RAIZ(16)", 4},
        {"=RAIZ(-1)", kNum},
        {"=RAIZ(-0)", 0},
        {"=RESIDUO(-7;2)", 1},
        {"=RESIDUO(7;-2)", -1},
        {"=RESIDUO(5;0)", kDiv0},
        {"=RESIDUO(5,5;2)", 1.5},
        {"=MOD(10;3)", 1},
        {"=COCIENTE(-7;2)", -3},
        {"=COCIENTE(7;0)", kDiv0},
        {"=COCIENTE(9)", kDiv0},
        {"=COCIENTE()", kDiv0},
        {"=RAIZ()", 0},
        {"=POTENCIA(3)", 1},
        {"=ABS(-1;\"x\")", 1},
        {"=SIGNO()", 0},
        {"=POTENCIA()", kNum},
        {"=RESIDUO(5)", kDiv0},
    });
}

}  // namespace
}  // namespace lumicel::formula
