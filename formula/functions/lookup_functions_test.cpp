/*
 * Evaluates spreadsheet lookup formulas under their Spanish names and compares the results with
 * fixed expectations. Each test first writes cells through the fixture, then hands expectAll pairs
 * of formula text and expected value or error; expectRange checks results that must stay ranges.
 * In the formulas a comma is the decimal sign and a semicolon separates arguments. In array
 * literals the semicolon separates columns and the backslash rows, so {1;2\"a";"b"} has 1 and 2 in
 * its first row.
 */
#include "formula/functions/function_test_support.h"

namespace lumicel::formula {
namespace {

class LookupFunctionsTest : public FunctionTest {};

// Keys need not be sorted: among 1, 3, 2 the largest key not above 2,5 is 2 in row 3, hence "dos".
// Equal keys resolve differently by mode: approximate search takes the last ("segundo"), FALSO
// takes the first ("primero"), and an empty fourth argument still means approximate.
TEST_F(LookupFunctionsTest, VerticalLookupPicksTheBestCandidateOnUnsortedKeys) {
    column('A', {1, 3, 2});
    text("B1", "uno");
    text("B2", "tres");
    text("B3", "dos");
    column('D', {1, 2, 2, 3});
    text("E1", "a");
    text("E2", "primero");
    text("E3", "segundo");
    text("E4", "d");
    // The result column is cut to a whole number before its range check: 2,9 reads column 2, while
    // 0,5 becomes 0 and gives kValue. A column past the table gives kRef, even one as large as
    // 1E+300.
    expectAll({
        {"=BUSCARV(2,5;A1:B3;2)", "dos"},
        {"=BUSCARV(3;A1:B3;2)", "tres"},
        {"=BUSCARV(0;A1:B3;2)", kNA},
        {"=BUSCARV(2;D1:E4;2)", "segundo"},
        {"=BUSCARV(2;D1:E4;2;FALSO)", "primero"},
        {"=BUSCARV(2;D1:E4;2;)", "segundo"},
        {"=BUSCARV(2;D1:E4;3)", kRef},
        {"=BUSCARV(2;D1:E4;0)", kValue},
        {"=BUSCARV(2;D1:E4;0,5)", kValue},
        {"=BUSCARV(2;D1:E4;2,9;FALSO)", "primero"},
        {"=BUSCARV(2;D1:E4;1E+300)", kRef},
        {"=BUSCARV(2;D1:E4;;\"x\")", kValue},
        {"=BUSCARV(2;D1:E4)", kValue},
        {"=BUSCARV(2;5;1)", kNA},
        {"=BUSCARV(NOD();D1:E4;2)", kNA},
        {"=BUSCARV(D1:D2;D1:E4;2)", kValue},
        {"=BUSCARV(2;D1:E4;2;\"x\")", kValue},
        {"=BUSCARH(2;{1;2\\\"a\";\"b\"};2)", "b"},
        {"=BUSCARH(2;{1;2\\\"a\";\"b\"};3)", kRef},
    });
}

// An approximate search reads the whole key column, so the error in A3 surfaces even though row 1
// equals the key. An exact search stops at its match, so 1 is found first, while 5 matches nothing
// and runs into the error.
TEST_F(LookupFunctionsTest, ErrorsInSearchedCellsAndWildcards) {
    column('A', {1, 2});
    error("A3", "#¡DIV/0!");
    column('B', {10, 20, 30});
    text("D1", "apple");
    text("D2", "Banana");
    text("D3", "b*x");
    text("D4", "bo");
    column('E', {1, 2, 3, 4});
    // Patterns work only in exact mode and ignore case: "b*" finds Banana, "B?" needs exactly two
    // characters and finds bo, and "b~*x" finds the literal star. In approximate mode "b*" is
    // ordinary text, and only apple sorts at or before it.
    expectAll({
        {"=BUSCARV(1;A1:B3;2)", kDiv0},
        {"=BUSCARV(1;A1:B3;2;FALSO)", 10},
        {"=BUSCARV(5;A1:B3;2;FALSO)", kDiv0},
        {"=BUSCARV(\"b*\";D1:E4;2;FALSO)", 2},
        {"=BUSCARV(\"B?\";D1:E4;2;FALSO)", 4},
        {"=BUSCARV(\"b~*x\";D1:E4;2;FALSO)", 3},
        {"=BUSCARV(\"APPLE\";D1:E4;2;FALSO)", 1},
        {"=BUSCARV(\"b*\";D1:E4;2)", 1},
        {"=BUSCARV(\"zz\";D1:E4;2)", 4},
    });
}

TEST_F(LookupFunctionsTest, MatchTypesAndShapes) {
    text("A1", "a");
    text("A2", "b");
    text("A3", "c");
    column('B', {9, 8, 7, 4, 3});
    number("C1", 5);
    text("D2", "");
    // With type -1 the smallest value not below 5 is 7, at position 3; with type 1, also the
    // default, the largest not above 5 is 4, at position 4. An omitted or blank lookup matches a
    // blank or an empty text in exact mode, but nothing in approximate mode. A block of several
    // rows and columns gives kNA.
    expectAll({
        {"=COINCIDIR(\"B\";A1:A3;0)", 2},
        {"=COINCIDIR(\"b\";A1:C1;0)", kNA},
        {"=COINCIDIR(\"a\";A1:C1;0)", 1},
        {"=COINCIDIR(1;A1:B2;0)", kNA},
        {"=COINCIDIR(5;B1:B5;-1)", 3},
        {"=COINCIDIR(5;B1:B5)", 4},
        {"=COINCIDIR(5;B1:B5;1)", 4},
        {"=COINCIDIR(10;B1:B5;-1)", kNA},
        {"=COINCIDIR(;D1:D3;0)", 1},
        {"=COINCIDIR(E1;D2:D3;0)", 1},
        {"=COINCIDIR(E1;B1:B5)", kNA},
        {"=COINCIDIR(5;C1;0)", 1},
        {"=COINCIDIR(5;5;0)", 1},
        {"=COINCIDIR(5)", kNA},
        {"=COINCIDIR(VERDADERO;{1;VERDADERO};0)", 2},
    });
}

TEST_F(LookupFunctionsTest, SingleCellTablesAreOneByOneRanges) {
    number("A1", 5);
    error("A2", "#N/D");
    // A reference to one cell counts as a table of one row and one column, unlike a plain number
    // in the table's place, which gives kNA in the first test.
    expectAll({
        {"=BUSCARV(5;A1;1)", 5},
        {"=BUSCARV(5;A1;1;FALSO)", 5},
        {"=BUSCARV(5;A1;2)", kRef},
        {"=BUSCARH(5;A1;1)", 5},
        {"=COINCIDIR(5;A1;0)", 1},
        {"=BUSCAR(5;A1)", 5},
        {"=BUSCARX(5;A1;A1)", 5},
        {"=BUSCARV(5;A2;1)", kNA},
        {"=BUSCARV(5;;1)", kValue},
    });
}

TEST_F(LookupFunctionsTest, LookupSearchesEveryCellRowByRow) {
    number("A1", 1);
    number("B1", 3);
    number("C1", 5);
    number("A2", 2);
    number("B2", 4);
    number("C2", 6);
    text("E1", "x");
    text("E2", "y");
    text("E3", "z");
    // The block is read as 1, 3, 5, 2, 4, 6. The 4 is fifth in that order, beyond the three cells
    // of E1:E3, and the last of them, "z", is expected.
    expectAll({
        {"=BUSCAR(5;A1:C2)", 5},
        {"=BUSCAR(4,5;A1:C2)", 4},
        {"=BUSCAR(4;A1:C2;E1:E3)", "z"},
        {"=BUSCAR(1;A1:C2;E1:E3)", "x"},
        {"=BUSCAR(0;A1:C2)", kNA},
        {"=BUSCAR(5;7)", kNA},
        {"=BUSCAR(5)", kValue},
        {"=BUSCAR(2;A1:C2;\"r\")", "r"},
    });
}

TEST_F(LookupFunctionsTest, XlookupModesAndResultShapes) {
    column('A', {1, 2, 2, 4, 5});
    column('B', {10, 20, 21, 40, 50});
    column('C', {100, 200, 210, 400, 500});
    column('D', {1000, 2000, 2100, 4000, 5000});
    column('F', {3, 1, 3, 9});
    // The fifth argument picks the match: 0 exact, -1 next smaller, 1 next larger, 2 patterns. The
    // sixth sets the direction, and -1 makes an exact search return the last duplicate, 21 instead
    // of 20. Next smaller and next larger give the later of equal candidates in either direction.
    // Search and result ranges of different length give kValue.
    expectAll({
        {"=BUSCARX(2;A1:A5;B1:B5)", 20},
        {"=BUSCARX(2;A1:A5;B1:B5;;0;-1)", 21},
        {"=BUSCARX(3;A1:A5;B1:B5)", kNA},
        {"=BUSCARX(3;A1:A5;B1:B5;\"no\")", "no"},
        {"=BUSCARX(3;A1:A5;B1:B5;;-1)", 21},
        {"=BUSCARX(3;A1:A5;B1:B5;;-1;-1)", 21},
        {"=BUSCARX(3;A1:A5;B1:B5;;1)", 40},
        {"=BUSCARX(2;F1:F4;B1:B4;;1)", 21},
        {"=BUSCARX(2;A1:A5;B1:B5;;3)", kValue},
        {"=BUSCARX(2;A1:A5;B1:B5;;0;0)", kValue},
        {"=BUSCARX(2;A1:A5;B1:B5;;0;2)", 20},
        {"=BUSCARX(2;A1:A5;B1:B5;;0;-2)", 20},
        {"=BUSCARX(2;A1:A5;B1:B4)", kValue},
        {"=BUSCARX(2;A1:B5;B1:B5)", kValue},
        {"=BUSCARX(2;A1:A5;7)", kValue},
        {"=BUSCARX(2;{1;2;3};{\"a\";\"b\";\"c\"})", "b"},
        {"=BUSCARX(\"b*\";{\"a\";\"bc\"};{1;2})", kNA},
        {"=BUSCARX(\"b*\";{\"a\";\"bc\"};{1;2};;2)", 2},
        {"=BUSCARX(2;A1:A5)", kValue},
    });
    // The numbers are rows, columns, first row and first column: key 4 sits in row 4, so B4:D4
    // comes back as a range.
    expectRange("=BUSCARX(4;A1:A5;B1:D5)", 1, 3, 4, 2);
    // The searched array is a row, so its second position selects a column of the result block,
    // C1:C5.
    expectRange("=BUSCARX(2;{1;2};B1:C5)", 5, 1, 1, 3);
}

TEST_F(LookupFunctionsTest, IndexSlicesAndPicks) {
    for (int r = 1; r <= 3; ++r) {
        // Each cell holds ten times its row plus its column number, so 21 can only come from row
        // 2, column 1.
        for (char c : {'A', 'B', 'C'}) number(std::string(1, c) + std::to_string(r), r * 10 + (c - 'A' + 1));
    }
    for (int r = 1; r <= 5; ++r) number("E" + std::to_string(r), r);
    // A lone index counts along a single row or column, but selects a whole row of a larger block.
    // An index of 0 selects the full extent, and fractions are cut, so 2,9 and 1,5 read row 2,
    // column 1.
    expectAll({
        {"=INDICE(E1:E5;3)", 3},
        {"=INDICE(A1:C1;3)", 13},
        {"=INDICE(A1:A3;2;0)", 21},
        {"=INDICE(A1:C3;4;1)", kRef},
        {"=INDICE(A1:C3;1;4)", kRef},
        {"=INDICE(A1:C3;-1;1)", kValue},
        {"=INDICE(A1:C3;1;-1)", kValue},
        {"=INDICE(A1:C3)", kValue},
        {"=INDICE(A1:C3;2,9;1,5)", 21},
        {"=INDICE(A1:C3;1E+300;1)", kRef},
        {"=INDICE(7;1;1)", 7},
        {"=INDICE(7;0)", 7},
        {"=INDICE(7;2)", kRef},
        {"=INDICE(7;1;2)", kRef},
        {"=INDICE(NOD();1)", kNA},
        {"=INDICE(A1)", 11},
        {"=SUMA(INDICE(A1:C3;0;2))", 12 + 22 + 32},
        {"=SUMA(INDICE(A1:C3;2))", 21 + 22 + 23},
    });
    expectRange("=INDICE(A1:C3;0;2)", 3, 1, 1, 2);
    expectRange("=INDICE(A1:C3;2)", 1, 3, 2, 1);
    expectRange("=INDICE(A1:C3;0;0)", 3, 3, 1, 1);
    expectRange("=INDICE(A1:C3;;)", 3, 3, 1, 1);
    expectRange("=INDICE(A1:C1;0;2)", 1, 1, 1, 2);
    EXPECT_TRUE(std::holds_alternative<Blank>(evalKeepingRange("=INDICE()")));
}

TEST_F(LookupFunctionsTest, ChoosePicksAnArgumentUnchanged) {
    column('A', {1, 2, 3});
    // The index is cut to a whole number, so 2,9 picks "b". A chosen range stays a range, which
    // lets SUMA add 1, 2 and 3.
    expectAll({
        {"=ELEGIR(2,9;\"a\";\"b\";\"c\")", "b"},
        {"=ELEGIR(0;\"a\")", kValue},
        {"=ELEGIR(3;\"a\";\"b\")", kValue},
        {"=ELEGIR(1E+300;\"a\")", kValue},
        {"=ELEGIR()", kValue},
        {"=ELEGIR(1;NOD())", kNA},
        {"=SUMA(ELEGIR(1;A1:A3))", 6},
    });
}

}  // namespace
}  // namespace lumicel::formula
