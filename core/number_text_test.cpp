/*
 * Checks the conversions from double to text: shortest, significant digits, fixed precision and
 * fixed decimals. Tables pin the layouts, clamps and half-way cases. Random tests then compare the
 * results with std::to_chars, with stringToNumber or with referenceSignificant, a slower and
 * simpler route to the same text. Because std::to_chars rounds exact ties to even and the code
 * under test rounds them away from zero, isExactTie filters ties where the two would disagree. The
 * generators have fixed seeds, so a failure repeats.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>

namespace lumicel::core {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The expected text is compared character by character, so it fixes the layout as well as the
// value.
struct ToStringCase {
    double value;
    const char* expected;
};

// The pairs 1e20 and 1e21, and 1e-6 and 1e-7, sit on either side of the switches between plain and
// scientific notation. Negative zero loses its sign.
TEST(NumberToString, WritesShortestTextInEcmaLayout) {
    const ToStringCase cases[] = {
        {0.1 + 0.2, "0.30000000000000004"},
        {123.456, "123.456"},
        {9007199254740992.0, "9007199254740992"},
        {1e20, "100000000000000000000"},
        {1.2345678901234568e20, "123456789012345680000"},
        {1e21, "1e+21"},
        {-1e21, "-1e+21"},
        {1e-6, "0.000001"},
        {1.234e-6, "0.000001234"},
        {1e-7, "1e-7"},
        {1.23e-18, "1.23e-18"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {-0.0, "0"},
        {0.0, "0"},
        {-2.5, "-2.5"},
        {100, "100"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberToString(c.value), c.expected) << c.expected;
}

TEST(NumberToString, ReadsBackToTheSameDouble) {
    std::mt19937_64 random(20240115);
    for (int i = 0; i < 20000; ++i) {
        // Random bits, not a random range, spread the values over the whole span of exponents,
        // subnormals included.
        const std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        // NaN would fail the equality below even when its text is right, and infinities and zeros
        // are covered by the table above.
        if (!std::isfinite(value) || value == 0) continue;
        const std::string text = numberToString(value);
        EXPECT_EQ(stringToNumber(text), value) << text;
    }
}

// Used for numberToPrecision and numberToSignificant alike. `digits` may lie outside 1 to 100, as
// some rows test the clamp.
struct PrecisionCase {
    double value;
    int digits;
    const char* expected;
};

// Trailing zeros are kept here. The layout is chosen after rounding: 99.99 to 3 digits carries to
// 100 with exponent 2 and stays plain, while 9996 to 2 digits carries to exponent 4, which is not
// below 2, and becomes "1.0e+4". Digit counts of 0 and -7 act as 1.
TEST(NumberToPrecision, RoundsToSignificantDigits) {
    const PrecisionCase cases[] = {
        {123.456, 15, "123.456000000000"},
        {0.1 + 0.2, 15, "0.300000000000000"},
        {1.0 / 3.0, 15, "0.333333333333333"},
        {0.0, 15, "0.00000000000000"},
        {-0.0, 15, "0.00000000000000"},
        {0.0, 1, "0"},
        {1e21, 15, "1.00000000000000e+21"},
        {1e-7, 15, "1.00000000000000e-7"},
        {1e14, 15, "100000000000000"},
        {1e15, 15, "1.00000000000000e+15"},
        {123456789012345678.0, 15, "1.23456789012346e+17"},
        {99.99, 3, "100"},
        {9996, 2, "1.0e+4"},
        {123, 1, "1e+2"},
        {0.000001234, 2, "0.0000012"},
        {0.0000001234, 2, "1.2e-7"},
        {0.5, 0, "0.5"},
        {0.5, -7, "0.5"},
        {5e-324, 15, "4.94065645841247e-324"},
        {kNaN, 15, "NaN"},
        {kInf, 15, "Infinity"},
        {-kInf, 15, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberToPrecision(c.value, c.digits), c.expected) << c.expected;
}

TEST(NumberToPrecision, ClampsDigitsToOneHundred) {
    const std::string text = numberToPrecision(0.1, 250);
    EXPECT_EQ(text.size(), 102u);  // "0." and 100 significant digits
    // The digits past the seventeenth come from the exact binary value of the double, not from
    // padding zeros.
    EXPECT_EQ(text.substr(0, 22), "0.10000000000000000555");
    EXPECT_EQ(text, numberToPrecision(0.1, 100));
}

// Exact half-way values round away from zero, unlike std::to_chars and
// printf, which round them to even.
TEST(NumberToPrecision, ExactTiesRoundAwayFromZero) {
    // Rounding to even would give 2 for 2.5 and 1000000000000002 for 1000000000000002.5. The large
    // values are true ties, since doubles of that size still hold eighths exactly.
    const PrecisionCase cases[] = {
        {2.5, 1, "3"},
        {-2.5, 1, "-3"},
        {0.5, 1, "0.5"},
        {1.25, 2, "1.3"},
        {-1.25, 2, "-1.3"},
        {0.125, 2, "0.13"},
        {4.5, 1, "5"},
        {1000000000000000.5, 16, "1000000000000001"},
        {1000000000000002.5, 16, "1000000000000003"},
        // Not ties: the doubles lie above and below the half-way point.
        {1.35, 2, "1.4"},
        {1.45, 2, "1.4"},
        {0.15, 1, "0.1"},
        {0.25, 1, "0.3"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberToPrecision(c.value, c.digits), c.expected) << c.expected;
}

// True when the exact decimal value of `value` ends in a "5" right after its
// first `digits` significant digits.
bool isExactTie(double value, int digits) {
    // Room for a sign, a digit, a point, 780 decimals and an exponent.
    char buffer[1024];
    // No double has more than 767 significant digits, so 780 decimals show the exact value with
    // zeros after it.
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 780).ptr;
    std::string significant;
    for (const char* p = buffer; p != end && *p != 'e'; ++p) {
        if (*p != '.') significant += *p;
    }
    // Without its trailing zeros the text ends at the last nonzero digit. 0.125 leaves "125", a
    // tie for 2 digits. Zero leaves an empty string, which the length test below rejects before
    // back() is reached.
    significant.erase(significant.find_last_not_of('0') + 1);
    return significant.size() == static_cast<std::size_t>(digits) + 1 && significant.back() == '5';
}

// The expected value comes from std::to_chars, which is correct except for its choice on ties, so
// those are skipped.
TEST(NumberToPrecision, AgreesWithCorrectRoundingAwayFromTies) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_int_distribution<int> digits(1, 17);
    for (int i = 0; i < 20000; ++i) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        const int p = digits(random);
        if (isExactTie(value, p)) continue;
        char buffer[64];
        // One digit stands before the point, so p - 1 decimals make p significant digits.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, p - 1).ptr;
        double expected = 0;
        std::from_chars(buffer, end, expected);
        const std::string text = numberToPrecision(value, p);
        // Compared as doubles because the layouts differ: std::to_chars writes "1e+02" where
        // numberToPrecision writes "1e+2" or plain digits.
        EXPECT_EQ(stringToNumber(text), expected) << text << " vs " << std::string(buffer, end);
    }
}

// What a text of 15 digits shows: the sums and products that miss their
// decimal by one unit in the last place read as they were meant.
TEST(NumberToSignificant, ShortestUpToTheDigitsThenRounded) {
    // 0.1 + 0.2 has the 17 shortest digits 30000000000000004. Rounded to 15 they end in zeros,
    // which are dropped, leaving "0.3"; with 17 allowed the full text stays. The last row clamps 0
    // digits to 1, and the tie 2.5 goes up to 3.
    const PrecisionCase cases[] = {
        {0.1 + 0.2, 15, "0.3"},
        {7 * 0.8, 15, "5.6"},
        {1.0 / 3.0, 15, "0.333333333333333"},
        {-2.0 / 3.0, 15, "-0.666666666666667"},
        {123456789012.0, 15, "123456789012"},
        {1234567.125, 15, "1234567.125"},
        {123456789012345678.0, 15, "123456789012346000"},
        {0.1 + 0.2, 17, "0.30000000000000004"},
        {1e21, 15, "1e+21"},
        {-1.5e-7, 15, "-1.5e-7"},
        {1.0 / 3.0 * 1e-9, 15, "3.33333333333333e-10"},
        {0.99999999999999989, 15, "1"},
        {1000000000000002.5, 16, "1000000000000003"},
        {0.0, 15, "0"},
        {-0.0, 15, "0"},
        {kNaN, 15, "NaN"},
        {-kInf, 15, "-Infinity"},
        {2.5, 0, "3"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberToSignificant(c.value, c.digits), c.expected) << c.expected;
}

// The hard cases of a 15-digit or shorter text: signs, subnormals, 15 to 17
// digits, carries into a new power of ten, exponents at both ends, integers
// past 2^53, and the few-decimal values most sheets hold.
TEST(NumberToSignificant, HardCases) {
    // In plain notation, places past the rounded digits are filled with zeros: 1234567890123456 to
    // 15 digits becomes 1234567890123460. The rows ending in a 5 show why the shortest text can't
    // simply be rounded: 0.006014618952238965 would give ...897, but the double lies below that
    // half-way point, so ...896 is right.
    const PrecisionCase cases[] = {
        {-1234.5, 15, "-1234.5"},
        {5e-324, 15, "5e-324"},
        {2.2250738585072014e-308, 15, "2.2250738585072e-308"},
        {2.225073858507201e-308, 15, "2.2250738585072e-308"},
        {1.7976931348623157e+308, 15, "1.79769313486232e+308"},
        {123456789012345.0, 15, "123456789012345"},
        {1234567890123456.0, 15, "1234567890123460"},
        {1.2345678901234568e+16, 15, "12345678901234600"},
        {0.123456789012345, 15, "0.123456789012345"},
        {0.1234567890123456, 15, "0.123456789012346"},
        {0.12345678901234568, 15, "0.123456789012346"},
        {9.999999999999998, 15, "10"},
        {999999999999999.9, 15, "1000000000000000"},
        {9999999999999998.0, 15, "10000000000000000"},
        {9007199254740994.0, 15, "9007199254740990"},
        {9007199254740994.0, 17, "9007199254740994"},
        {18014398509481988.0, 17, "18014398509481988"},
        {1.152921504606847e+18, 15, "1152921504606850000"},
        {1e+22, 15, "1e+22"},
        {1e+23, 15, "1e+23"},
        {1e+20, 15, "100000000000000000000"},
        {1e-07, 15, "1e-7"},
        {9.99999999999999e-07, 15, "9.99999999999999e-7"},
        {1e-06, 15, "0.000001"},
        {1e-300, 15, "1e-300"},
        {1.2345e-300, 3, "1.23e-300"},
        {1000000000000000.0, 15, "1000000000000000"},
        {999999999999999.0, 15, "999999999999999"},
        {100000000000000.0, 15, "100000000000000"},
        {1.0000000000000002, 15, "1"},
        {1.0000000000000002, 17, "1.0000000000000002"},
        {-0.30000000000000004, 15, "-0.3"},
        // Shortest texts ending in a 5 past the 15th digit of values just below it.
        {0.006014618952238965, 15, "0.00601461895223896"},
        {5942265530934.975, 15, "5942265530934.97"},
        {-5.291998667598975e-07, 15, "-5.29199866759897e-7"},
        {6.716404851968895e-08, 15, "6.71640485196889e-8"},
        {846.66, 15, "846.66"},
        {247224.72, 15, "247224.72"},
        {0.760962444912576, 15, "0.760962444912576"},
        {44197.0, 15, "44197"},
        {1200.0, 2, "1200"},
        {1250.0, 2, "1300"},
        {-1250.0, 2, "-1300"},
        {0.125, 2, "0.13"},
        {0.15, 1, "0.1"},
        {0.25, 1, "0.3"},
        {123456789.0, 4, "123500000"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberToSignificant(c.value, c.digits), c.expected) << c.expected;
}

// Digits and the exponent of the first one, from std::to_chars's scientific text.
std::pair<std::string, int> scientificParts(const char* first, const char* last) {
    const char* e = std::find(first, last, 'e');
    std::string digits;
    for (const char* p = first; p != e; ++p) {
        if (*p != '.') digits += *p;
    }
    // Keeps at least one digit. If none is nonzero, npos + 1 wraps to 0 and the maximum with 1
    // applies.
    digits.erase(std::max<std::size_t>(1, digits.find_last_not_of('0') + 1));
    // std::stoi accepts the sign and the leading zero, so "-07" gives -7.
    return {digits, std::stoi(std::string(e + 1, last))};
}

// numberToSignificant the long way: the shortest digits when they are few
// enough, else the exact expansion rounded half-up, laid out as JavaScript
// lays numbers out.
std::string referenceSignificant(double x, int p) {
    // `p` is not clamped here, so callers must pass at least 1; the random test draws 1 to 17.
    if (std::isnan(x)) return "NaN";
    if (x == 0) return "0";
    if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
    const double magnitude = std::fabs(x);
    char buffer[1024];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific).ptr;
    auto [digits, e] = scientificParts(buffer, end);
    // More digits than allowed: start again from the exact expansion, so that the rounding looks
    // at the double itself and not at its shortest text, which may lie on the other side of a
    // half-way point.
    if (digits.size() > static_cast<std::size_t>(p)) {
        end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 780).ptr;
        std::tie(digits, e) = scientificParts(buffer, end);
        // Half-up on the first dropped digit is enough, because the digits are exact. It must be
        // read before resize cuts it off.
        const bool up = digits.size() > static_cast<std::size_t>(p) && digits[p] >= '5';
        digits.resize(p);
        // Does nothing unless `up` is set. For 9996 and p = 2, "99" turns to "00", a 1 goes in
        // front and the exponent rises from 3 to 4; the zeros are then trimmed to "1", and the
        // layout below writes "10000".
        for (std::size_t i = digits.size(); up && i-- > 0;) {
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                ++e;
            }
        }
        digits.erase(std::max<std::size_t>(1, digits.find_last_not_of('0') + 1));
    }
    const std::string sign = x < 0 ? "-" : "";
    const int k = static_cast<int>(digits.size());
    // `n` is the number of digits before the decimal point, zero or negative when the value is
    // below 1.
    const int n = e + 1;
    // Digits "12" with exponent 3 have n = 4, so two zeros follow: "1200".
    if (k <= n && n <= 21) return sign + digits + std::string(n - k, '0');
    // Digits "1234" with exponent 1 split after n = 2: "12.34".
    if (0 <= e && e <= 20) return sign + digits.substr(0, n) + "." + digits.substr(n);
    // Digits "12" with exponent -3 have n = -2, so two zeros follow the point: "0.0012".
    if (-6 <= e && e <= -1) return sign + "0." + std::string(-n, '0') + digits;
    // The point appears only when a second digit follows it, as in "1e+21" and "1.5e-7".
    return sign + digits.substr(0, 1) + (k > 1 ? "." + digits.substr(1) : "") + (e < 0 ? "e-" : "e+") +
           std::to_string(std::abs(e));
}

// Random doubles of every kind, and values of a few decimals, whose digits
// are found without the shortest-digits search, next to their neighbours.
TEST(NumberToSignificant, AgreesWithTheLongWay) {
    std::mt19937_64 random(31);
    std::uniform_int_distribution<int> digits(1, 17);
    // 10^22 is the largest power of ten that a double holds exactly.
    std::uniform_int_distribution<int> decimals(0, 22);
    std::uniform_int_distribution<std::int64_t> mantissa(-999999999999999, 999999999999999);
    std::uniform_int_distribution<int> length(1, 16);
    const auto check = [](double value, int p) {
        // Hexadecimal output names the failing double exactly, which rounded decimal output would
        // not.
        EXPECT_EQ(numberToSignificant(value, p), referenceSignificant(value, p)) << std::hexfloat << value << " " << p;
    };
    for (int i = 0; i < 25000; ++i) {
        const std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        // NaN and infinities are not skipped here, as both routes write the same words for them.
        check(value, digits(random));
        // 15 digits is the largest count for which the code tries to round the shortest digits
        // before turning to a longer expansion, so it is tested on each value.
        check(value, 15);
        // m / 10^d with m of 1 to 16 digits.
        const std::int64_t scale = static_cast<std::int64_t>(std::pow(10.0, length(random)));
        // The remainder keeps the sign and limits the length of the integer: 123456 % 1000 is 456.
        // It can be zero, which both routes write as "0".
        const double decimal = static_cast<double>(mantissa(random) % scale) / std::pow(10.0, decimals(random));
        // A decimal with few digits has a short text, but the doubles right beside it usually need
        // 16 or 17 digits and must not be taken for it. Beside zero these are the smallest
        // subnormals.
        for (const double v : {decimal, std::nextafter(decimal, kInf), std::nextafter(decimal, -kInf)}) {
            check(v, 15);
            check(v, digits(random));
        }
    }
}

// The last 0 is the whole text of the second number, not a padded digit of the first. Zero takes a
// separate path through appendSignificant, and that path must append too.
TEST(NumberToSignificant, AppendsToWhatIsThere) {
    std::string text = "x=";
    appendSignificant(text, -0.30000000000000004, 15);
    appendSignificant(text, 0.0, 15);
    EXPECT_EQ(text, "x=-0.30");
}

// `decimals` counts digits after the point and may be out of range, as in the row with -1.
struct FixedCase {
    double value;
    int decimals;
    const char* expected;
};

// The double for 1.005 lies just below the half-way point and that for 0.005 just above, so one
// rounds down and the other up. A negative value that rounds to nothing keeps its sign, "-0.00",
// but -0.0 itself has none, since it is not less than zero. From 1e21 on the decimals are ignored.
TEST(NumberToFixed, RoundsAtTheDecimalPlace) {
    const FixedCase cases[] = {
        {1.005, 2, "1.00"},
        {0.005, 2, "0.01"},
        {0.004, 2, "0.00"},
        {0.0049, 1, "0.0"},
        {9.996, 2, "10.00"},
        {99.5, 0, "100"},
        {123.456, 1, "123.5"},
        {1234.5678, -1, "1235"},
        {0.1, 20, "0.10000000000000000555"},
        {1e20, 2, "100000000000000000000.00"},
        {1e21, 2, "1e+21"},
        {-1e21, 2, "-1e+21"},
        {kInf, 2, "Infinity"},
        {-kInf, 0, "-Infinity"},
        {-0.0001, 2, "-0.00"},
        {0.000001, 2, "0.00"},
        {0.0, 2, "0.00"},
        {-0.0, 0, "0"},
        {kNaN, 2, "NaN"},
        {42, 0, "42"},
        {0.07, 3, "0.070"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberToFixed(c.value, c.decimals), c.expected) << c.expected;
}

// Rounding to even would turn 0.5 into 0 and 2.5 into 2. 4503599627370495.5 lies just below 2^52,
// where a half is the finest fraction a double can hold.
TEST(NumberToFixed, ExactTiesRoundAwayFromZero) {
    const FixedCase cases[] = {
        {0.5, 0, "1"},
        {1.5, 0, "2"},
        {2.5, 0, "3"},
        {-1.5, 0, "-2"},
        {-2.5, 0, "-3"},
        {-0.5, 0, "-1"},
        {0.125, 2, "0.13"},
        {0.375, 2, "0.38"},
        {-0.625, 2, "-0.63"},
        {1.25, 1, "1.3"},
        {2.0 / 1024.0, 3, "0.002"},  // 0.001953125 is below the tie of 0.0025
        {4503599627370495.5, 0, "4503599627370496"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberToFixed(c.value, c.decimals), c.expected) << c.expected;
}

TEST(NumberToFixed, ClampsDecimalsToOneHundred) {
    const std::string text = numberToFixed(1.0, 500);
    // A count of 500 acts as 100, and the zeros are kept rather than trimmed.
    EXPECT_EQ(text, "1." + std::string(100, '0'));
}

TEST(NumberToFixed, AgreesWithCorrectRoundingAwayFromTies) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> values(-1e6, 1e6);
    // With values up to a million and at most 12 decimals, the text fits easily in the 64
    // characters below.
    std::uniform_int_distribution<int> decimals(0, 12);
    for (int i = 0; i < 20000; ++i) {
        const double value = values(random);
        const int f = decimals(random);
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, f).ptr;
        // Texts can be compared directly here, as both sides write plain notation with exactly f
        // decimals and keep the minus sign: -0.3 with no decimals is "-0" in both.
        EXPECT_EQ(numberToFixed(value, f), std::string(buffer, end));
    }
}

}  // namespace
}  // namespace lumicel::core
