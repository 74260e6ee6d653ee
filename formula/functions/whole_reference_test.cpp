/*
 * Checks formulas over whole columns and rows against a few stored cells, mostly through expectAll
 * on a shared fixture and once through an Engine that recalculates formula cells. Expected values
 * are written in terms of the sheet's full size, so a function that looked just at stored cells
 * would give a different count, position or error. The tests go from sizes through indexing and
 * blank counts to lookups and paired ranges.
 */
#include "formula/functions/function_test_support.h"

#include <utility>

#include "formula/engine.h"

namespace lumicel::formula {
namespace {

constexpr double kSheetRows = 1048576;
constexpr double kSheetColumns = 16384;

// Whole columns and rows are read only as far as each sheet's used range,
// yet every function sees the size written and blanks past what is stored.
class WholeReferenceTest : public FunctionTest {
protected:
    // The first sheet gets five rows in A and B, the second eight rows in A, and the fourth a
    // single cell at the bottom, while Hoja3 receives nothing. Ranges that are paired in a formula
    // thus have the same written size but different used sizes.
    WholeReferenceTest() {
        EXPECT_TRUE(std::holds_alternative<model::Sheet*>(book.addSheet(std::string_view("Fondo"))));
        column('A', {1, 2, 3, 4, 5});
        column('B', {10, 20, 30, 40, 50});
        text("C3", "x");
        for (int row = 1; row <= 8; ++row) number("A" + std::to_string(row), row, 1);
        // The only cell of the fourth sheet is the grid's last row.
        number("A1048576", 99, 3);
    }
};

// Moving A:A down one row would push its end off the sheet, hence kRef, while moving A:B one
// column right gives B:C, whose sum is 150 because the text in C3 adds nothing. Index 0 in INDICE
// selects the whole column or row.
TEST_F(WholeReferenceTest, SizesAreTheWrittenOnes) {
    expectAll({
        {"=FILAS(C:C)", kSheetRows},
        {"=COLUMNAS(C:C)", 1},
        {"=COLUMNAS(14:14)", kSheetColumns},
        {"=FILAS(2:3)", 2},
        {"=FILAS(A3:A1048576)", kSheetRows - 2},
        {"=COLUMNAS(B1:XFD1)", kSheetColumns - 1},
        {"=FILAS(Hoja3!A:A)", kSheetRows},
        {"=COLUMNAS(Hoja3!1:1)", kSheetColumns},
        {"=FILAS(DESREF(A:A;0;1))", kSheetRows},
        {"=FILAS(DESREF(A:A;0;0;10))", 10},
        {"=SUMA(DESREF(A:A;1;0))", kRef},
        {"=SUMA(DESREF(A:B;0;1))", 150},
        {"=FILAS(TRANSPONER(A:A))", 1},
        {"=COLUMNAS(TRANSPONER(A:A))", kSheetRows},
        {"=FILAS(INDICE(A:C;0;2))", kSheetRows},
        {"=COLUMNAS(INDICE(1:3;2;0))", kSheetColumns},
        {"=SUMA(INDICE(A:C;0;2))", 150},
    });
}

// Row 10 of A:A lies past the stored values but inside the column, so it reads as blank and adding
// 0 turns it into 0. Just one step past the grid, row 1048577 or column 16385, is kRef.
TEST_F(WholeReferenceTest, IndexReadsBlanksPastTheUsedRange) {
    expectAll({
        {"=INDICE(A:A;3)", 3},
        {"=INDICE(A:A;10)+0", 0},
        {"=ESBLANCO(INDICE(A:A;10))", true},
        {"=INDICE(A:A;1048576)+0", 0},
        {"=INDICE(A:A;1048577)", kRef},
        {"=INDICE(Hoja3!A:A;7)+0", 0},
        {"=INDICE(1:1;1;2)", 10},
        {"=INDICE(1:1;1;16384)+0", 0},
        {"=INDICE(1:1;1;16385)", kRef},
        {"=INDICE(A:C;9;3)+0", 0},
        {"=SUMA(INDICE(A:C;9;0))", 0},
        {"=COLUMNAS(INDICE(A:C;9;0))", 3},
        {"=INDICE(Fondo!A:A;1048576)", 99},
    });
}

// A:A has 5 filled rows, leaving 1048571 blanks; A:B leaves 2097142. Two criteria pair the ranges
// row by row: of the five rows with A above 0, row 3 drops out because C3 is filled, which leaves
// 4. B1:B5 against A:A is kValue because the written sizes differ.
TEST_F(WholeReferenceTest, BlanksPastTheUsedRangeAreCounted) {
    expectAll({
        {"=CONTAR.BLANCO(A:A)", kSheetRows - 5},
        {"=CONTAR.BLANCO(A:B)", 2 * kSheetRows - 10},
        {"=CONTAR.BLANCO(C:C)", kSheetRows - 1},
        {"=CONTAR.BLANCO(Hoja3!A:A)", kSheetRows},
        {"=CONTAR.BLANCO(1:1)", kSheetColumns - 2},
        {"=CONTAR.BLANCO(A1:A5)", 0},
        {"=CONTAR.SI(A:A;\"\")", kSheetRows - 5},
        {"=CONTAR.SI(A:A;\"<>\")", 5},
        {"=CONTAR.SI(A:A;\">2\")", 3},
        {"=CONTAR.SI.CONJUNTO(A:A;\"\";C:C;\"\")", kSheetRows - 5},
        {"=CONTAR.SI.CONJUNTO(A:A;\">0\";C:C;\"\")", 4},
        {"=CONTAR.SI.CONJUNTO(A:A;\"\";B1:B5;\"\")", kValue},
        {"=SUMA(A:A)", 15},
        {"=CONTARA(A:B)", 10},
        {"=CONTAR(A:A)", 5},
    });
}

// The blank Hoja3!A1 finds the first blank of A:A at row 6, but nothing in A1:A5, and an empty
// text does not match a blank. In BUSCARX the blank matches in mode 2 and not in mode 0. Searching
// backwards, it reaches row 1048576 and returns Fondo's 99; searching forwards, it stops at row 6,
// where Fondo is blank.
TEST_F(WholeReferenceTest, LookupsCountPositionsInTheWrittenSize) {
    expectAll({
        {"=BUSCARV(3;A:C;2;FALSO)", 30},
        {"=BUSCARV(3;A:C;3;FALSO)", "x"},
        {"=BUSCARV(3;A:C;4;FALSO)", kRef},
        {"=BUSCARV(1;1:5;20;FALSO)+0", 0},
        {"=BUSCARV(1;1:5;16385;FALSO)", kRef},
        {"=BUSCARH(1;A:B;100;FALSO)+0", 0},
        {"=BUSCARH(1;A:B;2;FALSO)", 2},
        {"=BUSCARH(1;A:B;1048577;FALSO)", kRef},
        {"=COINCIDIR(4;A:A;0)", 4},
        {"=COINCIDIR(9;A:A;0)", kNA},
        {"=COINCIDIR(9;A:A;1)", 5},
        {"=COINCIDIR(0;A:A;-1)", 1},
        {"=COINCIDIR(1;A:B;0)", kNA},
        {"=COINCIDIR(50;1:2;0)", kNA},
        {"=COINCIDIR(Hoja3!A1;A:A;0)", 6},
        {"=COINCIDIR(\"\";A:A;0)", kNA},
        {"=COINCIDIR(Hoja3!A1;A1:A5;0)", kNA},
        {"=BUSCARX(4;A:A;B:B)", 40},
        {"=BUSCARX(7;Hoja2!A:A;B:B)+0", 0},
        {"=BUSCARX(7;Hoja2!A1:A1048576;B1:B1048576)+0", 0},
        {"=BUSCARX(4;A:A;B1:B5)", kValue},
        {"=BUSCARX(Hoja3!A1;DESREF(A:A;0;0);Fondo!A:A;\"no\";2;-1)", 99},
        {"=BUSCARX(Hoja3!A1;DESREF(A:A;0;0);Fondo!A:A;\"no\";2;1)+0", 0},
        {"=BUSCARX(Hoja3!A1;A:A;Fondo!A:A;\"no\";2;-1)", 99},
        {"=BUSCARX(Hoja3!A1;A:A;B:B;\"no\";0;1)", "no"},
        {"=BUSCAR(9;A:A;B:B)", 50},
        {"=BUSCAR(8;Hoja2!A:A;DESREF(B:B;0;0))+0", 0},
        {"=BUSCAR(8;Hoja2!A1:A8;B1:B5)", 50},
        {"=SUMAPRODUCTO(A:A;B:B)", 550},
        {"=SUMAPRODUCTO(A:A;B1:B5)", kValue},
        {"=SUMAPRODUCTO(Hoja2!A1:A1048576;A1:A1048576)", 55},
        {"=PROMEDIO.SI.CONJUNTO(B:B;A:A;\">2\")", 40},
        {"=PROMEDIO.SI.CONJUNTO(B1:B5;A:A;\">2\")", kValue},
        {"=COEF.DE.CORREL(A:A;B:B)", 1},
        {"=COEF.DE.CORREL(A:A;B1:B5)", kNA},
    });
}

// The engine reads a long column once for every formula over it, and counts
// from what it keeps of the column; the rows past the used range, and the
// blanks inside it, still count as blanks.
TEST(WholeReferenceEngineTest, ColumnCountsTakeTheRowsPastTheUsedRange) {
    model::Workbook book = model::Workbook::createDefault("Libro");
    model::Sheet& sheet = book.sheetAt(0);
    for (int row = 1; row <= 300; ++row) {
        // Leaves every tenth row empty, which puts 30 blanks inside the used range and ends it at
        // row 299.
        if (row % 10 != 0) sheet.setCell(row, 1, model::Cell::makeNumber(row, 0));
    }
    const double filled = 270;
    // The first formula appears twice, so the same count is asked for again within one
    // recalculation. For A11:A1048576, 9 of the 270 filled rows lie above the range: 1048566 - 261
    // = 1048305 blanks. Above 30 there are 270 rows, 27 of them multiples of ten, hence 243.
    const std::vector<std::pair<std::string, double>> cases = {
        {"=CONTAR.SI(A:A;\"\")", kSheetRows - filled},
        {"=CONTAR.SI(A:A;\"\")", kSheetRows - filled},
        {"=CONTAR.SI(A11:A1048576;\"\")", kSheetRows - 10 - (filled - 9)},
        {"=CONTAR.SI(A:A;\">30\")", 243},
        {"=CONTAR.SI(A:A;\"<>\")", filled},
        {"=CONTAR.BLANCO(A:A)", kSheetRows - filled},
        {"=CONTAR.SI.CONJUNTO(A:A;\"\";A:A;\"\")", kSheetRows - filled},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        model::Cell cell;
        cell.formula = cases[i].first;
        // The formulas go into column C, outside the column they count; in A they would change the
        // counts and refer to themselves.
        sheet.setCell(static_cast<int>(i) + 1, 3, cell);
    }
    Engine engine(book);
    engine.recalculateAll();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const model::Cell* cell = sheet.findCell(static_cast<int>(i) + 1, 3);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->value, model::CellValue(cases[i].second)) << cases[i].first;
    }
}

}  // namespace
}  // namespace lumicel::formula
