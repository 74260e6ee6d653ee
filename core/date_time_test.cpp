/*
 * Checks the calendar arithmetic by known day counts and round trips, then the conversions to and
 * from serials around the places where they change course: the phantom leap day, the epoch,
 * midnight and the limits of usable serials. The two serial readers get separate tables because
 * they disagree on serial 60 and on the weekday. Expected records that leave out trailing fields
 * have them at 0, and the comparison covers those too.
 */
#include "core/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumicel::core {
namespace {

TEST(CivilDays, CountsFromTheUnixEpoch) {
    struct Case {
        std::int64_t year;
        int month, day;
        std::int64_t days;
    };
    // The table holds days before the epoch, a leap day in a century year and years at or below 0,
    // where the era is found by rounding down.
    const Case cases[] = {
        {1970, 1, 1, 0},      {1899, 12, 31, -25568}, {2000, 3, 1, 11017},  {2024, 1, 15, 19737},
        {1969, 12, 31, -1},   {1600, 2, 29, -135081}, {0, 3, 1, -719468},   {-1, 12, 31, -719529},
        {9999, 12, 31, 2932896},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(daysFromCivil(c.year, c.month, c.day), c.days) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(civilFromDays(c.days), (DateTime{static_cast<std::int32_t>(c.year), c.month, c.day}));
    }
}

TEST(CivilDays, RoundTripOverFourHundredYears) {
    const std::int64_t start = daysFromCivil(1899, 1, 1);
    // The Gregorian calendar repeats after 146097 days, which is 400 years. Starting in 1899 the
    // loop meets 1900, 2100 and 2200, which have no leap day, and 2000, which has one.
    for (std::int64_t days = start; days < start + 146097 + 366; ++days) {
        const DateTime date = civilFromDays(days);
        ASSERT_EQ(daysFromCivil(date.year, date.month, date.day), days);
        ASSERT_GE(date.day, 1);
        ASSERT_LE(date.day, 31);
    }
}

TEST(CivilDays, DaysBeyondTheMonthSpillOver) {
    // The day is simply added to the start of its month, so January 32 is the day after January
    // 31.
    EXPECT_EQ(daysFromCivil(2024, 1, 32), daysFromCivil(2024, 2, 1));
    EXPECT_EQ(daysFromCivil(2023, 2, 29), daysFromCivil(2023, 3, 1));
}

struct ToSerialCase {
    DateTime dateTime;
    double serial;
};

TEST(DateTimeToSerial, SkipsThePhantomLeapDay) {
    // The second before the shift is 59 + 86399 / 86400, and the next one is already 61.
    // 1900-02-29 spills over to March 1 and so gives 61 as well.
    const ToSerialCase cases[] = {
        {{2024, 1, 15}, 45306},
        {{2024, 1, 15, 10, 30, 0}, 45306.4375},
        {{1900, 1, 1}, 1},
        {{1900, 2, 28, 23, 59, 59}, 59.99998842592593},
        {{1900, 3, 1}, 61},
        {{1900, 2, 29}, 61},
        {{1899, 12, 31}, 0},
        {{1899, 12, 30, 12, 0, 0}, -0.5},
        {{1899, 12, 30}, -1},
        {{9999, 12, 31}, 2958465},
        {{2024, 1, 15, 0, 0, 0, 5}, 45306},  // the weekday plays no part
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.dateTime.toSerial(), c.serial) << c.serial;
}

struct UtcCase {
    DateTime local;
    int offsetMinutes;
    double serial;
};

TEST(DateTimeToSerial, ConvertsLocalTimeToUtc) {
    // 10:30 at 120 minutes east is 08:30 UTC, or 8.5 / 24 = 0.354166 of the day. 00:30 at 60
    // minutes east falls on the day before, and the last case steps back from March 1 to 23:30 on
    // February 28, serial 59.979166.
    const UtcCase cases[] = {
        {{2024, 1, 15, 10, 30, 0}, 120, 45306.354166666664},
        {{2024, 1, 15, 0, 30, 0}, 60, 45305.979166666664},
        {{2024, 1, 15, 23, 30, 0}, -60, 45307.020833333336},
        {{2024, 1, 15, 10, 30, 0}, 0, 45306.4375},
        {{1900, 3, 1, 0, 30, 0}, 60, 59.979166666666664},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.local.toSerialUtc(c.offsetMinutes), c.serial) << c.serial;
}

struct FromSerialCase {
    double serial;
    DateTime expected;
};

TEST(SerialToDateTime, ReadsSixtyAsTheFirstOfMarch) {
    // The fractions sit on both sides of half a second: 0.0000057870 of a day is 0.499997 seconds
    // and drops to 0, while 0.0000058 is 0.50112 and becomes 1.
    const FromSerialCase cases[] = {
        {60, {1900, 3, 1}},
        {61, {1900, 3, 1}},
        {59, {1900, 2, 28}},
        {1, {1900, 1, 1}},
        {0, {1899, 12, 31}},
        {45306.4375, {2024, 1, 15, 10, 30, 0}},
        {45306.99999999, {2024, 1, 16}},
        {45306.5000057870, {2024, 1, 15, 12, 0, 0}},
        {45306.0000058, {2024, 1, 15, 0, 0, 1}},  // half a second rounds up
        {-0.25, {1899, 12, 30, 18, 0, 0}},
        {2958465, {9999, 12, 31}},
        {std::numeric_limits<double>::quiet_NaN(), {1900, 1, 1}},
        {std::numeric_limits<double>::infinity(), {1900, 1, 1}},
        {2e11, {1900, 1, 1}},
        {-2e11, {1900, 1, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(serialToDateTime(c.serial), c.expected) << c.serial;
}

TEST(DateTimeFromSerial, KeepsThePhantomLeapDayAndWeekdays) {
    // Weekdays run on through serial 60, from 3 to 4 to 5, and serials that are multiples of 7
    // give 7, also at 0 and below.
    const FromSerialCase cases[] = {
        {60, {1900, 2, 29, 0, 0, 0, 4}},
        {59.99999999, {1900, 2, 29, 0, 0, 0, 4}},
        {59, {1900, 2, 28, 0, 0, 0, 3}},
        {61, {1900, 3, 1, 0, 0, 0, 5}},
        {1, {1900, 1, 1, 0, 0, 0, 1}},
        {7, {1900, 1, 7, 0, 0, 0, 7}},
        {45306, {2024, 1, 15, 0, 0, 0, 2}},
        {45306.75, {2024, 1, 15, 18, 0, 0, 2}},
        {0, {1899, 12, 31, 0, 0, 0, 7}},
        {-1, {1899, 12, 30, 0, 0, 0, 6}},
        {-7, {1899, 12, 24, 0, 0, 0, 7}},
        {2958465, {9999, 12, 31, 0, 0, 0, 6}},
        {std::numeric_limits<double>::quiet_NaN(), {1900, 1, 1, 0, 0, 0, 0}},
        {-std::numeric_limits<double>::infinity(), {1900, 1, 1, 0, 0, 0, 0}},
        {1.5e11, {1900, 1, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(dateTimeFromSerial(c.serial), c.expected) << c.serial;
}

TEST(DateTimeFromSerial, RoundTripsThroughToSerialAfterTheLeapDay) {
    // 7.25 is exact in binary, so the sum gathers no error, and the times met are 0, 6, 12 and 18
    // hours.
    for (double serial = 61; serial < 80000; serial += 7.25) {
        DateTime dateTime = dateTimeFromSerial(serial);
        // serialToDateTime leaves the weekday at 0, so it is cleared here for the comparison of
        // whole records below.
        dateTime.weekday = 0;
        ASSERT_DOUBLE_EQ(dateTime.toSerial(), serial);
        ASSERT_EQ(serialToDateTime(serial), dateTime);
    }
}

}  // namespace
}  // namespace lumicel::core
