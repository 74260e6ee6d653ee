/*
 * Checks the timestamp text and the local calendar fields, first for fixed moments and then
 * against the running clock. The clock cases take a reading before and after the call, since time
 * moves on between the lines and no exact value can be expected.
 */
#include "core/clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace lumicel::core {
namespace {

TEST(UtcTimestamp, WritesMillisecondsWithThreeDigits) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {1'700'000'000'123, "2023-11-14T22:13:20.123Z"},
        {1'700'000'000'005, "2023-11-14T22:13:20.005Z"},
        {0, "1970-01-01T00:00:00.000Z"},
        {951'782'400'999, "2000-02-29T00:00:00.999Z"},
        {253'402'300'799'000, "9999-12-31T23:59:59.000Z"},
    };
    for (const auto& [milliseconds, expected] : cases) EXPECT_EQ(utcTimestampAt(milliseconds), expected);
}

TEST(UtcTimestamp, FollowsTheSystemClock) {
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr)) * 1000;
    const std::int64_t now = nowMilliseconds();
    EXPECT_GE(now, before);
    // std::time drops the fraction of the second, so the reading may be up to 999 ms past before;
    // the rest of the window allows for a pause.
    EXPECT_LT(now, before + 2000);

    // Texts of one layout sort in time order.
    const std::string earliest = utcTimestampAt(nowMilliseconds());
    const std::string text = utcTimestamp();
    const std::string latest = utcTimestampAt(nowMilliseconds());
    ASSERT_EQ(text.size(), 24u);
    EXPECT_LE(earliest, text);
    EXPECT_LE(text, latest);
}

// Midday UTC keeps the same local date in every zone from UTC-11 to UTC+11.
TEST(LocalNow, NumbersWeekdaysFromSundayAndMonthsFromOne) {
    const std::time_t sundayNoon = 1'705'233'600;  // 2024-01-14T12:00:00Z
    const LocalTime local = localTimeAt(sundayNoon);
    EXPECT_EQ(local.year, 2024);
    EXPECT_EQ(local.month, 1);
    EXPECT_EQ(local.day, 14);
    EXPECT_EQ(local.weekday, 0);

    // One day back from Sunday crosses the wrap of the week, from 0 to 6.
    const LocalTime saturday = localTimeAt(sundayNoon - 86400);
    EXPECT_EQ(saturday.weekday, 6);
    EXPECT_EQ(saturday.day, 13);
}

TEST(LocalNow, NowIsTheCurrentLocalTime) {
    const std::time_t before = std::time(nullptr);
    const LocalTime now = localNow();
    const std::time_t after = std::time(nullptr);
    // The second may turn during the test, so either neighbouring reading may match.
    EXPECT_TRUE(now == localTimeAt(before) || now == localTimeAt(after));
}

}  // namespace
}  // namespace lumicel::core
