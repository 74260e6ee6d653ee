/*
 * Checks the evaluator's nesting limit, evaluation order and result forms on trees built by hand,
 * without the parser. The fixture gives each test a new workbook and a context placed at row 1,
 * column 1 of its first sheet, using the small test registry. A test that needs a handler of its
 * own sets up a separate registry and context over the same workbook.
 */
#include "formula/evaluator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "formula/engine_test_registry.h"
#include "formula/function_registry.h"
#include "formula/workbook_context.h"
#include "model/workbook.h"

namespace lumicel::formula {
namespace {

class EvaluatorTest : public ::testing::Test {
protected:
    EvaluatorTest() : context(&book, &book.sheetAt(0), 1, 1) { context.registry = &testing::testRegistry(); }

    // Wraps the number 1 in depth calls, so evaluating it takes depth + 1 nested evaluations.
    static Node nestedCalls(int depth) {
        Node node = Node::makeNumber(1);
        for (int i = 0; i < depth; ++i) {
            std::vector<Node> args;
            args.push_back(std::move(node));
            node = Node::makeCall("SUM", std::move(args));
        }
        return node;
    }

    // Declared before the context, which is constructed from pointers to it.
    model::Workbook book = model::Workbook::createDefault("Libro");
    WorkbookContext context;
};

TEST_F(EvaluatorTest, NestingCountsEveryNodeUpToTheLimit) {
    // 255 calls and the number make 256 evaluations, the last count allowed. One call more turns
    // the innermost number into #VALUE!, which each SUM passes outward.
    EXPECT_EQ(evaluateFormula(nestedCalls(255), context), Value(1.0));
    EXPECT_EQ(evaluateFormula(nestedCalls(256), context), Value(ErrorCode::Value));
    // The count must return to 0 even after the limit was hit, or later evaluations on this thread
    // would start with less room.
    EXPECT_EQ(evaluationDepth, 0);
}

TEST_F(EvaluatorTest, LeftChainsDoNotSpendNesting) {
    Node chain = Node::makeNumber(1);
    // Each step makes the chain so far the left operand, the side the evaluator follows in a loop.
    for (int i = 0; i < 5000; ++i) chain = Node::makeBinary(BinaryOp::Add, std::move(chain), Node::makeNumber(1));
    EXPECT_EQ(evaluateFormula(chain, context), Value(5001.0));
}

// Short and long argument lists and operator chains are kept apart; both
// keep the written order.
TEST_F(EvaluatorTest, ArgumentsAndOperandsKeepTheirOrder) {
    FunctionRegistry registry;
    // Returns its arguments as one row, which makes their order visible.
    registry.registerFunction("LIST", 0, -1, [](const Value* args, std::uint64_t count, FunctionContext&) -> Value {
        return makeArrayValue(1, count, std::vector<Value>(args, args + count));
    });
    WorkbookContext listing(&book, &book.sheetAt(0), 1, 1);
    listing.registry = &registry;
    // Four arguments are the most kept on the stack; five are the first to go to the heap.
    for (const int count : {0, 3, 4, 5, 7}) {
        std::vector<Node> args;
        std::vector<Value> expected;
        for (int i = 0; i < count; ++i) {
            args.push_back(Node::makeNumber(i));
            expected.emplace_back(static_cast<double>(i));
        }
        const Value list = evaluateNode(Node::makeCall("LIST", std::move(args)), listing);
        ASSERT_TRUE(std::holds_alternative<Range>(list)) << count;
        EXPECT_EQ(std::get<Range>(list).cells(), expected) << count;
    }
    // Sixteen operators still fit the fixed array, seventeen need the vector.
    for (const int length : {1, 16, 17, 40}) {
        Node chain = Node::makeNumber(1000);
        for (int i = 1; i <= length; ++i) {
            // Subtraction and division alternate because their order shows in the result: 1000-1
            // is 999, /2 is 499.5, -3 is 496.5.
            chain = Node::makeBinary(i % 2 ? BinaryOp::Subtract : BinaryOp::Divide, std::move(chain), Node::makeNumber(i));
        }
        double expected = 1000;
        for (int i = 1; i <= length; ++i) expected = i % 2 ? expected - i : expected / i;
        EXPECT_EQ(evaluateNode(chain, context), Value(expected)) << length;
    }
}

TEST_F(EvaluatorTest, AChainStopsAtTheFirstErrorWithoutEvaluatingTheRest) {
    std::vector<Node> none;
    // The unregistered function on the right would give #NAME? by itself; the division by zero
    // ends the chain first.
    Node chain = Node::makeBinary(BinaryOp::Add, Node::makeBinary(BinaryOp::Divide, Node::makeNumber(1), Node::makeNumber(0)),
                                  Node::makeCall("NOSUCH", std::move(none)));
    EXPECT_EQ(evaluateFormula(chain, context), Value(ErrorCode::Div0));
}

TEST_F(EvaluatorTest, ResultsAreReducedForStoring) {
    EXPECT_EQ(evaluateFormula(Node::makeUnary(UnaryOp::Minus, Node::makeNumber(0)), context), Value(0.0));
    // -0 equals 0 in a comparison, so the sign bit has to be checked separately.
    EXPECT_FALSE(std::signbit(std::get<double>(evaluateFormula(Node::makeNumber(-0.0), context))));
    const Value single = evaluateFormula(Node::makeArray({{Value(7.0)}}), context);
    EXPECT_EQ(single, Value(7.0));
    EXPECT_TRUE(std::holds_alternative<Range>(evaluateFormula(Node::makeArray({{Value(1.0), Value(2.0)}}), context)));
    // evaluateNode does not reduce its result, so the omitted value comes back as it is.
    EXPECT_EQ(evaluateNode(Node::makeEmpty(), context), Value(Omitted{}));
    EXPECT_EQ(evaluateNode(Node::makeUnary(UnaryOp::Plus, Node::makeString("x")), context), Value(std::string("x")));
}

TEST_F(EvaluatorTest, ReferenceArgumentsArriveAsRangesKeepingSheetAndPosition) {
    // Had the cell arrived as the bare text "5", SUM would convert it as it does the direct
    // argument below and give 5.
    book.sheetAt(0).setCell(5, 2, model::Cell::makeString("5", 0));
    std::vector<Node> args;
    args.push_back(Node::makeCellRef({std::nullopt, 5, 2, false, false}));
    const Node sum = Node::makeCall("SUM", std::move(args));
    EXPECT_EQ(evaluateFormula(sum, context), Value(0.0));  // a text inside a range does not count
    std::vector<Node> direct;
    direct.push_back(Node::makeString("5"));
    EXPECT_EQ(evaluateFormula(Node::makeCall("SUM", std::move(direct)), context), Value(5.0));
    EXPECT_TRUE(takesReferenceArguments("ESFORMULA"));
    EXPECT_FALSE(takesReferenceArguments("IF"));
}

TEST_F(EvaluatorTest, SharedTreesMoveRelativeReferencesOnly) {
    model::Sheet& sheet = book.sheetAt(0);
    sheet.setCell(3, 1, model::Cell::makeNumber(30, 0));
    sheet.setCell(1, 2, model::Cell::makeNumber(2, 0));
    // A1*B$1 moved down two rows reads A3, which holds 30, and still B1, which holds 2, hence 60.
    const Node product = Node::makeBinary(BinaryOp::Multiply, Node::makeCellRef({std::nullopt, 1, 1, false, false}),
                                          Node::makeCellRef({std::nullopt, 1, 2, true, false}));
    EXPECT_EQ(evaluateFormula(product, context, ReferenceShift{2, 0}), Value(60.0));
}

}  // namespace
}  // namespace lumicel::formula
