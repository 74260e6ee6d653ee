/*
 * Pins the General text of numbers at the points where its form changes, then its shortened
 * versions for a limited width. The expected strings fix the rounding, the dropped zeros, the
 * exponent padding and the locale's decimal mark together, so a change to any of these shows up in
 * several rows.
 */
#include "model/numfmt/general_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace lumicel::model::numfmt {
namespace {

// The rows sit close to the limits: 0.0001 stays plain while 0.00009999 turns scientific, and
// 99999999999 stays plain while half a unit more gives "1E+11". 0.000099999999999 rounds up across
// a power of ten, so its exponent changes from -05 to -04. The value 1e-320 is subnormal and
// stored with few significant bits, hence "9,99989E-321".
TEST(GeneralNumber, SpanishForm) {
    const struct {
        double value;
        std::string_view text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1, "-1"},
        {1.5, "1,5"},
        {-0.5, "-0,5"},
        {0.1, "0,1"},
        {123.456, "123,456"},
        {-1234.5678, "-1234,5678"},
        {3.14159265358979, "3,1415926536"},
        {1234567.891234567, "1234567,8912"},
        {0.1234567890123456, "0,12345678901"},
        {1.0 / 3, "0,33333333333"},
        {2.0 / 3, "0,66666666667"},
        {0.0001, "0,0001"},
        {0.00012345678912345, "0,00012345678912"},
        {0.00009999, "9,999E-05"},
        {0.00001, "1E-05"},
        {2.5e-5, "2,5E-05"},
        {0.000099999999999, "1E-04"},
        {12345678901, "12345678901"},
        {99999999999, "99999999999"},
        {99999999999.5, "1E+11"},
        {99999999999.9, "1E+11"},
        {100000000000, "1E+11"},
        {123456789012, "1,23457E+11"},
        {1e21, "1E+21"},
        {1e100, "1E+100"},
        {1e308, "1E+308"},
        {1.23456789e-7, "1,23457E-07"},
        {-2.5e-300, "-2,5E-300"},
        {1e-320, "9,99989E-321"},
        {1234567890, "1234567890"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatGeneral(c.value, esES()), c.text) << c.value;
}

// The error text is the same in both locales and carries no sign, even for negative infinity.
TEST(GeneralNumber, NonFiniteAndEnglish) {
    EXPECT_EQ(formatGeneral(std::numeric_limits<double>::infinity(), esES()), "#\xC2\xA1NUM!");
    EXPECT_EQ(formatGeneral(-std::numeric_limits<double>::infinity(), esES()), "#\xC2\xA1NUM!");
    EXPECT_EQ(formatGeneral(std::nan(""), enUS()), "#\xC2\xA1NUM!");
    EXPECT_EQ(formatGeneral(1.5, enUS()), "1.5");
    EXPECT_EQ(formatGeneral(2.5e-5, enUS()), "2.5E-05");
    // The guess of 2 is wrong on purpose. 123.45 is divided once to 12.345, and the two-digit
    // integer part then triggers the second correction, ending at exponent 4.
    EXPECT_EQ(generalScientific(2, esES(), 12345), "1,2345E+04");
}

// A cell holding `room` characters of the value.
TEST(GeneralNumber, ShortensToTheLongestFormThatFits) {
    const struct {
        double value;
        std::size_t room;
        std::optional<std::string> text;
    } cases[] = {
        {1.5, 3, "1,5"},
        {98765.4321, 9, "98765,432"},
        {98765.4321, 8, "98765,43"},
        {98765.4321, 7, "98765,4"},
        {98765.4321, 6, "98765"},
        {98765.4321, 5, "98765"},
        {98765.4321, 4, std::nullopt},
        {-1234.5678, 6, "-1235"},
        {-1234.5678, 5, "-1235"},
        {-1234.5678, 4, std::nullopt},
        {99999.96, 5, "1E+05"},
        {12345678901, 10, "1,2346E+10"},
        {123456789012, 8, "1,23E+11"},
        {123456789012, 5, "1E+11"},
        {0.000123456789, 7, "0,00012"},
        {0.000123456789, 6, "0,0001"},
        {0.000123456789, 5, "1E-04"},
        {-0.4, 2, std::nullopt},
        {2.5e-5, 5, "3E-05"},
        {0, 0, std::nullopt},
        {std::numeric_limits<double>::infinity(), 3, std::nullopt},
    };
    for (const auto& c : cases) {
        // Counts bytes, which equals characters for these numbers because their digits, signs and
        // separators are ASCII.
        const auto fits = [&](std::string_view text) { return text.size() <= c.room; };
        EXPECT_EQ(longestFittingGeneral(c.value, esES(), fits), c.text) << c.value << " in " << c.room;
    }
    const auto eight = [](std::string_view text) { return text.size() <= 8; };
    // Repeats one case with a point as the separator, since the number of decimals is found by
    // searching for the locale's mark.
    EXPECT_EQ(longestFittingGeneral(98765.4321, enUS(), eight), "98765.43");
}

}  // namespace
}  // namespace lumicel::model::numfmt
