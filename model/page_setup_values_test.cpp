/*
 * Checks how Json values turn into text, numbers and truth values, with the results JavaScript
 * gives for the same values. The loops parse JSON literals and stream the literal into the failure
 * message, so a failing row names itself. A null pointer behaves like JavaScript's undefined, NaN
 * and falsy, whereas a JSON null converts to 0.
 */
#include "model/page_setup_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>

namespace lumicel::layout {
namespace {

using core::Json;

Json parsed(std::string_view text) { return std::get<Json>(Json::parse(text)); }

TEST(PageSetupValues, TextOfEveryType) {
    const struct {
        const char* json;
        const char* text;
    } cases[] = {
        {"null", "null"},      {"true", "true"},       {"false", "false"},    {"1.5", "1.5"},
        {"1e21", "1e+21"},     {"\"A1:F30\"", "A1:F30"}, {"[1,null,2]", "1,,2"}, {"[]", ""},
        {"[[1,2],\"x\"]", "1,2,x"}, {"{}", "[object Object]"}, {"{\"a\":1}", "[object Object]"},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonToText(parsed(c.json)), c.text) << c.json;
}

TEST(PageSetupValues, NumberOfEveryType) {
    const struct {
        const char* json;
        double number;
    } cases[] = {
        {"null", 0},   {"false", 0},    {"true", 1},   {"42", 42},     {"\"150\"", 150},
        {"\"\"", 0},   {"[]", 0},       {"[120]", 120}, {"[\"7\"]", 7}, {"[null]", 0},
    };
    for (const auto& c : cases) {
        const Json value = parsed(c.json);
        EXPECT_EQ(jsonToNumber(&value), c.number) << c.json;
    }

    // Array results match a conversion by way of text: [120] reads as "120" and gives 120, but
    // [1,2] reads as "1,2" and [true] as "true", which are not numbers.
    for (const char* notNumber : {"\"abc\"", "[1,2]", "{}", "[true]"}) {
        const Json value = parsed(notNumber);
        EXPECT_TRUE(std::isnan(jsonToNumber(&value))) << notNumber;
    }
    EXPECT_TRUE(std::isnan(jsonToNumber(nullptr)));
}

TEST(PageSetupValues, Truthiness) {
    for (const char* falsy : {"null", "false", "0", "-0", "\"\""}) {
        const Json value = parsed(falsy);
        EXPECT_FALSE(jsonTruthy(&value)) << falsy;
    }
    for (const char* truthy : {"true", "0.1", "\"no\"", "\"0\"", "[]", "{}"}) {
        const Json value = parsed(truthy);
        EXPECT_TRUE(jsonTruthy(&value)) << truthy;
    }
    // JSON has no literal for NaN, so this value is built directly instead of parsed.
    const Json nan(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(jsonTruthy(&nan));
    EXPECT_FALSE(jsonTruthy(nullptr));
}

}  // namespace
}  // namespace lumicel::layout
