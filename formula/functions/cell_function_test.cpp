/*
 * Checks CELDA by evaluating formulas against a small workbook and comparing results. The first
 * two tests run tables of formulas in the shared fixture; the last builds its own context with no
 * cell, to separate the keywords that need a position from those that do not.
 */
#include "formula/functions/function_test_support.h"

namespace lumicel::formula {
namespace {

class CellFunctionTest : public FunctionTest {};

// The table expects Spanish and English keywords, in either case and with the accent optional,
// while an unknown one, such as "fila " with its trailing space, gives empty text. A range answers
// for its top left cell: C2:D9 gives column 3 and "hola".
TEST_F(CellFunctionTest, DescribesTheReferencedCell) {
    number("B3", 4);
    error("C1", "#N/D");
    text("C2", "hola");
    // The third argument picks the sheet by index: this 9 is read back through Hoja2!A1.
    number("A1", 9, 1);
    expectAll({
        {"=CELDA(\"fila\";B3)", 3},
        {"=CELDA(\"columna\";B3)", 2},
        {"=CELDA(\"dirección\";B3)", "$B$3"},
        {"=CELDA(\"FILA\";B3)", 3},
        {"=CELDA(\"DIRECCIÓN\";B3)", "$B$3"},
        {"=CELDA(\"Direccion\";XFD1048576)", "$XFD$1048576"},
        {"=CELDA(\"address\";AA10)", "$AA$10"},
        {"=CELDA(\"row\";Hoja2!C7)", 7},
        {"=CELDA(\"address\";Hoja2!C7)", "$C$7"},
        {"=CELDA(\"col\";C2:D9)", 3},
        {"=CELDA(\"contents\";C2:D9)", "hola"},
        {"=CELDA(\"contenido\";E5)", 0},
        {"=CELDA(\"contenido\";C1)", kNA},
        {"=CELDA(\"contenido\";C2)", "hola"},
        {"=CELDA(\"contents\";Hoja2!A1)", 9},
        {"=CELDA(\"column\";B3)", ""},
        {"=CELDA(\"type\";B3)", ""},
        {"=CELDA(\"\";B3)", ""},
        {"=CELDA(\"fila \";B3)", ""},
        {"=CELDA(1/0;B3)", kDiv0},
        {"=CELDA(C1:C2;B3)", kValue},
        {"=CELDA(1;B3)", ""},
        {"=CELDA(\"fila\";B3;1/0)", 3},
    });
}

// A literal second argument supplies contents but no position, so "row";5 falls back to the
// evaluated cell while "contents";5 gives 5.
TEST_F(CellFunctionTest, WithoutAReferenceDescribesTheEvaluatedCell) {
    number("Z100", 42);
    expectAll({
        {"=CELDA(\"fila\")", kEvalRow},
        {"=CELDA(\"direccion\")", "$Z$100"},
        {"=CELDA(\"contents\")", 42},
        {"=CELDA(\"fila\";)", kEvalRow},
        {"=CELDA(\"row\";5)", kEvalRow},
        {"=CELDA(\"contents\";5)", 5},
        {"=CELDA(\"contents\";\"x\")", "x"},
        {"=CELDA()", ""},
    });
}

TEST_F(CellFunctionTest, NeedsAPositionForRowsColumnsAndAddresses) {
    auto noCell = [&](const char* formula) {
        auto tree = std::get<Node>(parseFormula(formula, FormulaLocale::Spanish));
        // Row 0 and column 0 name no cell, so only a reference such as B7 can supply a row.
        WorkbookContext context(&book, &book.sheetAt(0), 0, 0);
        return evaluateFormula(tree, context);
    };
    expectValue(noCell("CELDA()"), kValue, 0, "CELDA() without a cell");
    expectValue(noCell("CELDA(\"contents\";5)"), 5, 0, "contents without a cell");
    expectValue(noCell("CELDA(\"row\";5)"), kValue, 0, "row without a cell");
    expectValue(noCell("CELDA(\"x\";5)"), "", 0, "unknown keyword without a cell");
    expectValue(noCell("CELDA(\"row\";B7)"), 7, 0, "row of a reference without a cell");
}

}  // namespace
}  // namespace lumicel::formula
