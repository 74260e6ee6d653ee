/*
 * Checks section analysis and the digit-string routines without going through a renderer. Section
 * codes are tokenized with esES, where ',' is the decimal point and '.' the group mark, and
 * expected indexes are token positions. Rounding is tested twice: against a table of edge values,
 * and against a second implementation run over many generated numbers. The remaining tests pass
 * digit strings and patterns in directly.
 */
#include "model/numfmt/number_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/number_text.h"
#include "model/numfmt/format_parser.h"

namespace lumicel::model::numfmt {
namespace {

NumberLayout layoutOf(std::string_view code) { return buildNumberLayout(tokenizeSection(code, esES())); }

std::string text(const std::vector<char>& pattern) { return std::string(pattern.begin(), pattern.end()); }

TEST(NumberLayout, FixedAndScientificSections) {
    // The position of a separator changes its meaning: in "#.##0." the inner dot sets grouping,
    // while the final one adds a thousands step. "0%E+0%" expects two percents because signs on
    // both sides of the exponent count.
    const struct {
        std::string_view code;
        int exponentIndex;
        int decimalIndex;
        std::string_view integer;
        std::string_view decimals;
        std::string_view exponent;
        bool grouping;
        int thousands;
        int percents;
    } cases[] = {
        {"#.##0,00", -1, 5, "###0", "00", "", true, 0, 0}, {"#.##0.", -1, -1, "###0", "", "", true, 1, 0},
        {"0..", -1, -1, "0", "", "", false, 2, 0},         {"0,", -1, -1, "0", "", "", false, 1, 0},
        {"0%%", -1, -1, "0", "", "", false, 0, 2},         {"0,00E+00", 4, 1, "0", "00", "00", false, 0, 0},
        {"E+0", 0, -1, "", "", "0", false, 0, 0},          {"0,0,0", -1, 1, "0", "00", "", false, 0, 0},
        {"0%E+0%", 2, -1, "0", "", "0", false, 0, 2},
    };
    for (const auto& c : cases) {
        const NumberLayout layout = layoutOf(c.code);
        EXPECT_EQ(layout.exponentIndex, c.exponentIndex) << c.code;
        EXPECT_EQ(layout.decimalIndex, c.decimalIndex) << c.code;
        EXPECT_EQ(text(layout.integerPattern), c.integer) << c.code;
        EXPECT_EQ(text(layout.decimalPattern), c.decimals) << c.code;
        EXPECT_EQ(text(layout.exponentPattern), c.exponent) << c.code;
        EXPECT_EQ(layout.grouping, c.grouping) << c.code;
        EXPECT_EQ(layout.thousandsScale, c.thousands) << c.code;
        EXPECT_EQ(layout.percentCount, c.percents) << c.code;
        EXPECT_FALSE(layout.fraction) << c.code;
    }
}

TEST(NumberLayout, FractionSections) {
    const struct {
        std::string_view code;
        FractionLayout fraction;
    } cases[] = {
        {"# ?\?/??", {4, 2, 2, "", 2, 6}}, {"# ?/8", {3, 1, 0, "8", 2, 4}},     {"# ?/10", {3, 1, 0, "10", 2, 5}},
        {"0/100", {1, 1, 0, "100", 0, 4}}, {"# ?\?/16", {4, 2, 0, "16", 2, 6}},
    };
    for (const auto& c : cases) {
        const NumberLayout layout = layoutOf(c.code);
        ASSERT_TRUE(layout.fraction) << c.code;
        EXPECT_EQ(layout.fraction->slashIndex, c.fraction.slashIndex) << c.code;
        EXPECT_EQ(layout.fraction->numeratorWidth, c.fraction.numeratorWidth) << c.code;
        EXPECT_EQ(layout.fraction->denominatorWidth, c.fraction.denominatorWidth) << c.code;
        EXPECT_EQ(layout.fraction->fixedDenominator, c.fraction.fixedDenominator) << c.code;
        EXPECT_EQ(layout.fraction->numeratorStart, c.fraction.numeratorStart) << c.code;
        EXPECT_EQ(layout.fraction->fractionEnd, c.fraction.fractionEnd) << c.code;
    }
    // With no decimal point the whole section counts as integer, so the fraction's own
    // placeholders land in integerPattern too: one '#' plus two '?' on each side of the slash.
    EXPECT_EQ(text(layoutOf("# ?\?/??").integerPattern), "#????");
    // Reasons in order: a decimal point, a slash at token 0, no digit directly before the slash, a
    // denominator that is not digits, an empty denominator, and an exponent.
    for (std::string_view none : {"0,0 ?/?", "/0", "0 /0", "0/x", "0/", "0,00E+00/0"}) {
        EXPECT_FALSE(layoutOf(none).fraction) << none;
    }
}

TEST(NumberLayout, RoundDigitsRoundsTheFifteenDigitText) {
    // 12345678901234567 loses its last two digits to the 15-digit limit and is filled up with
    // zeros. A negative count of decimals acts as 0, the sign is dropped, and infinity yields zero
    // digits.
    const struct {
        double value;
        int decimals;
        std::string_view integer;
        std::string_view fraction;
    } cases[] = {
        {1.005, 2, "1", "01"},
        {2.675, 2, "2", "68"},
        {12345678901234567.0, 0, "12345678901234600", ""},
        {0.1, 18, "0", "100000000000000000"},
        {0, 3, "0", "000"},
        {2.5, -3, "3", ""},
        {9.999, 2, "10", "00"},
        {0.96, 0, "1", ""},
        {-1.25, 1, "1", "3"},
        {1e21, 0, "1000000000000000000000", ""},
        {1.5e-7, 8, "0", "00000015"},
        {std::numeric_limits<double>::infinity(), 1, "0", "0"},
    };
    for (const auto& c : cases) {
        const RoundedDigits digits = roundDigits(c.value, c.decimals);
        EXPECT_EQ(digits.integer, c.integer) << c.value;
        EXPECT_EQ(digits.decimals, c.fraction) << c.value;
    }
}

// The rounding as defined: from the 15-digit text, half away from zero.
RoundedDigits roundFromPrecisionText(double value, int decimals) {
    // Takes the 15-digit conversion for each value, while roundDigits skips it for short numerals;
    // agreement of the two is what justifies that shortcut.
    const std::string text = expandExponent(core::numberToPrecision(std::fabs(value), 15));
    const std::size_t point = text.find('.');
    std::string digits = text.substr(0, point);
    digits += point == std::string::npos ? std::string() : text.substr(point + 1);
    const std::size_t integerLength = point == std::string::npos ? text.size() : point;
    // Makes sure the digit that decides the rounding exists: 0.1 at 18 places needs 1 + 18 + 1 =
    // 20 digits, more than the text supplies.
    digits.resize(std::max(digits.size(), integerLength + decimals + 1), '0');
    std::string kept = digits.substr(0, integerLength + decimals);
    if (digits[integerLength + decimals] > '4') {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        // The kept digits were all nines and are now zeros, so the numeral gains a leading 1 and
        // is one longer than before.
        if (i == 0) {
            kept.insert(0, 1, '1');
        } else {
            ++kept[i - 1];
        }
    }
    // Split by counting from the right, since a carry may have lengthened the integer part beyond
    // integerLength.
    std::string integer = kept.substr(0, kept.size() - decimals);
    // For an integer of zeros find_first_not_of returns npos, and the minimum then leaves one zero
    // standing.
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
    return {integer, kept.substr(kept.size() - decimals)};
}

TEST(NumberLayout, RoundDigitsAgreesWithTheFifteenDigitTextEverywhere) {
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<int> exponent(-320, 300);
    std::uniform_real_distribution<double> mantissa(1, 10);
    std::uniform_int_distribution<int> cents(0, 9999999);
    for (int i = 0; i < 20000; ++i) {
        // Four kinds of value: long random mantissas, reaching down to subnormals at exponent
        // -320; amounts with up to two decimals; four-decimal numbers ending in 5, which are ties
        // at three places; and large multiples of 1e9.
        const double values[] = {mantissa(random) * std::pow(10.0, exponent(random)), cents(random) / 100.0,
                                 cents(random) / 1000.0 + 0.0005, static_cast<double>(cents(random)) * 1e9};
        for (double value : values) {
            // Runs from 0 to 18 places, so both cutting digits off and padding with zeros are
            // covered.
            const int decimals = i % 19;
            const RoundedDigits expected = roundFromPrecisionText(value, decimals);
            const RoundedDigits actual = roundDigits(value, decimals);
            ASSERT_EQ(actual.integer, expected.integer) << value << " " << decimals;
            ASSERT_EQ(actual.decimals, expected.decimals) << value << " " << decimals;
        }
    }
}

TEST(NumberLayout, ExpandExponent) {
    // Text that is not a complete numeral with an exponent must come back as it was: ".5e3" lacks
    // a leading digit, "1e+" lacks exponent digits and "12e1x" has a trailing character.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"1.5e-7", "0.00000015"},
        {"1.25E+3", "1250"},
        {"1.25e2", "125"},
        {"12e1x", "12e1x"},
        {".5e3", ".5e3"},
        {"1.", "1."},
        {"12.5", "12.5"},
        {"1e+", "1e+"},
        {"1.00000000000000e+21", "1000000000000000000000"},
        {"5e0", "5"},
        {"123e-1", "12.3"},
    };
    for (const auto& [input, output] : cases) EXPECT_EQ(expandExponent(input), output) << input;
}

TEST(NumberLayout, DigitPatterns) {
    const std::vector<char> hash{'#'};
    const std::vector<char> zeros{'0', '0', '0'};
    const std::vector<char> grouped{'#', '#', '#', '0'};
    const std::vector<char> spaced{'?', '?', '0'};
    // A lone '#' shows nothing for zero, whereas '0' placeholders force digits. "12345" is longer
    // than its three-place pattern and still appears in full.
    EXPECT_EQ(applyIntegerPattern("0", hash, false, esES()), "");
    EXPECT_EQ(applyIntegerPattern("0", zeros, false, esES()), "000");
    EXPECT_EQ(applyIntegerPattern("1234567", grouped, true, esES()), "1.234.567");
    EXPECT_EQ(applyIntegerPattern("1234567", grouped, true, enUS()), "1,234,567");
    EXPECT_EQ(applyIntegerPattern("5", spaced, false, esES()), "  5");
    EXPECT_EQ(applyIntegerPattern("12345", spaced, false, esES()), "12345");
    EXPECT_EQ(insertGroupMarks("123", '.'), "123");
    EXPECT_EQ(insertGroupMarks("1234", '.'), "1.234");
    EXPECT_EQ(insertGroupMarks("123456", '.'), "123.456");

    EXPECT_EQ(applyDecimalPattern("500", {'0', '#', '#'}), "5");
    EXPECT_EQ(applyDecimalPattern("500", {'0', '?', '?'}), "5  ");
    EXPECT_EQ(applyDecimalPattern("000", {'0', '#', '#'}), "0");
    EXPECT_EQ(applyDecimalPattern("050", {'#', '0', '#'}), "05");
    // The second zero has no placeholder, so trimming stops there at once and the first zero stays
    // as well, even though it falls under '#'.
    EXPECT_EQ(applyDecimalPattern("00", {'#'}), "00");

    EXPECT_EQ(stripTrailingZeros("1200"), "12");
    // Unlike roundDigits, which keeps one digit for zero, this leaves nothing.
    EXPECT_EQ(stripTrailingZeros("000"), "");
    EXPECT_TRUE(isAllDigits("0123"));
    EXPECT_FALSE(isAllDigits(""));
    EXPECT_FALSE(isAllDigits("1a"));
}

}  // namespace
}  // namespace lumicel::model::numfmt
