/*
 * Pins down the conversion rules with tables of spellings and single calls, in both directions
 * between text and number. The later tests cover rounding, the collecting of numbers from mixed
 * arguments, and the choice between an argument and its default. Expected doubles are compared
 * exactly, so a result that is off in its last bit fails.
 */
#include "formula/argument_conversion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "formula/error_signal.h"

namespace lumicel::formula {
namespace {

TEST(ParseNumberTest, AcceptsADecimalPointWhereItCannotGroup) {
    // "0.500" is 500 because a point before exactly three digits groups them, even after a zero.
    // "1,234.5" fits no form: groups are split by points, and a decimal form takes a single mark.
    const std::vector<std::pair<std::string, std::optional<double>>> cases = {
        {"0.500", 500}, {"0.5", 0.5}, {"1.234,5", 1234.5}, {"1,234.5", std::nullopt}, {"%", std::nullopt},
        {"+,5", 0.5}, {"1.2345", 1.2345}, {"12.345.678,9", 12345678.9}, {".5", 0.5}, {"1.234e5", 123400},
        {"-5 %", -0.05}, {" 42 ", 42}, {"5,", std::nullopt}, {"--5", std::nullopt}, {"1e", std::nullopt},
        {"0x10", std::nullopt}, {"1 234", std::nullopt}, {"1e400", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parseNumber(text), expected) << text;
    // Negative zero equals zero in a comparison, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(*parseNumber("-0")));
}

TEST(ConversionTest, NumbersTextsAndBooleans) {
    EXPECT_EQ(toNumber(std::string("1.234")), (Converted<double>(1234.0)));
    EXPECT_EQ(toNumber(std::string("abc")), (Converted<double>(ErrorCode::Value)));
    EXPECT_EQ(toNumber(Value(makeArrayValue(1, 1, {Value(std::string("7"))}))), (Converted<double>(7.0)));
    EXPECT_EQ(toNumber(Value(makeArrayValue(2, 1, {Value(1.0), Value(2.0)}))), (Converted<double>(ErrorCode::Value)));
    EXPECT_EQ(toText(1e21), (Converted<std::string>(std::string("1E+21"))));
    EXPECT_EQ(toText(-0.0), (Converted<std::string>(std::string("0"))));
    EXPECT_EQ(toText(true), (Converted<std::string>(std::string("VERDADERO"))));
    EXPECT_EQ(toBoolean(std::string(" falso ")), (Converted<bool>(false)));
    EXPECT_EQ(toBoolean(std::string("Yes")), (Converted<bool>(ErrorCode::Value)));
    EXPECT_EQ(toBoolean(std::string("")), (Converted<bool>(ErrorCode::Value)));
    EXPECT_EQ(toBoolean(2.0), (Converted<bool>(true)));
    EXPECT_THROW(toNumberOrThrow(ErrorCode::NA), ErrorSignal);
}

TEST(NumberToTextTest, PadsExponentsToTwoDigits) {
    const std::vector<std::pair<double, std::string>> cases = {
        {1.0 / 3, "0,333333333333333"}, {2.0 / 3, "0,666666666666667"}, {-0.000001, "-0,000001"},
        {1234567890123456.0, "1234567890123460"}, {1.5e-7, "1,5E-07"}, {1e100, "1E+100"},
    };
    for (const auto& [x, text] : cases) EXPECT_EQ(numberToText(x), text);
}

TEST(RoundToDigitsTest, RoundsHalfAwayFromZeroAfterNormalising) {
    EXPECT_EQ(roundToDigits(1.005, 2), 1.01);
    EXPECT_EQ(roundToDigits(-0.5, 0), -1);
    // 10 to the power 400 overflows, which leaves 5 as it is; 10 to the power -400 underflows to
    // 0, which gives 0.
    EXPECT_EQ(roundToDigits(5, 400), 5);
    EXPECT_EQ(roundToDigits(5, -400), 0);
    EXPECT_EQ(roundToDigits(1234.5, -2), 1200);
    EXPECT_EQ(normalizeTo15Digits(0.1 + 0.2), 0.3);
}

TEST(CollectNumbersTest, TextsAndBooleansCountOnlyAsDirectArguments) {
    // Of this range only the number 1 counts; as direct arguments the text "3" and false then add
    // 3 and 0.
    const Value mixed = makeArrayValue(1, 4, {Value(1.0), Value(std::string("2")), Value(true), Value()});
    const std::vector<Value> args = {mixed, std::string("3"), false};
    EXPECT_EQ(collectNumbers(args.data(), args.size()),
              (Converted<std::vector<double>>(std::vector<double>{1, 3, 0})));
    const std::vector<Value> bad = {1.0, std::string("x")};
    EXPECT_EQ(collectNumbers(bad.data(), bad.size()), (Converted<std::vector<double>>(ErrorCode::Value)));
    // The range comes before the direct Num error, and its first cell before its second, so Div0
    // is the one reported.
    const std::vector<Value> errors = {1.0, makeArrayValue(1, 2, {Value(ErrorCode::Div0), Value(ErrorCode::NA)}),
                                       ErrorCode::Num};
    EXPECT_EQ(firstError(errors.data(), errors.size()), ErrorCode::Div0);
    // The 9.0 becomes a temporary Value that lives until the comparison is done, so the returned
    // reference is still valid there.
    EXPECT_EQ(argOrDefault(args.data(), 2, 3, 9.0), Value(9.0));
    const std::vector<Value> blanks = {Omitted{}, Blank{}};
    // An omitted argument gives way to the default, while a blank one is kept.
    EXPECT_EQ(argOrDefault(blanks.data(), 2, 0, 9.0), Value(9.0));
    EXPECT_EQ(argOrDefault(blanks.data(), 2, 1, 9.0), Value(Blank{}));
}

}  // namespace
}  // namespace lumicel::formula
