/*
 * Pins how operands are turned into numbers, text and ranks before an operator gives its result.
 * parseSpanishNumber answers with an optional, while applyBinaryOperator takes whole Values and
 * reports failure as an ErrorCode Value, so errors are compared like ordinary results. Further
 * tests cover the ordering of mixed types, the text form of numbers and the cap on text length.
 * The tables are looped over with EXPECT checks, so one failing row does not hide the later ones.
 */
#include "formula/operators.h"

#include <gtest/gtest.h>

#include "formula/text_result.h"

namespace lumicel::formula {
namespace {

// A dot only groups thousands: "0.123" reads 123, while "12.34" and "1.2345" fail because the
// group after the dot is not three digits long. Grouping is optional, as "1234,5" shows.
TEST(ParseSpanishNumberTest, ReadsTheSpanishConventionOnly) {
    const std::vector<std::pair<std::string, std::optional<double>>> cases = {
        {" 7 ", 7}, {"+5", 5}, {"-1.234.567,89", -1234567.89}, {",5", 0.5}, {"1,5E+3", 1500},
        {"0.123", 123}, {"1.", std::nullopt}, {"1 000", std::nullopt}, {"1e999", std::nullopt},
        {"1.2345", std::nullopt}, {"12.34", std::nullopt}, {"E5", std::nullopt}, {"   ", std::nullopt},
        {"5,", std::nullopt}, {"1234,5", 1234.5},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parseSpanishNumber(text), expected) << text;
}

struct OperatorCase {
    BinaryOp op;
    Value left;
    Value right;
    Value expected;
};

TEST(ApplyBinaryOperatorTest, CoercesOperandsAndReportsErrors) {
    // A range of a single cell is not unwrapped to its content: adding 1 to it gives
    // ErrorCode::Value.
    const Range oneCell = makeArrayValue(1, 1, {Value(1.0)});
    // With an error on both sides the left one wins. Across types, numbers rank below texts and
    // texts below booleans, so 1 < true holds and so does "z" < false.
    const std::vector<OperatorCase> cases = {
        {BinaryOp::Divide, 1.0, 0.0, ErrorCode::Div0},
        {BinaryOp::Power, 0.0, 0.0, ErrorCode::Num},
        {BinaryOp::Power, 0.0, -1.0, ErrorCode::Div0},
        {BinaryOp::Power, -8.0, 1.0 / 3, ErrorCode::Num},
        {BinaryOp::Multiply, 1e308, 10.0, ErrorCode::Num},
        {BinaryOp::Add, std::string("2"), std::string("3"), 5.0},
        {BinaryOp::Add, std::string("1.234,5"), 0.0, 1234.5},
        {BinaryOp::Add, std::string("50%"), 0.0, 0.5},
        {BinaryOp::Add, std::string("verdadero"), 1.0, 2.0},
        {BinaryOp::Add, std::string(""), 1.0, 1.0},
        {BinaryOp::Add, std::string(" "), 1.0, ErrorCode::Value},
        {BinaryOp::Add, std::string("1.23"), 0.0, ErrorCode::Value},
        {BinaryOp::Add, oneCell, 1.0, ErrorCode::Value},
        {BinaryOp::Add, ErrorCode::NA, ErrorCode::Div0, ErrorCode::NA},
        {BinaryOp::Equal, std::string("a"), std::string("A"), true},
        {BinaryOp::Less, std::string("a"), std::string("B"), true},
        {BinaryOp::Less, std::string("z"), false, true},
        {BinaryOp::Equal, 1.0, true, false},
        {BinaryOp::Less, 1.0, true, true},
        {BinaryOp::Equal, Blank{}, std::string(""), true},
        {BinaryOp::Equal, Blank{}, false, true},
        {BinaryOp::Concat, 1.5, std::string(""), std::string("1,5")},
        {BinaryOp::Concat, 1e21, std::string(""), std::string("1E+21")},
        {BinaryOp::Concat, 1e-7, std::string(""), std::string("1E-7")},
        {BinaryOp::Concat, Blank{}, std::string("x"), std::string("x")},
        {BinaryOp::Concat, std::string("a"), ErrorCode::Div0, ErrorCode::Div0},
    };
    for (const OperatorCase& c : cases) {
        EXPECT_EQ(applyBinaryOperator(c.op, c.left, c.right), c.expected) << static_cast<int>(c.op);
    }
}

TEST(CompareValuesTest, ErrorsFalseAndRangesRankEqual) {
    EXPECT_EQ(compareValues(ErrorCode::NA, false), 0);
    EXPECT_EQ(compareValues(ErrorCode::NA, ErrorCode::Div0), 0);
    EXPECT_EQ(compareValues(false, true), -1);
    EXPECT_EQ(compareValues(Blank{}, Omitted{}), 0);
}

TEST(NumberToOperandTextTest, RoundsToFifteenDigits) {
    // The double sum is 0.30000000000000004; fifteen significant digits drop the tail.
    EXPECT_EQ(numberToOperandText(0.1 + 0.2), "0,3");
    EXPECT_EQ(numberToOperandText(123456789012345678.0), "123456789012346000");
    EXPECT_EQ(numberToOperandText(1234.5), "1234,5");
}

TEST(TextResultTest, TextsBeyondTheCapGiveValue) {
    EXPECT_EQ(textResult(std::string(kMaxTextResultUnits, 'a')), Value(std::string(kMaxTextResultUnits, 'a')));
    // A text exactly at the cap passes; one unit more turns the whole result into an error.
    EXPECT_EQ(applyBinaryOperator(BinaryOp::Concat, std::string(kMaxTextResultUnits, 'a'), std::string("b")),
              Value(ErrorCode::Value));
    // Four-byte characters take two units each; two-byte ones one.
    EXPECT_EQ(utf16UnitCount("\xF0\x9F\x98\x80\xC3\xB1" "a"), 4u);
}

}  // namespace
}  // namespace lumicel::formula
