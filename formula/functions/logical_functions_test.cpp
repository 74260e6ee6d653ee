/*
 * Checks the logical functions through Spanish formulas: the connectives, the functions that
 * choose an argument, and CAMBIAR. Each test fills a few cells and runs one table, in which the
 * order of arguments matters because it decides which error or match comes first.
 */
#include "formula/functions/function_test_support.h"

namespace lumicel::formula {
namespace {

class LogicalFunctionsTest : public FunctionTest {};

TEST_F(LogicalFunctionsTest, ConnectivesScanEveryArgument) {
    // This cell reads like a boolean but is text in a cell, so Y(A1) finds no logical value and
    // gives #VALUE!. The same word written in the formula counts as true.
    text("A1", "VERDADERO");
    text("A2", "texto");
    number("B1", 0);
    boolean("B2", true);
    error("C1", "#N/D");
    // A1:A3 holds two texts and a blank, so nothing is counted. O(B1:B2;A1:A2) still works because
    // B2 supplies a true value. In Y(FALSO;1/0) and O(VERDADERO;1/0) the error wins over an answer
    // already settled.
    expectAll({
        {"=Y()", kValue},
        {"=Y(VERDADERO;)", false},
        {"=O(;)", false},
        {"=XOR(;)", false},
        {"=Y(A1:A3)", kValue},
        {"=Y(A1)", kValue},
        {"=Y(\"VERDADERO\";1)", true},
        {"=Y(\"verdadero \";1)", true},
        {"=Y(FALSO;1/0)", kDiv0},
        {"=O(VERDADERO;1/0)", kDiv0},
        {"=Y(\"quizá\")", kValue},
        {"=Y(B1:B2)", false},
        {"=O(B1:B2)", true},
        {"=O(B1:B2;A1:A2)", true},
        {"=Y(B2;C1)", kNA},
        {"=Y(2;-1)", true},
        {"=O(0;FALSO)", false},
        {"=XOR(VERDADERO;VERDADERO;VERDADERO)", true},
        {"=XOR(VERDADERO;VERDADERO)", false},
        {"=XOR(1;0)", true},
        {"=Y({1;0})", false},
        {"=NO()", true},
        {"=NO(0)", true},
        {"=NO(\"x\")", kValue},
        {"=NO(\"FALSO\")", true},
        {"=NO(1/0)", kDiv0},
        {"=NO(B1:B2)", kValue},
        {"=NO(VERDADERO;1/0)", false},
        {"=VERDADERO()", true},
        {"=VERDADERO(1)", true},
        {"=FALSO(1/0)", false},
    });
}

TEST_F(LogicalFunctionsTest, ChoosersReturnComputedArguments) {
    number("A1", 7);
    number("A2", 8);
    // Errors in branches not chosen are ignored, as in SI(VERDADERO;1;1/0). The pairs
    // SI.ERROR(1/0) and SI.ERROR(1/0;) keep apart an absent fallback, which gives an empty text,
    // and an empty slot, which gives 0. For A1:A2 SI.ERROR uses the fallback, but SI.ND gives
    // #VALUE!.
    expectAll({
        {"=SI(FALSO;1)", false},
        {"=SI(VERDADERO;)", 0},
        {"=SI(VERDADERO;1;1/0)", 1},
        {"=SI(1/0;1;2)", kDiv0},
        {"=SI(A1:A2;1;2)", kValue},
        {"=SI(A1:A1;1;2)", 1},
        {"=SI(VERDADERO)", true},
        {"=SI(0)", false},
        {"=SI()", false},
        {"=SI(\"verdadero\";\"sí\";\"no\")", "sí"},
        {"=SI(\"x\";1;2)", kValue},
        {"=SI(FALSO;1;2;3)", 2},
        {"=SI(VERDADERO;A1)", 7},
        {"=SI.ERROR(1/0)", ""},
        {"=SI.ERROR(1/0;)", 0},
        {"=SI.ERROR(1/0;5)", 5},
        {"=SI.ERROR(4;5)", 4},
        {"=SI.ERROR(A1:A2;5)", 5},
        {"=SI.ERROR(A1:A1;5)", 7},
        {"=SI.ERROR(;5)", 0},
        {"=SI.ERROR()", 0},
        {"=SI.ND(#N/D;1)", 1},
        {"=SI.ND(1/0;1)", kDiv0},
        {"=SI.ND(A1:A2;1)", kValue},
        {"=SI.ND(#N/D)", ""},
        {"=SI.ND(3)", 3},
        {"=SI.CONJUNTO(FALSO;1)", kNA},
        {"=SI.CONJUNTO(VERDADERO)", kValue},
        {"=SI.CONJUNTO(VERDADERO;)", 0},
        {"=SI.CONJUNTO(FALSO;1;VERDADERO;2)", 2},
        {"=SI.CONJUNTO(FALSO;1;1/0;2;VERDADERO;3)", kDiv0},
        {"=SI.CONJUNTO(FALSO;1;VERDADERO)", kValue},
        {"=SI.CONJUNTO()", kValue},
    });
}

TEST_F(LogicalFunctionsTest, SwitchComparesLikeTheEqualsOperator) {
    number("A1", 2);
    // An error among the candidates counts only if it comes before the match: the fourth case
    // stops at 1/0, while the fifth has already matched 2. An omitted subject equals 0, which the
    // last case relies on.
    expectAll({
        {"=CAMBIAR(2;1;\"a\";2;\"b\")", "b"},
        {"=CAMBIAR(3;1;\"a\";\"z\")", "z"},
        {"=CAMBIAR(3;1;\"a\")", kNA},
        {"=CAMBIAR(2;1/0;\"a\";2;\"b\")", kDiv0},
        {"=CAMBIAR(2;2;\"a\";1/0;\"b\")", "a"},
        {"=CAMBIA(\"X\";\"x\";1;2)", 1},
        {"=CAMBIAR(1/0;1;2)", kDiv0},
        {"=CAMBIAR(A1:A2;1;2)", kValue},
        {"=CAMBIAR(A1:A1;2;\"b\")", "b"},
        {"=CAMBIAR(1;VERDADERO;\"b\";\"no\")", "no"},
        {"=CAMBIAR(2;2;)", 0},
        {"=CAMBIAR(1;2)", kValue},
        {"=CAMBIAR(;0;\"vacío\")", "vacío"},
    });
}

}  // namespace
}  // namespace lumicel::formula
