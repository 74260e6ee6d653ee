/*
 * Checks the debug text of hand-built formula trees, so no parser is involved and a failure points
 * at the printer or the text helpers it calls. The groups cover operators, leaves, array
 * constants, references, the helpers called directly, and nodes with missing children. Two small
 * builders keep the test trees short.
 */
#include "formula/debug_printer.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace lumicel::formula {
namespace {

Node cellNode(std::optional<std::string> sheet, std::int32_t row, std::int32_t column, bool rowAbsolute,
              bool columnAbsolute) {
    return Node::makeCellRef({std::move(sheet), row, column, rowAbsolute, columnAbsolute});
}

std::vector<Node> nodes(Node a, Node b) {
    // Elements are pushed one by one because a braced list would copy the nodes: initializer_list
    // elements are const and cannot be moved from.
    std::vector<Node> list;
    list.push_back(std::move(a));
    list.push_back(std::move(b));
    return list;
}

TEST(DebugPrinter, OperatorsInPrefixForm) {
    EXPECT_EQ(formulaToDebugText(Node::makeBinary(BinaryOp::Add, Node::makeNumber(1), Node::makeNumber(2))),
              "+(1,2)");
    EXPECT_EQ(formulaToDebugText(Node::makeBinary(BinaryOp::Concat, cellNode(std::nullopt, 1, 1, false, false),
                                                  Node::makeNumber(2))),
              "&(A1,2)");
    // The nesting in the text comes from the tree alone, so the product stays visibly inside the
    // sum without precedence rules.
    Node product = Node::makeBinary(BinaryOp::Multiply, Node::makeNumber(2), Node::makeNumber(3));
    EXPECT_EQ(formulaToDebugText(Node::makeBinary(BinaryOp::Add, Node::makeNumber(1), std::move(product))),
              "+(1,*(2,3))");
    // A lambda rather than a shared node, so that each sign gets its own fresh operand.
    const auto percentOfA1 = [] { return Node::makePercent(cellNode(std::nullopt, 1, 1, false, false)); };
    EXPECT_EQ(formulaToDebugText(Node::makeUnary(UnaryOp::Minus, percentOfA1())), "Unary(-,Percent(A1))");
    EXPECT_EQ(formulaToDebugText(Node::makeUnary(UnaryOp::Plus, percentOfA1())), "Unary(+,Percent(A1))");
    // The empty second argument must keep its comma, and a call without arguments must keep its
    // parentheses.
    EXPECT_EQ(formulaToDebugText(Node::makeCall("SUM", nodes(Node::makeNumber(1), Node::makeEmpty()))),
              "SUM(1,)");
    EXPECT_EQ(formulaToDebugText(Node::makeCall("PI", {})), "PI()");
}

TEST(DebugPrinter, Leaves) {
    EXPECT_EQ(formulaToDebugText(Node::makeNumber(0.5)), "0.5");
    EXPECT_EQ(formulaToDebugText(Node::makeNumber(1e21)), "1e+21");
    EXPECT_EQ(formulaToDebugText(Node::makeNumber(std::numeric_limits<double>::infinity())), "Infinity");
    EXPECT_EQ(formulaToDebugText(Node::makeString("a\"b")), "\"a\"\"b\"");
    EXPECT_EQ(formulaToDebugText(Node::makeString("")), "\"\"");
    EXPECT_EQ(formulaToDebugText(Node::makeBoolean(false)), "FALSE");
    EXPECT_EQ(formulaToDebugText(Node::makeError(ErrorCode::Value)), "#VALUE!");
    EXPECT_EQ(formulaToDebugText(Node::makeError(ErrorCode::Circular)), "#¡CIRCULAR!");
    EXPECT_EQ(formulaToDebugText(Node::makeName("Ventas_Año")), "Ventas_Año");
    EXPECT_EQ(formulaToDebugText(Node::makeEmpty()), "");
}

TEST(DebugPrinter, ArrayConstants) {
    std::vector<std::vector<Value>> rows{{Value(1.0), Value(2.0)}, {Value(3.0), Value(4.0)}};
    EXPECT_EQ(formulaToDebugText(Node::makeArray(std::move(rows))), "{1,2;3,4}");
    // One row with a string, boolean, error, blank and number; the blank shows as two commas in a
    // row.
    std::vector<std::vector<Value>> mixed{
        {Value(std::string("a\"b")), Value(true), Value(ErrorCode::NA), Value(), Value(1.0)}};
    EXPECT_EQ(formulaToDebugText(Node::makeArray(std::move(mixed))), "{\"a\"\"b\",TRUE,#N/A,,1}");
}

TEST(DebugPrinter, References) {
    EXPECT_EQ(formulaToDebugText(cellNode("Ventas 2024", 1, 1, true, true)), "'Ventas 2024'!$A$1");
    EXPECT_EQ(formulaToDebugText(cellNode("Hoja2", 1, 1, false, false)), "Hoja2!A1");
    // An apostrophe forces quoting and is doubled, while the Greek name below needs no quotes.
    EXPECT_EQ(formulaToDebugText(cellNode("Hoja'1", 1, 1, false, false)), "'Hoja''1'!A1");
    EXPECT_EQ(formulaToDebugText(cellNode("Ελλάδα", 2, 2, false, false)), "Ελλάδα!B2");

    RangeRefInfo columns;
    columns.wholeColumns = true;
    columns.firstColumn = 1;
    columns.lastColumn = 3;
    // The row fields are filled in here and must not show in a whole-column range.
    columns.firstRow = 7;
    columns.lastRowAbsolute = true;
    EXPECT_EQ(formulaToDebugText(Node::makeRangeRef(columns)), "A:C");
    // With both flags set the range must still print as columns.
    columns.wholeRows = true;
    columns.firstColumnAbsolute = true;
    EXPECT_EQ(formulaToDebugText(Node::makeRangeRef(columns)), "$A:C");

    RangeRefInfo rows;
    rows.wholeRows = true;
    rows.firstRow = 1;
    rows.lastRow = 3;
    rows.firstRowAbsolute = rows.lastRowAbsolute = true;
    EXPECT_EQ(formulaToDebugText(Node::makeRangeRef(rows)), "$1:$3");

    RangeRefInfo cells;
    cells.sheet = "Mi hoja";
    cells.firstRow = 1;
    cells.firstColumn = 1;
    cells.lastRow = 2;
    cells.lastColumn = 2;
    // lastColumnAbsolute stays unset, so the second corner is B$2: each corner carries its own
    // pair of flags.
    cells.firstRowAbsolute = cells.firstColumnAbsolute = cells.lastRowAbsolute = true;
    EXPECT_EQ(formulaToDebugText(Node::makeRangeRef(cells)), "'Mi hoja'!$A$1:B$2");
}

TEST(DebugPrinter, Helpers) {
    // Column 28 is 1*26+2, hence AB; 16384 is 24*676+6*26+4, hence XFD.
    EXPECT_EQ(cellReferenceText(5, 28, true, false), "AB$5");
    EXPECT_EQ(cellReferenceText(1048576, 16384, false, true), "$XFD1048576");
    EXPECT_EQ(sheetPrefixText(std::nullopt), "");
    EXPECT_EQ(sheetPrefixText(std::string("Hoja1")), "Hoja1!");
    EXPECT_EQ(sheetPrefixText(std::string("")), "''!");
    EXPECT_EQ(quoteStringLiteral("x"), "\"x\"");
}

TEST(DebugPrinter, MalformedNodesThrow) {
    // Changing kind on a number leaves a node without children, so the printer's at(0) must throw
    // instead of reading past the end.
    Node binary = Node::makeNumber(1);
    binary.kind = NodeKind::Binary;
    EXPECT_THROW(formulaToDebugText(binary), std::out_of_range);
    Node unary = Node::makeNumber(1);
    unary.kind = NodeKind::Unary;
    EXPECT_THROW(formulaToDebugText(unary), std::out_of_range);
}

}  // namespace
}  // namespace lumicel::formula
