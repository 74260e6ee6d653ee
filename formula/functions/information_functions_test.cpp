/*
 * Checks the information functions through Spanish formulas, with a semicolon between arguments
 * and a comma as the decimal sign. Each test first fills the cells it needs and then runs a table
 * of formulas with expected results. The tables cover kinds of values, parity, formulas in cells
 * and sheet numbers, including calls with too few or too many arguments.
 */
#include "formula/functions/function_test_support.h"

namespace lumicel::formula {
namespace {

class InformationFunctionsTest : public FunctionTest {};

TEST_F(InformationFunctionsTest, KindTestsUnwrapOneCellRanges) {
    number("A1", 1);
    number("A2", 2);
    number("B1", 3);
    number("B2", 4);
    // Text that looks like a number must stay text: ESNUMERO(C1) is false and N(C1) is 0.
    text("C1", "5");
    // A1:B2 keeps its kind as a range, so the ES tests on it are false and TIPO gives 64, while
    // A1:A1 is read as the number 1. Surplus arguments are ignored, as in ESNUMERO(1;"x").
    expectAll({
        {"=ESBLANCO()", true},
        {"=ESNUMERO()", false},
        {"=TIPO()", 1},
        {"=ESBLANCO(D9)", true},
        {"=ESBLANCO(\"\")", false},
        {"=ESNUMERO(A1:B2)", false},
        {"=ESTEXTO(A1:B2)", false},
        {"=ESLOGICO(A1:B2)", false},
        {"=ESERROR(A1:B2)", false},
        {"=ESBLANCO(A1:B2)", false},
        {"=TIPO(A1:B2)", 64},
        {"=N(A1:B2)", 0},
        {"=TIPO.DE.ERROR(A1:B2)", kNA},
        {"=ES.PAR(A1:B2)", kValue},
        {"=ESNUMERO(A1:A1)", true},
        {"=ESNUMERO(C1)", false},
        {"=ESTEXTO(C1)", true},
        {"=ESLÓGICO(VERDADERO)", true},
        {"=ESLOGICO(1)", false},
        {"=ESERR(#N/D)", false},
        {"=ESERR(1/0)", true},
        {"=ESERROR(#N/D)", true},
        {"=ESNOD(#N/D)", true},
        {"=ESNOTA(1/0)", false},
        {"=TIPO(\"x\")", 2},
        {"=TIPO(VERDADERO)", 4},
        {"=TIPO(1/0)", 16},
        {"=TIPO(A1)", 1},
        {"=N(C1)", 0},
        {"=N(VERDADERO)", 1},
        {"=N(1/0)", kDiv0},
        {"=N(7,5)", 7.5},
        {"=N()", 0},
        {"=TIPO.DE.ERROR(#N/D)", 7},
        {"=TIPO.DE.ERROR(#¡NULO!)", 1},
        {"=TIPO.DE.ERROR(1/0)", 2},
        {"=TIPO.DE.ERROR(\"#N/D\")", kNA},
        {"=TIPO.DE.ERROR(0)", kNA},
        {"=NOD()", kNA},
        {"=NOD(1)", kNA},
        {"=NA()", kNA},
        {"=ESNUMERO(1;\"x\")", true},
        {"=TIPO(\"x\";1)", 2},
    });
}

TEST_F(InformationFunctionsTest, CircularErrorsAreErrorsWithoutANumber) {
    // This error has no number of its own, so TIPO.DE.ERROR answers #N/A, yet ESERR still counts
    // it because it is not #N/A itself.
    error("A1", "#¡CIRCULAR!");
    expectAll({
        {"=ESERR(A1)", true},
        {"=ESERROR(A1)", true},
        {"=ESNOD(A1)", false},
        {"=TIPO.DE.ERROR(A1)", kNA},
    });
}

TEST_F(InformationFunctionsTest, EvenAndOdd) {
    // 2,9 is cut to 2 before the test, and an omitted argument reads as 0, which is even.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; it is rounded to 9007199254740992
    // and is therefore not odd.
    expectAll({
        {"=ES.PAR(2,9)", true},
        {"=ES.PAR(-2)", true},
        {"=ES.IMPAR(-3)", true},
        {"=ES.IMPAR(-2)", false},
        {"=ES.PAR()", true},
        {"=ES.PAR(VERDADERO)", kValue},
        {"=ES.PAR(\"4\")", true},
        {"=ES.PAR(\"cuatro\")", kValue},
        {"=ES.IMPAR(#N/D)", kNA},
        {"=ES.IMPAR(1E300)", false},
        {"=ES.IMPAR(9007199254740993)", false},
    });
}

TEST_F(InformationFunctionsTest, FormulasAndSheets) {
    // The cell holds both the formula and its result 2; ESFORMULA must look at the formula.
    formulaCell("A1", "=1+1", model::Cell::makeNumber(2, 0));
    number("A2", 5);
    number("B1", 1, 2);
    number("B2", 2, 2);
    // A1:A2 is true because A1 decides. Sheet names match regardless of case, so "hoja2" gives 2,
    // but the leading space in " Hoja2" is not trimmed. The array {1;2} belongs to no sheet and
    // gives that of the formula.
    expectAll({
        {"=ESFORMULA(A1)", true},
        {"=ESFORMULA(A2)", false},
        {"=ESFORMULA(A3)", false},
        {"=ESFORMULA(A1:A2)", true},
        {"=ESFORMULA(5)", kValue},
        {"=ESFORMULA()", kValue},
        {"=ESFORMULA(1/0)", kDiv0},
        {"=ESFORMULA(Hoja2!A1)", false},
        {"=HOJA()", 1},
        {"=HOJA(\"Hoja3\")", 3},
        {"=HOJA(\"hoja2\")", 2},
        {"=HOJA(\" Hoja2\")", kNA},
        {"=HOJA(\"Otra\")", kNA},
        {"=HOJA({1;2})", 1},
        {"=HOJA(1/0)", kDiv0},
        {"=HOJAS()", 3},
        {"=HOJAS(5)", kValue},
        {"=HOJAS(1/0)", kDiv0},
    });
    // Checked apart from the table because expectAll evaluates on the first sheet; index 1 is the
    // second sheet, whose number is 2.
    expectValue(eval("=HOJA()", 1), 2, 0, "=HOJA() on the second sheet");
}

// A reference names its own sheet, whatever its cells hold: a blank cell, or
// one whose text names another sheet, changes nothing.
TEST_F(InformationFunctionsTest, SheetOfAReferenceIsTheReferencesSheet) {
    // If the content of A1 were taken as a name, HOJA(A1) would give 3 instead of 1.
    text("A1", "Hoja3");
    // Index 1 is Hoja2, so here too the cell's text names a sheet other than its own.
    text("C5", "Hoja3", 1);
    // Defined names must resolve to the reference, not to its content, for HOJA(Celda) to give 2.
    book.definedNames.set("Celda", core::Json("Hoja2!$C$5"));
    book.definedNames.set("Bloque", core::Json("Hoja3!$A$1:$B$2"));
    // References built by INDIRECTO and DESREF must keep their sheet as well: DESREF(Hoja2!A1;1;1)
    // is the blank cell Hoja2!B2 and still gives 2. HOJAS gives 1 for each reference, whatever its
    // size.
    expectAll({
        {"=HOJA(A1)", 1},
        {"=HOJA(C5)", 1},
        {"=HOJA(A1:A2)", 1},
        {"=HOJA(Hoja2!C5)", 2},
        {"=HOJA(Hoja3!B1:B2)", 3},
        {"=HOJA(Celda)", 2},
        {"=HOJA(Bloque)", 3},
        {"=HOJA(INDIRECTO(\"Hoja2!A1\"))", 2},
        {"=HOJA(INDIRECTO(\"Hoja3!A1:B2\"))", 3},
        {"=HOJA(DESREF(Hoja2!A1;1;1))", 2},
        {"=HOJAS(A1)", 1},
        {"=HOJAS(C5)", 1},
        {"=HOJAS(Hoja2!A1)", 1},
        {"=HOJAS(Hoja3!B1:B2)", 1},
        {"=HOJAS(Celda)", 1},
        {"=HOJAS(Bloque)", 1},
        {"=HOJAS(INDIRECTO(\"Hoja2!A1\"))", 1},
        {"=HOJAS(DESREF(A1;1;1))", 1},
    });
}

}  // namespace
}  // namespace lumicel::formula
