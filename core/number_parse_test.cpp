/*
 * Checks stringToNumber with tables of texts in three groups: those that read as a number, those
 * that read as a zero whose sign matters, and those that must give NaN. Each group needs its own
 * comparison, since == neither tells -0.0 from 0.0 nor holds for NaN.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace lumicel::core {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The text is a std::string so that long inputs, such as 256 hex digits, can be built in the
// table.
struct ParseCase {
    std::string text;
    double expected;
};

// Covers the ends of the range too: "4.9e-324" rounds to the smallest subnormal, while "1e-400"
// falls to zero.
TEST(StringToNumber, ReadsNumbers) {
    const ParseCase cases[] = {
        {"", 0},
        {"   ", 0},
        {" 12 ", 12},
        {"\xC2\xA0" "12" "\xE3\x80\x80", 12},  // U+00A0 before, U+3000 after
        {"\xEF\xBB\xBF" "7\t\n", 7},           // U+FEFF is trimmed like a space
        {"0x1F", 31},
        {"0X1f", 31},
        {"0o17", 15},
        {"0b101", 5},
        {"0x000", 0},
        {"0x20000000000001", 9007199254740992.0},  // 2^53 + 1 rounds once, to even
        {"0b" + std::string(60, '1'), 1152921504606846976.0},
        {"Infinity", kInf},
        {"+Infinity", kInf},
        {"-Infinity", -kInf},
        {"5.", 5},
        {".5", 0.5},
        {"+.5", 0.5},
        {"-2.5e3", -2500},
        {"1E-2", 0.01},
        {"00012", 12},
        {"0e5", 0},
        {"1e400", kInf},
        {"-1e400", -kInf},
        {"0.000123e400", kInf},
        {"1e999999999999", kInf},
        {"1e-400", 0},
        {"123e-330", 0},
        {"0.0e-999", 0},
        {"4.9e-324", 5e-324},
        {"0x" + std::string(256, 'f'), kInf},
    };
    for (const auto& c : cases) EXPECT_EQ(stringToNumber(c.text), c.expected) << c.text;
}

TEST(StringToNumber, KeepsTheSignOfZero) {
    const ParseCase cases[] = {{"-0", -0.0}, {"-1e-400", -0.0}, {"-0.000", -0.0}, {"0", 0.0}, {"1e-400", 0.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(stringToNumber(c.text), 0.0) << c.text;
        // Equality holds for both zeros, so the sign bit is compared on its own.
        EXPECT_EQ(std::signbit(stringToNumber(c.text)), std::signbit(c.expected)) << c.text;
    }
}

// Prefixes take no sign, and "Infinity" matches in that exact case alone.
TEST(StringToNumber, GivesNaNForAnythingElse) {
    const std::string cases[] = {
        "12\xE2\x80\x8B",           // zero-width space is not white space
        "\xEF\xBC\x91\xEF\xBC\x92",  // full-width digits
        "1\xFF",                     // invalid UTF-8
        "0x", "0b102", "0x1g", "+0b1", "-0x10", "0o8",
        "infinity", "inf", "INFINITY", "-inf", "NaN",
        ".", "+", "-", "1e", "1e+", ".e1", "1_000", "12abc", "--5", "+-5", "1 2", "1.2.3", "e5",
    };
    for (const auto& text : cases) EXPECT_TRUE(std::isnan(stringToNumber(text))) << text;
}

}  // namespace
}  // namespace lumicel::core
