/*
 * Checks the ISO text functions in both directions with tables of literal cases, then with a round
 * trip over many serials. The tables fix the edges of the accepted form, the shift to UTC and the
 * behaviour around the end of February 1900, where serials and calendar dates part.
 */
#include "core/iso_date_time.h"

#include <gtest/gtest.h>

#include <limits>

namespace lumicel::core {
namespace {

TEST(FormatIsoDateTime, WritesDateWithOrWithoutTime) {
    const DateTime dateTime{2024, 1, 5, 9, 3, 7};
    EXPECT_EQ(formatIsoDateTime(dateTime, true), "2024-01-05T09:03:07");
    EXPECT_EQ(formatIsoDateTime(dateTime, false), "2024-01-05");
    // Years are padded to four digits, which the fixed positions of the parser depend on.
    EXPECT_EQ(formatIsoDateTime(DateTime{33, 12, 31}, false), "0033-12-31");
}

TEST(SerialToIsoText, WritesTheTimeOnlyForPartDays) {
    // The third case lies within the whole-day tolerance; the last counts as a part day and rounds
    // up to the next midnight, time included.
    const std::pair<double, const char*> cases[] = {
        {45306, "2024-01-15"},
        {45306.5, "2024-01-15T12:00:00"},
        {45306 + 1e-10, "2024-01-15"},
        {1, "1900-01-01"},
        {60, "1900-03-01"},
        {45306.99999999, "2024-01-16T00:00:00"},
    };
    for (const auto& [serial, expected] : cases) {
        const auto text = serialToIsoText(serial);
        ASSERT_TRUE(text.has_value()) << serial;
        EXPECT_EQ(*text, expected);
    }
}

TEST(SerialToIsoText, RefusesSerialsOutsideTheCalendar) {
    // Just below 1, zero, negative, above 1e11 and not finite: one case for each way out of the
    // range.
    const double cases[] = {0.5, 0, -3, 1e12, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
    for (double serial : cases) EXPECT_FALSE(serialToIsoText(serial).has_value()) << serial;
}

TEST(ParseIsoDateTime, ReadsDatesTimesAndZones) {
    // Offsets may cross midnight: 00:30 at +01:30 is 23:00 the day before, and 22:00 at -03:00 is
    // 01:00 the day after. Fractions of a second leave the serial unchanged.
    const std::pair<const char*, double> cases[] = {
        {"  2024-01-15\t", 45306},
        {"2024-01-15T10:30:00Z", 45306.4375},
        {"2024-01-15t10:30", 45306.4375},
        {"2024-01-15 10:30:00,999", 45306.4375},
        {"2024-01-15T10:30:00.5z", 45306.4375},
        {"2024-01-15T10:30:00+02:00", 45306.354166666664},
        {"2024-01-15T10:30:00+0200", 45306.354166666664},
        {"2024-01-15T10:30+02", 45306.354166666664},
        {"2024-01-15T00:30:00+01:30", 45305.958333333336},
        {"2024-01-15T22:00-03:00", 45307.041666666664},
        {"2024-01-15Z", 45306},
        {"2024-01-15+02:00", 45305.916666666664},
        {"2024-02-29", 45351},
        {"2000-02-29", 36585},
        {"1900-03-01", 61},
        {"1900-02-28T23:59:59", 59.99998842592593},
    };
    for (const auto& [text, serial] : cases) {
        const auto parsed = parseIsoDateTime(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_DOUBLE_EQ(*parsed, serial) << text;
    }
}

TEST(ParseIsoDateTime, RefusesOtherText) {
    // Spaces and tabs are trimmed, but a no-break space or a line feed is not, so both make the
    // text invalid.
    const char* cases[] = {
        "", "   ", "2023-02-29", "1900-02-29", "2024-13-01", "2024-00-10", "2024-01-00", "2024-01-32",
        "2024-1-15", "2024-01", "2024", "2024/01/15", "24-01-15", "2024-01-15T", "2024-01-15T24:00",
        "2024-01-15T10:60", "2024-01-15T10:30:60", "2024-01-15T10:30:00.", "2024-01-15T10:30:",
        "2024-01-15T10:3", "2024-01-15T10:30:00+5", "2024-01-15T10:30:00+05:", "2024-01-15T10:30:00+05:0",
        "2024-01-15T10:30:00Zx", "2024-01-15T10:30:00+24:00", "2024-01-15T10:30:00+02:60",
        "2024-01-15T10:30:00 Z", "2024-01-15x", "2024-01-15T10.30", "\u00A02024-01-15",
        "2024-01-15\n",
    };
    for (const char* text : cases) EXPECT_FALSE(parseIsoDateTime(text).has_value()) << text;
}

TEST(ParseIsoDateTime, ReadsWhatSerialToIsoTextWrites) {
    // Steps of 123.25 days land on quarter days, whose times are whole seconds, so the text loses
    // nothing.
    for (double serial = 1; serial < 60000; serial += 123.25) {
        const auto text = serialToIsoText(serial);
        ASSERT_TRUE(text.has_value());
        const auto parsed = parseIsoDateTime(*text);
        ASSERT_TRUE(parsed.has_value()) << *text;
        // Serials from 60 up to 61 are written as 1 March 1900, which reads back as 61, hence the
        // extra day.
        EXPECT_DOUBLE_EQ(*parsed, serial < 60 || serial >= 61 ? serial : serial + 1) << *text;
    }
}

}  // namespace
}  // namespace lumicel::core
