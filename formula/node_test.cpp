/*
 * Checks formula trees from two sides: nodes built by hand through the factories and the in-place
 * editors, and whole trees parsed from Spanish formula texts. The hand-built cases pin down
 * heights, the defaults read from fields a kind does not use, and how children survive growing and
 * moving. The parsed ones come through one helper and go on to collectReferences, whose order and
 * count are checked. Nodes cannot be copied, so the tests move them from owner to owner.
 */
#include "formula/node.h"

#include <gtest/gtest.h>

#include "formula/parser.h"

namespace lumicel::formula {
namespace {

// The first alternative of the result is the tree. When parsing fails, the text is reported and a
// blank node comes back, so the calling test runs on instead of throwing from std::get.
Node parsed(std::string_view text) {
    auto result = parseFormula(text, FormulaLocale::Spanish);
    EXPECT_EQ(result.index(), 0u) << text;
    return result.index() == 0 ? std::get<0>(std::move(result)) : Node();
}

TEST(NodeMaking, LeavesKeepDefaults) {
    const Node number = Node::makeNumber(2.5);
    EXPECT_EQ(number.kind, NodeKind::Number);
    EXPECT_EQ(number.number, 2.5);
    EXPECT_EQ(number.height, 1);
    EXPECT_EQ(number.errorCode, ErrorCode::Value);
    EXPECT_EQ(number.binaryOp, BinaryOp::Add);
    EXPECT_EQ(number.unaryOp, UnaryOp::Plus);
    // A number carries no payload, so cell() and range() hand out defaults: row 1, column 1 and no
    // sheet.
    EXPECT_EQ(number.cell().row, 1);
    EXPECT_EQ(number.cell().column, 1);
    EXPECT_FALSE(number.cell().sheet);
    EXPECT_EQ(number.range().lastRow, 1);
    EXPECT_TRUE(number.children.empty());
    EXPECT_TRUE(number.arrayRows().empty());
    EXPECT_EQ(Node::makeEmpty().kind, NodeKind::Empty);
}

TEST(NodeMaking, HeightsOfInnerNodes) {
    EXPECT_EQ(Node::makeBinary(BinaryOp::Add, Node::makeNumber(1), Node::makeNumber(2)).height, 2);
    Node tall = Node::makeNumber(1);
    // Each round moves the tree into the by-value operand before the result is assigned back to
    // the same variable. One leaf under four minus signs gives 1 + 4 = 5.
    for (int i = 0; i < 4; ++i) tall = Node::makeUnary(UnaryOp::Minus, std::move(tall));
    EXPECT_EQ(tall.height, 5);
    EXPECT_EQ(Node::makeUnary(UnaryOp::Minus, std::move(tall)).height, 6);
    const Node pi = Node::makeCall("PI", {});
    EXPECT_EQ(pi.kind, NodeKind::Call);
    EXPECT_EQ(pi.height, 1);
    EXPECT_EQ(Node::makePercent(Node::makeNumber(5)).kind, NodeKind::Percent);

    Node negative = Node::makeNumber(1);
    // A negative child height counts as 0, so the call gets 1 + 0 = 1 and not 1 - 3 = -2.
    negative.height = -3;
    std::vector<Node> arguments;
    arguments.push_back(std::move(negative));
    EXPECT_EQ(Node::makeCall("F", std::move(arguments)).height, 1);
}

// Growing past the room reserved moves the children already there, which
// keep their own children and texts; a moved list leaves its source empty.
TEST(NodeChildrenTest, GrowingAndMovingKeepEveryChild) {
    NodeChildren list;
    for (int i = 0; i < 9; ++i) {
        // Children 0, 3 and 6 own a subtree and a text, so a move that lost either would show in
        // them.
        if (i % 3 == 0) {
            list.push_back(Node::makeBinary(BinaryOp::Add, Node::makeNumber(i), Node::makeString("t" + std::to_string(i))));
        } else {
            // The returned reference is used at once, because the next growth may move the
            // children elsewhere.
            list.emplace_back() = Node::makeNumber(i);
        }
    }
    const NodeChildren moved = std::move(list);
    // The moved-from list is read on purpose: its block pointer is now null, which size() reports
    // as 0.
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(moved.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const Node& child = moved[static_cast<std::size_t>(i)];
        if (i % 3 == 0) {
            ASSERT_EQ(child.children.size(), 2u);
            EXPECT_EQ(child.children[0].number, i);
            EXPECT_EQ(child.children.back().text(), "t" + std::to_string(i));
        } else {
            EXPECT_EQ(child.number, i);
        }
    }
    EXPECT_EQ(moved.rbegin()->number, 8);
    EXPECT_EQ(std::distance(moved.rbegin(), moved.rend()), 9);
    // Index 9 is one past the last child; at() checks the range, while operator[] does not.
    EXPECT_THROW(static_cast<void>(moved.at(9)), std::out_of_range);
}

TEST(NodeMaking, BecomeBinaryMovesTheContentDown) {
    Node node = Node::makeNumber(1);
    // The number moves down to child 0 and a blank child 1 waits for the right operand, while the
    // node's own number goes back to 0.
    node.becomeBinary(BinaryOp::Subtract);
    EXPECT_EQ(node.kind, NodeKind::Binary);
    EXPECT_EQ(node.binaryOp, BinaryOp::Subtract);
    ASSERT_EQ(node.children.size(), 2u);
    EXPECT_EQ(node.children[0].kind, NodeKind::Number);
    EXPECT_EQ(node.children[0].number, 1);
    EXPECT_EQ(node.children[1].kind, NodeKind::Empty);
    EXPECT_EQ(node.number, 0);
    // Still 1 although the node now has children, since setting the height is left to the caller.
    EXPECT_EQ(node.height, 1);

    node.wrapIn(NodeKind::Unary, UnaryOp::Minus);
    EXPECT_EQ(node.kind, NodeKind::Unary);
    ASSERT_EQ(node.children.size(), 1u);
    EXPECT_EQ(node.children[0].kind, NodeKind::Binary);
}

TEST(NodeTexts, OperatorsAndKinds) {
    EXPECT_EQ(binaryOpFromText("<>"), BinaryOp::NotEqual);
    EXPECT_EQ(binaryOpFromText("<"), BinaryOp::Less);
    EXPECT_EQ(binaryOpFromText("^"), BinaryOp::Power);
    EXPECT_FALSE(binaryOpFromText("=>"));
    EXPECT_FALSE(binaryOpFromText(""));
    EXPECT_EQ(binaryOpText(BinaryOp::GreaterEqual), ">=");
    // The operators are numbered 0 to 11, so 12 lies just past Power; such a value yields a plus
    // sign.
    EXPECT_EQ(binaryOpText(static_cast<BinaryOp>(12)), "+");
    EXPECT_EQ(nodeKindName(NodeKind::ArrayLit), "ArrayLit");
    EXPECT_EQ(nodeKindName(NodeKind::Empty), "Empty");
    EXPECT_EQ(nodeKindName(static_cast<NodeKind>(40)), "Empty");
}

TEST(NodeTexts, LiteralValues) {
    EXPECT_EQ(literalValue(Node::makeNumber(3)), Value(3.0));
    EXPECT_EQ(literalValue(Node::makeString("x")), Value(std::string("x")));
    EXPECT_EQ(literalValue(Node::makeBoolean(true)), Value(true));
    EXPECT_EQ(literalValue(Node::makeError(ErrorCode::NA)), Value(ErrorCode::NA));
    // A name keeps its text where a string literal does, yet it is no literal, so its value is
    // blank.
    EXPECT_EQ(literalValue(Node::makeName("x")), Value());
    EXPECT_EQ(literalTypeLetter(Node::makeString("x")), 's');
    EXPECT_EQ(literalTypeLetter(Node::makeBoolean(false)), 'b');
    EXPECT_EQ(literalTypeLetter(Node::makeError(ErrorCode::NA)), 'e');
    EXPECT_EQ(literalTypeLetter(Node::makeNumber(1)), 'n');
    EXPECT_EQ(literalTypeLetter(Node::makeName("x")), 'n');
}

TEST(CollectReferences, WrittenOrder) {
    // The product binds tighter than the sum, so the last three references sit deeper in the tree
    // than A1; the order must still be that of the text.
    const auto refs = collectReferences(parsed("A1+SUMA(B1:C2;Hoja2!D4)*'Mi hoja'!A:A"));
    ASSERT_EQ(refs.size(), 4u);
    EXPECT_FALSE(refs[0].sheet);
    EXPECT_EQ(refs[0].firstRow, 1);
    EXPECT_EQ(refs[0].lastColumn, 1);
    EXPECT_FALSE(refs[1].sheet);
    EXPECT_EQ(refs[1].firstRow, 1);
    EXPECT_EQ(refs[1].lastRow, 2);
    EXPECT_EQ(refs[1].firstColumn, 2);
    EXPECT_EQ(refs[1].lastColumn, 3);
    EXPECT_EQ(refs[2].sheet, "Hoja2");
    EXPECT_EQ(refs[2].firstRow, 4);
    EXPECT_EQ(refs[2].lastColumn, 4);
    EXPECT_EQ(refs[3].sheet, "Mi hoja");
    // A whole column has no rows in its text, so it spans all 1048576 of them.
    EXPECT_EQ(refs[3].lastRow, 1048576);
    EXPECT_EQ(refs[3].firstColumn, 1);
    EXPECT_EQ(refs[3].lastColumn, 1);
}

TEST(CollectReferences, WholeRowsLiteralsAndRepeats) {
    const auto rows = collectReferences(parsed("1:3"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].firstRow, 1);
    EXPECT_EQ(rows[0].lastRow, 3);
    EXPECT_EQ(rows[0].lastColumn, 16384);
    EXPECT_TRUE(collectReferences(parsed("Total")).empty());
    EXPECT_TRUE(collectReferences(parsed("{1;2}")).empty());
    EXPECT_TRUE(collectReferences(parsed("\"A1\"")).empty());
    // Repeats are kept, one entry for each place a reference is written.
    EXPECT_EQ(collectReferences(parsed("A1+A1")).size(), 2u);
    EXPECT_EQ(collectReferences(parsed("-A1%")).size(), 1u);
}

}  // namespace
}  // namespace lumicel::formula
