/*
 * Pins the exact strings that the chart text functions return, from whole chart values and tick
 * labels down to the digit helpers beneath them. The larger tests walk a table and stream the
 * input into the failure message, so a bad row is named and the rows after it still run. Because
 * whole strings are compared, a change of decimal separator, exponent width or digit count fails
 * here even when the number it stands for is the same.
 */
#include "render/chart/chart_value_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace lumicel::render {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct ValueCase {
    double value;
    const char* text;
};

TEST(ChartValueText, WritesElevenSignificantDigitsWithADecimalComma) {
    const ValueCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1234.5, "1234,5"},
        {-0.25, "-0,25"},
        {1.0 / 3, "0,33333333333"},
        {2.0 / 3, "0,66666666667"},
        {0.1 + 0.2, "0,3"},
        {3.14159265358979, "3,1415926536"},
        {0.0001, "0,0001"},
        {0.000123, "0,000123"},
        {0.00009999, "9,999E-05"},
        {-1e-7, "-1E-07"},
        {12345678901, "12345678901"},
        {99999999999.99, "1E+11"},
        {1e11, "1E+11"},
        {123456789012, "1,23457E+11"},
        {1e20, "1E+20"},
        {1e-300, "1E-300"},
        {4.9406564584124654e-324, "4,94066E-324"},
        {1.7976931348623157e308, "1,79769E+308"},
        {kInfinity, ""},
        {-kInfinity, ""},
        {kNaN, ""},
    };
    for (const ValueCase& c : cases) EXPECT_EQ(chartValueText(c.value), c.text) << c.value;
}

// The unit has to fit the rounded number: 999949 is 999.949 thousand and stays "999,9k", while
// 999950 would round to 1000 thousand and becomes "1M". Ties move towards positive infinity, so
// 15050 gives "15,1k" but -15050 gives "-15k".
TEST(ChartValueText, CompactTextsAbbreviateThousandsAndMillions) {
    const ValueCase cases[] = {
        {9999.5, "9999,5"},
        {-9999.5, "-9999,5"},
        {10000, "10k"},
        {12345, "12,3k"},
        {-12345, "-12,3k"},
        {15050, "15,1k"},
        {-15050, "-15k"},
        {98765.4321, "98,8k"},
        {250000, "250k"},
        {999949, "999,9k"},
        {999950, "1M"},
        {1000000, "1M"},
        {1234567, "1,2M"},
        {-2500000, "-2,5M"},
        {1e9, "1000M"},
        {1e12, "1000000M"},
        {1e18, "1E+12M"},
        {kNaN, ""},
        {kInfinity, ""},
    };
    for (const ValueCase& c : cases) EXPECT_EQ(compactValueText(c.value), c.text) << c.value;
}

TEST(ChartValueText, OptionalValueIsEmptyWithoutAFiniteNumber) {
    EXPECT_EQ(optionalValueText(std::nullopt), "");
    EXPECT_EQ(optionalValueText(kNaN), "");
    EXPECT_EQ(optionalValueText(-1234.5), "-1234,5");
}

// In the first row 0.12449 must give 12. Rounding one digit at a time from the right would turn it
// into 0.1245, then 0.125, then 0.13.
TEST(ChartValueText, RoundsHalfUpOnTheDigitStrings) {
    struct Case {
        int decimals;
        double value;
        const char* integerDigits;
        const char* fractionDigits;
    };
    const Case cases[] = {
        {2, 0.12449, "0", "12"},   // only the digit after the cut decides
        {2, 0.125, "0", "13"},
        {0, 999.5, "1000", ""},    // the carry runs through every 9
        {3, 0.9999, "1", "000"},
        {4, 2.5, "2", "5000"},     // short fractions are padded
        {-3, 7.6, "8", ""},        // negative decimals count as none
        {2, -3.14159, "3", "14"},  // only the magnitude matters
        {1, 0, "0", "0"},
        {0, 1.5e-7, "0", ""},
        {0, 1.23456789012346e21, "1234567890123460000000", ""},
    };
    for (const Case& c : cases) {
        const DecimalDigits r = roundDecimalDigits(c.decimals, c.value);
        EXPECT_EQ(r.integerDigits, c.integerDigits) << c.decimals << " " << c.value;
        EXPECT_EQ(r.fractionDigits, c.fractionDigits) << c.decimals << " " << c.value;
    }
}

// 12345 has the exponent 4, so the guesses 2 and 5 lie on either side of it and must lead to the
// same text.
TEST(ChartValueText, ScientificTextCorrectsAnExponentGuessOffByOne) {
    EXPECT_EQ(scientificValueText(2, 12345), "1,2345E+04");
    EXPECT_EQ(scientificValueText(5, 12345), "1,2345E+04");
    EXPECT_EQ(scientificValueText(7, 99999999.9), "1E+08");  // mantissa rounds up to 10
    EXPECT_EQ(scientificValueText(0, 5), "5E+00");
}

// The helper reads and writes a decimal point, not the comma of the finished texts. Input without
// an exponent comes back unchanged, its trailing zero included.
TEST(ChartValueText, ExpandsExponentsIntoPlainDigits) {
    EXPECT_EQ(expandExponent("1.5e-7"), "0.00000015");
    EXPECT_EQ(expandExponent("1.25e+1"), "12.5");
    EXPECT_EQ(expandExponent("1.23456789012346e+21"), "1234567890123460000000");
    EXPECT_EQ(expandExponent("12.50"), "12.50");
    EXPECT_EQ(expandExponent("3E2"), "300");
}

// The helper does not look for a decimal point, so "100" shrinks to "1"; a caller must not pass it
// whole integer digits whose value matters.
TEST(ChartValueText, TrimsOnlyTrailingZeros) {
    EXPECT_EQ(trimTrailingZeros("2.50"), "2.5");
    EXPECT_EQ(trimTrailingZeros("000"), "");
    EXPECT_EQ(trimTrailingZeros("100"), "1");
    EXPECT_EQ(trimTrailingZeros("10."), "10.");
}

// The ellipsis takes one of the units: "Trece letras!" has 13, so a limit of 12 keeps 11 and adds
// the mark. The accented letter counts once although UTF-8 stores it in two bytes.
TEST(ChartValueText, TruncatesLabelsInUtf16Units) {
    struct Case {
        const char* text;
        std::uint64_t maxUnits;
        const char* result;
    };
    const Case cases[] = {
        {"Categoría larga", 12, "Categoría l\xE2\x80\xA6"},
        {"Doce letras!", 12, "Doce letras!"},
        {"Trece letras!", 12, "Trece letra\xE2\x80\xA6"},
        {"", 12, ""},
        {"abc", 1, "\xE2\x80\xA6"},
        // U+1F600 counts as two units; a cut between them leaves U+FFFD.
        {"a\xF0\x9F\x98\x80", 3, "a\xF0\x9F\x98\x80"},
        {"a\xF0\x9F\x98\x80z", 3, "a\xEF\xBF\xBD\xE2\x80\xA6"},
    };
    for (const Case& c : cases) EXPECT_EQ(truncateLabel(c.text, c.maxUnits), c.result) << c.text;
}

}  // namespace
}  // namespace lumicel::render
