/*
 * Checks the parser from formula text to tree, to error message and to the single fields of a
 * reference. Most tests are tables that go through parseToText, which folds both outcomes into one
 * string, so trees and errors are compared the same way. Where debug text would hide a detail,
 * such as the height or an absolute flag, parsed() hands over the node itself. The last two tests
 * call the reference scanners directly with text that need not be a valid reference.
 */
#include "formula/parser.h"

#include <gtest/gtest.h>

#include "formula/debug_printer.h"

namespace lumicel::formula {
namespace {

// The debug text of the tree, or "error: " and the message.
std::string parseToText(std::string_view text, FormulaLocale locale = FormulaLocale::Spanish) {
    // The parse result is a variant of tree or message; the prefix keeps a message from being
    // mistaken for debug text.
    auto result = parseFormula(text, locale);
    if (auto* message = std::get_if<std::string>(&result)) return "error: " + *message;
    return formulaToDebugText(std::get<Node>(result));
}

// For formulas that are expected to parse. A failure is recorded with the text, and the test goes
// on with an Empty node, because gtest's ASSERT macros cannot be used in a function that returns a
// value.
Node parsed(std::string_view text, FormulaLocale locale = FormulaLocale::Spanish) {
    auto result = parseFormula(text, locale);
    EXPECT_EQ(result.index(), 0u) << text;
    return result.index() == 0 ? std::get<0>(std::move(result)) : Node();
}

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct ParseCase {
    std::string_view text;
    std::string_view expected;
};

TEST(Parser, TreesAsDebugText) {
    // The debug form is prefix notation with English names and separators, so grouping is visible:
    // "2^3^2" must give ^(^(2,3),2). Note "{1,2}", which in Spanish holds the one number 1.2, and
    // "Hoja1!#REF!", which keeps no sheet.
    const ParseCase cases[] = {
        {"1+2*3", "+(1,*(2,3))"},
        {"1-2-3", "-(-(1,2),3)"},
        {"2^3^2", "^(^(2,3),2)"},
        {"1&2=12", "=(&(1,2),12)"},
        {"1<2<3", "<(<(1,2),3)"},
        {"1*2+3", "+(*(1,2),3)"},
        {"1+2&3", "&(+(1,2),3)"},
        {"-2^2", "^(Unary(-,2),2)"},
        {"2^-1", "^(2,Unary(-,1))"},
        {"2^-2^2", "^(^(2,Unary(-,2)),2)"},
        {"-+-1", "Unary(-,Unary(+,Unary(-,1)))"},
        {"-50%", "Unary(-,Percent(50))"},
        {"A1%%", "Percent(Percent(A1))"},
        {"(1+2)%", "Percent(+(1,2))"},
        {"2^50%", "^(2,Percent(50))"},
        {"((1))", "1"},
        {"VERDADERO", "TRUE"},
        {"VERDADERO()", "TRUE()"},
        {"suma(A1:B2;Hoja2!C3)", "SUM(A1:B2,Hoja2!C3)"},
        {"SI(A1;;2)", "IF(A1,,2)"},
        {"SUMA(1;)", "SUM(1,)"},
        {"SUMA(;)", "SUM(,)"},
        {"AHORA()", "NOW()"},
        {"contar.si(A:A;\">5\")", "COUNTIF(A:A,\">5\")"},
        {"MiFuncion(1)", "MIFUNCION(1)"},
        {"A:A", "A:A"},
        {"$1:$3", "$1:$3"},
        {"'Mi hoja'!A1", "'Mi hoja'!A1"},
        {"'Hoja''1'!B2", "'Hoja''1'!B2"},
        {"C3:A1", "A1:C3"},
        {"$B2:A$1", "A$1:$B2"},
        {"3:1", "1:3"},
        {"C:A", "A:C"},
        {"A1:A1", "A1:A1"},
        {"Hoja1!#REF!", "#REF!"},
        {"#N/D", "#N/A"},
        {"1,50", "1.5"},
        {"\"a\"\"b\"", "\"a\"\"b\""},
        {"Total*2", "*(Total,2)"},
        {"{1;2\\3;4}", "{1,2;3,4}"},
        {"{1;-2}", "{1,-2}"},
        {"{+1;\"x\"\\VERDADERO;#N/D}", "{1,\"x\";TRUE,#N/A}"},
        {"{1,2}", "{1.2}"},
        {"SUMA(A1:B2)*2+SI(C1>0;1;0)", "+(*(SUM(A1:B2),2),IF(>(C1,0),1,0))"},
        {" 1 + 2 ", "+(1,2)"},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(parseToText(c.text), c.expected) << c.text;
}

TEST(Parser, EnglishConvention) {
    // In English ";" does not part arguments, so "SUMA(1;2)" ends its list after the 1 and misses
    // its ")" at position 7. For the same reason "\" cannot follow the 2 in an array.
    const ParseCase cases[] = {
        {"SUM(1,2)", "SUM(1,2)"},
        {"{1,2;3,4}", "{1,2;3,4}"},
        {"IF(A1>0.5,\"y\",)", "IF(>(A1,0.5),\"y\",)"},
        {"SUMA(1;2)", "error: Se esperaba ')' en la posición 7"},
        {"{1;2\\3}", "error: Se esperaba '}' en la posición 5"},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(parseToText(c.text, FormulaLocale::English), c.expected) << c.text;
    }
    // The same formula in both conventions gives the same tree.
    EXPECT_EQ(parseToText("SUMA(1,5;B2)"), parseToText("SUM(1.5,B2)", FormulaLocale::English));
}

TEST(Parser, Messages) {
    // The whole message is compared, position included. Positions count characters and not bytes:
    // in the row with "ñ" the stray 2 is the fifth character although "ñ" takes two bytes in
    // UTF-8.
    const ParseCase cases[] = {
        {"", "error: Fórmula vacía"},
        {"   ", "error: Fórmula vacía"},
        {"+", "error: Se esperaba una expresión al final de la fórmula"},
        {"-", "error: Se esperaba una expresión al final de la fórmula"},
        {"1+", "error: Se esperaba una expresión al final de la fórmula"},
        {"1 2", "error: Token inesperado '2' en la posición 3"},
        {"(1", "error: Se esperaba ')' al final de la fórmula"},
        {"SUMA(1 2)", "error: Se esperaba ')' en la posición 8"},
        {"=1", "error: Token inesperado '=' en la posición 1"},
        {"Hoja1!Total", "error: Token inesperado '!' en la posición 6"},
        {"1 VERDADERO", "error: Token inesperado 'true' en la posición 3"},
        {"1 #N/D", "error: Token inesperado '#N/A' en la posición 3"},
        {"1 1,50", "error: Token inesperado '1.5' en la posición 3"},
        {"SUMA(1\\2)", "error: Se esperaba ')' en la posición 7"},
        {"SUMA(\\)", "error: Token inesperado '\\' en la posición 6"},
        {"*2", "error: Token inesperado '*' en la posición 1"},
        {"1+)", "error: Token inesperado ')' en la posición 3"},
        {"()", "error: Token inesperado ')' en la posición 2"},
        {"{}", "error: Constante de matriz vacía en la posición 2"},
        {"{1;2\\3}", "error: Las filas de la constante de matriz deben tener el mismo número de elementos en la posición 1"},
        {"{A1}", "error: Elemento no válido en la constante de matriz en la posición 2"},
        {"{1;}", "error: Elemento no válido en la constante de matriz en la posición 4"},
        {"{1\\}", "error: Elemento no válido en la constante de matriz en la posición 4"},
        {"{--1}", "error: Se esperaba un número en la constante de matriz en la posición 3"},
        {"{-", "error: Se esperaba un número en la constante de matriz al final de la fórmula"},
        {"{1", "error: Se esperaba '}' al final de la fórmula"},
        {"{1 2}", "error: Se esperaba '}' en la posición 4"},
        {"{", "error: Fin inesperado en la constante de matriz al final de la fórmula"},
        {"x €", "error: Carácter inesperado '€' en la posición 3"},
        {"(1 2) 3", "error: Se esperaba ')' en la posición 4"},  // only the first error
        {"\"ñ\" 2", "error: Token inesperado '2' en la posición 5"},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(parseToText(c.text), c.expected) << c.text;
}

// The limit is 128 open levels, and the error points at the token that opens level 129.
TEST(Parser, ParenthesisAndArgumentDepth) {
    EXPECT_EQ(parseToText(repeat("(", 128) + "1" + repeat(")", 128)), "1");
    EXPECT_EQ(parseToText(repeat("(", 129) + "1" + repeat(")", 129)),
              "error: Fórmula demasiado anidada en la posición 129");
    // Only the start is compared, enough to tell a tree from a text that begins with "error: ".
    EXPECT_EQ(parseToText(repeat("ABS(", 128) + "1" + repeat(")", 128)).substr(0, 4), "ABS(");
    // Each "ABS(" is four characters long, so the 129th name starts at 128*4+1 = 513.
    EXPECT_EQ(parseToText(repeat("ABS(", 129) + "1" + repeat(")", 129)),
              "error: Fórmula demasiado anidada en la posición 513");
    // Parentheses and argument lists count together.
    EXPECT_EQ(parseToText(repeat("(ABS(", 64) + "1" + repeat("))", 64)).substr(0, 4), "ABS(");
    // The 64 pairs use up all 128 levels in 64*5 = 320 characters, so the parenthesis around the 1
    // fails at 321.
    EXPECT_EQ(parseToText(repeat("(ABS(", 64) + "(1)" + repeat("))", 64)),
              "error: Fórmula demasiado anidada en la posición 321");
    // Empty argument lists do not open a level.
    EXPECT_EQ(parseToText(repeat("(", 128) + "PI()" + repeat(")", 128)), "PI()");
}

TEST(Parser, TreeHeightLimit) {
    // The number has height 1 and each of the 1023 additions puts one level on top, which lands
    // exactly on the limit of 1024 without any nesting depth.
    std::string chain = "1";
    chain += repeat("+1", 1023);
    const Node tall = parsed(chain);
    EXPECT_EQ(tall.height, 1024);
    // The chain is 1+2*1023 = 2047 characters long, so the operator that goes too far stands at
    // 2048.
    EXPECT_EQ(parseToText(chain + "+1"), "error: Fórmula demasiado anidada en la posición 2048");

    EXPECT_EQ(parsed(repeat("-", 1023) + "1").height, 1024);
    // Signs are applied from the operand outwards, so the one that exceeds the limit is the
    // leftmost, at position 1. Percents are applied from left to right, so there the last one is
    // reported.
    EXPECT_EQ(parseToText(repeat("-", 1024) + "1"), "error: Fórmula demasiado anidada en la posición 1");
    std::string percents = "1";
    percents += repeat("%", 1024);
    EXPECT_EQ(parseToText(percents), "error: Fórmula demasiado anidada en la posición 1025");
}

TEST(Parser, ReferenceDetails) {
    const Node columns = parsed("A:A");
    // A fatal check, because range() is only meaningful on a RangeRef node.
    ASSERT_EQ(columns.kind, NodeKind::RangeRef);
    EXPECT_TRUE(columns.range().wholeColumns);
    EXPECT_FALSE(columns.range().wholeRows);
    EXPECT_EQ(columns.range().firstRow, 1);
    EXPECT_EQ(columns.range().lastRow, 1048576);
    // The text has no "$"; the parser marks the filled-in rows as absolute by itself.
    EXPECT_TRUE(columns.range().firstRowAbsolute);
    EXPECT_TRUE(columns.range().lastRowAbsolute);

    const Node rows = parsed("$1:$3");
    EXPECT_TRUE(rows.range().wholeRows);
    EXPECT_EQ(rows.range().firstColumn, 1);
    EXPECT_EQ(rows.range().lastColumn, 16384);
    EXPECT_TRUE(rows.range().firstColumnAbsolute);
    // Here the flags on the rows come from the "$" signs, while those on the columns come from the
    // filled-in bounds.
    EXPECT_TRUE(rows.range().firstRowAbsolute);
    EXPECT_TRUE(rows.range().lastRowAbsolute);
    EXPECT_EQ(rows.range().lastRow, 3);

    EXPECT_EQ(parsed("Hoja1!A1:B2").range().sheet, "Hoja1");
    const Node quoted = parsed("'Mi hoja'!A1");
    EXPECT_EQ(quoted.kind, NodeKind::CellRef);
    EXPECT_EQ(quoted.cell().sheet, "Mi hoja");
    // The node holds the plain name, with the outer quotes gone and the doubled quote reduced to
    // one.
    EXPECT_EQ(parsed("'Hoja''1'!B2").cell().sheet, "Hoja'1");

    const Node cell = parsed("$C5");
    EXPECT_EQ(cell.cell().column, 3);
    EXPECT_EQ(cell.cell().row, 5);
    EXPECT_TRUE(cell.cell().columnAbsolute);
    EXPECT_FALSE(cell.cell().rowAbsolute);
    // The sheet is optional, so a reference without a prefix has none at all.
    EXPECT_FALSE(cell.cell().sheet);
}

TEST(Parser, CallShapes) {
    const Node call = parsed("SI(A1;;2)");
    ASSERT_EQ(call.children.size(), 3u);
    // An omitted argument keeps its place as an Empty node, so the 2 remains the third argument.
    EXPECT_EQ(call.children[1].kind, NodeKind::Empty);
    EXPECT_EQ(call.height, 2);
    const Node now = parsed("AHORA()");
    EXPECT_TRUE(now.children.empty());
    // A call without arguments is as low as a plain number; with arguments, as above, it stands
    // one level over its tallest child.
    EXPECT_EQ(now.height, 1);
    EXPECT_EQ(parsed("((1))").height, 1);
}

TEST(SplitSheetPrefix, Forms) {
    struct Case {
        std::string_view text;
        std::optional<std::string> sheet;
        std::string_view rest;
    };
    // Besides well-formed prefixes, this covers a quote that is never closed: the name then takes
    // all the text and nothing is left for the reference.
    const Case cases[] = {
        {"", std::nullopt, ""},
        {"A1", std::nullopt, "A1"},
        {"Hoja1!A1", "Hoja1", "A1"},
        {"'It''s'!B2", "It's", "B2"},
        {"''!A1", "", "A1"},
        {"'open", "open", ""},
    };
    for (const Case& c : cases) {
        const auto [sheet, rest] = splitSheetPrefix(c.text);
        EXPECT_EQ(sheet, c.sheet) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

TEST(ScanReferencePart, Corners) {
    struct Case {
        std::string_view part;
        std::int32_t column;
        bool columnAbsolute;
        std::int32_t row;
        bool rowAbsolute;
    };
    // "$XFD" is the last column: 24*676+6*26+4 = 16384. A "$" with no digits after it, as in "A$",
    // sets no flag. In the row of nines the value stops at 9999999, the first one above 1048576,
    // instead of overflowing.
    const Case cases[] = {
        {"", 0, false, 0, false},      {"$", 0, false, 0, false},      {"A1", 1, false, 1, false},
        {"$XFD$1048576", 16384, true, 1048576, true},                 {"ab$5", 28, false, 5, true},
        {"C", 3, false, 0, false},     {"$C", 3, true, 0, false},      {"$3", 0, false, 3, true},
        {"A$", 1, false, 0, false},    {"7", 0, false, 7, false},
        {"A99999999999", 1, false, 9999999, false},
    };
    // Every check prints the scanned text, since the loop gives no other clue to which corner
    // failed.
    for (const Case& c : cases) {
        const ScannedReferencePart part = scanReferencePart(c.part);
        EXPECT_EQ(part.column, c.column) << c.part;
        EXPECT_EQ(part.columnAbsolute, c.columnAbsolute) << c.part;
        EXPECT_EQ(part.row, c.row) << c.part;
        EXPECT_EQ(part.rowAbsolute, c.rowAbsolute) << c.part;
    }
}

}  // namespace
}  // namespace lumicel::formula
