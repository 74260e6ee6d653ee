/*
 * Checks the reference functions by evaluating Spanish formulas against a small workbook that the
 * fixture's constructor fills. Tables list formulas with an expected value or error, and
 * expectRange checks the size and origin of results that stay ranges. The cell values differ from
 * sheet to sheet, so a wrong sheet shows up as a wrong number. Cases needing further cells or a
 * defined name add them at the start of their test.
 */
#include "formula/functions/function_test_support.h"

namespace lumicel::formula {
namespace {

class ReferenceFunctionsTest : public FunctionTest {
protected:
    ReferenceFunctionsTest() {
        // The names contain a space and an apostrophe, so both need quotes in a reference, and the
        // second needs its apostrophe doubled.
        for (const char* name : {"Mi hoja", "Q1'24"}) {
            // addSheet returns a variant; holding a Sheet pointer means the sheet was added.
            EXPECT_TRUE(std::holds_alternative<model::Sheet*>(book.addSheet(std::string_view(name))));
        }
        number("A1", 1);
        number("B2", 22);
        number("C3", 33);
        number("D4", 44);
        number("C2", 32);
        number("A2", 2);
        text("C5", "hoja 1", 0);
        // The last argument is the sheet's position from 0: 1 is Hoja2, while 3 and 4 are the two
        // sheets added above.
        number("A1", 100, 1);
        number("B3", 230, 1);
        number("C5", 5, 3);
        number("A1", 7, 4);
    }
};

TEST_F(ReferenceFunctionsTest, OffsetMovesAndResizesReferences) {
    // Sizes and offsets lose their fraction, so a height of 0,5 becomes 0 and gives #REF!. An
    // array constant counts as starting at A1, so moving {1;2;3} one row down reads A2, which
    // holds 2. Offsets of 1E+300 check that huge numbers end as #REF!.
    expectAll({
        {"=DESREF(B2;1;1)", 33},
        {"=DESREF(A1;-1;0)", kRef},
        {"=DESREF(A1;0;-1)", kRef},
        {"=DESREF(A1;0;0;0)", kRef},
        {"=DESREF(A1;0;0;1;-1)", kRef},
        {"=DESREF(A1;1048576;0)", kRef},
        {"=DESREF(A1;0;0;1048577)", kRef},
        {"=DESREF(A1;0;16384)", kRef},
        {"=DESREF(A1;1E+300;0)", kRef},
        {"=DESREF(A1;-1E+300;0)", kRef},
        {"=DESREF(A1;0;0;1E+300)", kRef},
        {"=DESREF(A1;1,9;0,9)", 2},
        {"=DESREF(A1;1;0;1,5)", 2},
        {"=DESREF(A1;0;0;0,5)", kRef},
        {"=DESREF(5;1;1)", kValue},
        {"=DESREF(\"A1\";1;1)", kValue},
        {"=DESREF(NOD();1;1)", kValue},
        {"=DESREF({1;2;3};1;0;1;1)", 2},
        {"=DESREF(DESREF(A1;1;1);1;1)", 33},
        {"=FILA(DESREF(A1;4;0))", 5},
        {"=DESREF(A1;\"x\";0)", kValue},
        {"=DESREF()", kValue},
        {"=SUMA(DESREF(A1:B2;1;1;;))", 22 + 32 + 33},
    });
    // The numbers after the formula are rows, columns, first row and first column; a fifth one
    // names the sheet by position.
    expectRange("=DESREF(B2:C3;1;1)", 2, 2, 3, 3);
    // Row 1 + 1048575 is the last row of a sheet and still allowed, as is column 1 + 16383 in the
    // next check.
    expectRange("=DESREF(A1;1048575;0;1;2)", 1, 2, 1048576, 1);
    expectRange("=DESREF(A1;0;16383;2;1)", 2, 1, 1, 16384);
    expectRange("=DESREF(Hoja2!A1;0;0;2;2)", 2, 2, 1, 1, 1);
}

TEST_F(ReferenceFunctionsTest, RowsColumnsAndTranspose) {
    // In array constants the semicolon separates columns and the backslash rows: {1;2;3} has three
    // columns, {1\2\3} three rows. A transposed range is a new array that starts at row 1,
    // whatever row its source began at.
    expectAll({
        {"=FILA()", kEvalRow},
        {"=COLUMNA()", kEvalCol},
        {"=FILA(B3:D9)", 3},
        {"=COLUMNA(B3:D9)", 2},
        {"=FILA(C7)", 7},
        {"=FILA({1\\2})", 1},
        {"=FILA(5)", kValue},
        {"=FILA(\"B3\")", kValue},
        {"=FILA(NOD())", kNA},
        {"=FILA(A1;B2)", 1},
        {"=FILAS(A1:C5)", 5},
        {"=COLUMNAS(A1:C5)", 3},
        {"=FILAS({1\\2\\3})", 3},
        {"=COLUMNAS({1;2;3})", 3},
        {"=FILAS(7)", 1},
        {"=FILAS(\"x\")", 1},
        {"=FILAS()", 1},
        {"=FILAS(NOD())", kNA},
        {"=FILAS(A:A)", 1048576},
        {"=FILAS(DESREF(A:A;0;1))", 1048576},
        {"=INDICE(TRANSPONER(A1:C2);3;2)", 32},
        {"=FILAS(TRANSPONER(A1:C2))", 3},
        {"=COLUMNAS(TRANSPONER(A1:C2))", 2},
        {"=TRANSPONER(5)", 5},
        {"=TRANSPONER()", kValue},
        {"=FILA(TRANSPONER(B2:C3))", 1},
    });
}

TEST_F(ReferenceFunctionsTest, HyperlinkAndFormulaText) {
    text("B1", "https://ejemplo.es");
    // The cell has both a formula and a stored result of 22, so the test can tell that the
    // formula's text is returned and not its result.
    formulaCell("E1", "=SUMA(B1:B3)", model::Cell::makeNumber(22, 0));
    // Z9 is empty and gives an empty display text, whereas a display range of two cells gives
    // #VALUE!.
    expectAll({
        {"=HIPERVINCULO(B1)", "https://ejemplo.es"},
        {"=HIPERVINCULO(B1;42)", 42},
        {"=HIPERVINCULO(B1;Z9)", ""},
        {"=HIPERVINCULO(NOD();\"a\")", kNA},
        {"=HIPERVINCULO(B1;NOD())", kNA},
        {"=HIPERVINCULO(B1;A1:A2)", kValue},
        {"=FORMULATEXTO(E1)", "=SUMA(B1:B3)"},
        {"=FORMULATEXT(E1)", "=SUMA(B1:B3)"},
        {"=FORMULATEXTO(A1)", kNA},
        {"=FORMULATEXTO(E1:F2)", "=SUMA(B1:B3)"},
        {"=FORMULATEXTO({1})", kNA},
        {"=FORMULATEXTO(NOD())", kNA},
        {"=FORMULATEXTO()", kNA},
    });
}

TEST_F(ReferenceFunctionsTest, AddressWritesEveryKindAndStyle) {
    // An empty text as sheet name keeps the exclamation mark, giving "!$A$1", while the blank Z9
    // leaves it out.
    text("E1", "");
    // Row 0 with NOD() as sheet gives #VALUE!, and a valid row with the same sheet gives #N/A, so
    // the numbers are checked before the sheet. A blank style argument counts as false and selects
    // R1C1.
    expectAll({
        {"=DIRECCION(2;3)", "$C$2"},
        {"=DIRECCION(2;3;2)", "C$2"},
        {"=DIRECCION(2;3;3)", "$C2"},
        {"=DIRECCION(2;3;4)", "C2"},
        {"=DIRECCION(2;3;1;FALSO)", "R2C3"},
        {"=DIRECCION(2;3;2;FALSO)", "R2C[3]"},
        {"=DIRECCION(2;3;3;FALSO)", "R[2]C3"},
        {"=DIRECCION(2;3;4;FALSO)", "R[2]C[3]"},
        {"=DIRECCION(1;16384)", "$XFD$1"},
        {"=DIRECCION(1048576;1)", "$A$1048576"},
        {"=DIRECCION(0;1)", kValue},
        {"=DIRECCION(1048577;1)", kValue},
        {"=DIRECCION(1;0)", kValue},
        {"=DIRECCION(1;16385)", kValue},
        {"=DIRECCION(1;1;0)", kValue},
        {"=DIRECCION(1;1;5)", kValue},
        {"=DIRECCION(1E+300;1)", kValue},
        {"=DIRECCION(1;1E+300)", kValue},
        {"=DIRECCION(2,9;3,2)", "$C$2"},
        {"=DIRECCION(1;1;4,9)", "A1"},
        {"=DIRECCION(1;1;1;Z9)", "R1C1"},
        {"=DIRECCION(1;1;1;VERDADERO;\"Hoja2\")", "Hoja2!$A$1"},
        {"=DIRECCION(1;1;1;VERDADERO;\"Mi hoja\")", "'Mi hoja'!$A$1"},
        {"=DIRECCION(1;1;1;VERDADERO;\"Q1'24\")", "'Q1''24'!$A$1"},
        {"=DIRECCION(1;1;1;VERDADERO;\"Año\")", "Año!$A$1"},
        {"=DIRECCION(1;1;1;VERDADERO;\"2024\")", "'2024'!$A$1"},
        {"=DIRECCION(1;1;1;VERDADERO;\"_x.1\")", "_x.1!$A$1"},
        {"=DIRECCION(1;1;1;VERDADERO;E1)", "!$A$1"},
        {"=DIRECCION(1;1;1;VERDADERO;Z9)", "$A$1"},
        {"=DIRECCION(0;1;1;VERDADERO;NOD())", kValue},
        {"=DIRECCION(1;1;1;VERDADERO;NOD())", kNA},
        {"=DIRECCION(\"x\";1)", kValue},
    });
}

TEST_F(ReferenceFunctionsTest, IndirectReadsA1AndR1C1Text) {
    // The name points at Hoja2!B3, which holds 230, so the lookup has to cross to another sheet.
    book.definedNames.set("Ventas", core::Json("Hoja2!$B$3"));
    // Outer spaces are accepted, but a space after the exclamation mark or in an unquoted sheet
    // name is not. "B2" with a blank style is read as R1C1 and fails, and relative forms such as
    // R[1]C[1] give #REF!. Column A sums to 1 + 2 = 3.
    expectAll({
        {"=INDIRECTO(\"B2\")", 22},
        {"=INDIRECTO(\" b2 \")", 22},
        {"=INDIRECTO(\"Hoja2!A1\")", 100},
        {"=INDIRECTO(\"hoja2!A1\")", 100},
        {"=INDIRECTO(\"'Mi hoja'!C5\")", 5},
        {"=INDIRECTO(\"'Q1''24'!A1\")", 7},
        {"=INDIRECTO(\"Mi hoja!C5\")", kRef},
        {"=INDIRECTO(\"Hoja2! A1\")", kRef},
        {"=INDIRECTO(\"!A1\")", kRef},
        {"=INDIRECTO(\"Hoja2!\")", kRef},
        {"=INDIRECTO(\"''!A1\")", kRef},
        {"=INDIRECTO(\"'Hoja2'A1\")", kRef},
        {"=INDIRECTO(\"'Hoja2\")", kRef},
        {"=INDIRECTO(\"Nada!A1\")", kRef},
        {"=SUMA(INDIRECTO(\"A:A\"))", 3},
        {"=SUMA(INDIRECTO(\"2:2\"))", 22 + 32 + 2},
        {"=INDIRECTO(\"Ventas\")", 230},
        {"=INDIRECTO(\"Desconocido\")", kRef},
        {"=INDIRECTO(\"R2C3\";FALSO)", 32},
        {"=INDIRECTO(\"r2c3\";FALSO)", 32},
        {"=INDIRECTO(\"R001C01\";FALSO)", 1},
        {"=INDIRECTO(\"R[1]C[1]\";FALSO)", kRef},
        {"=INDIRECTO(\"RC1\";FALSO)", kRef},
        {"=INDIRECTO(\"R1C\";FALSO)", kRef},
        {"=INDIRECTO(\"R0C1\";FALSO)", kRef},
        {"=INDIRECTO(\"R1C16385\";FALSO)", kRef},
        {"=INDIRECTO(\"Hoja2!R1C1\";FALSO)", kRef},
        {"=INDIRECTO(5)", kRef},
        {"=INDIRECTO(VERDADERO)", kRef},
        {"=INDIRECTO(NOD())", kNA},
        {"=INDIRECTO(A1:A2)", kValue},
        {"=INDIRECTO(\"B2\";Z9)", kRef},
        {"=FILA(INDIRECTO(\"C7\"))", 7},
        {"=INDIRECTO(\"\")", kRef},
    });
    expectRange("=INDIRECTO(\"Hoja2!A1:B3\")", 3, 2, 1, 1, 1);
}

}  // namespace
}  // namespace lumicel::formula
