/*
 * Pins down serial numbers around the invented 29 February 1900, the clock functions and the text
 * forms that parseDateText accepts or refuses. A fixed clock makes results independent of the day
 * of the run, and its optional counter shows when the parser asks for the current year.
 */
#include "model/model_dates.h"

#include <gtest/gtest.h>

#include <functional>

namespace lumicel::model {
namespace {

// Always 15 June at 18:00 in the given year. The lambda keeps the calls pointer, so the counter
// must outlive the clock.
Clock fixedClock(int year, int* calls = nullptr) {
    return [year, calls] {
        if (calls) ++*calls;
        core::LocalTime time;
        time.year = year;
        time.month = 6;
        time.day = 15;
        time.hour = 18;
        return time;
    };
}

TEST(ModelDates, SerialsOfThe1900System) {
    EXPECT_EQ(serialFromDateTime(1900, 1, 1, 0, 0, 0), 1);
    EXPECT_EQ(serialFromDateTime(1900, 2, 28, 0, 0, 0), 59);
    EXPECT_EQ(serialFromDateTime(1900, 2, 29, 0, 0, 0), 60);
    EXPECT_EQ(serialFromDateTime(1900, 3, 1, 0, 0, 0), 61);
    EXPECT_EQ(serialFromDateTime(2024, 3, 15, 12, 0, 0), 45366.5);
    // 32 January runs on into 1 February, as the day is not validated.
    EXPECT_EQ(serialFromDateTime(2024, 1, 32, 0, 0, 0), 45323);
    EXPECT_EQ(serialFromDateTime(1899, 12, 31, 0, 0, 0), 0);
    // The trailing 3 has no effect on the serial; 6:00 adds a quarter of a day.
    core::DateTime dt{2024, 3, 15, 6, 0, 0, 3};
    EXPECT_EQ(dateTimeToSerial(dt), 45366.25);
}

TEST(ModelDates, ClockGivesNowAndToday) {
    Clock clock = fixedClock(2024);
    EXPECT_EQ(nowSerial(clock), serialFromDateTime(2024, 6, 15, 18, 0, 0));
    EXPECT_EQ(todaySerial(clock), serialFromDateTime(2024, 6, 15, 0, 0, 0));
    // Calling an empty std::function throws, and nowSerial lets the exception through.
    EXPECT_THROW(nowSerial(Clock()), std::bad_function_call);
    // Serial 45000 is 15 March 2023, a lower bound that the machine's clock must have passed.
    EXPECT_GT(nowSerial(systemClock()), 45000);
}

TEST(ParseDateText, RecognisesDatesAndTimes) {
    struct Case {
        std::string_view text;
        std::string_view locale;
        std::optional<double> serial;
    };
    // An empty serial means the text is refused. Among the edges covered: two-digit years turn at
    // 29/30, separators may be mixed, only the exact "en-US" puts the month first, and a no-break
    // space may precede the time. 9:05:07 is 32707 seconds, or 0.37855 of a day.
    const Case cases[] = {
        {"15/03/2024", "es-ES", 45366},
        {"15-3-2024", "es-ES", 45366},
        {"15/3-2024", "es-ES", 45366},
        {"15/03/2024 12:00", "es-ES", 45366.5},
        {"15/03/2024\u00A09:05:07", "es-ES", 45366.37855324074},
        {"29/02/1900", "es-ES", 60},
        {"29/02/2000", "es-ES", 36585},
        {"29/02/2100", "es-ES", std::nullopt},
        {"1/1/30", "es-ES", 10959},
        {"1/1/29", "es-ES", 47119},
        {"31/12/1899", "es-ES", std::nullopt},
        {"12/31/2024", "es-ES", std::nullopt},
        {"12/31/2024", "en-US", 45657},
        {"12/31/2024", "en-us", std::nullopt},
        {"12/31/2024", "en-GB", std::nullopt},
        {"31/04/2024", "es-ES", std::nullopt},
        {"0/1/2024", "es-ES", std::nullopt},
        {"1/13/2024", "es-ES", std::nullopt},
        {"12:00", "es-ES", 0.5},
        {"1:2", "es-ES", 0.043055555555555555},
        {"23:59:59", "es-ES", 86399.0 / 86400},
        {"24:00", "es-ES", std::nullopt},
        {"12:60", "es-ES", std::nullopt},
        {"12:00:60", "es-ES", std::nullopt},
        {"123:45", "es-ES", std::nullopt},
        {"12:00:", "es-ES", std::nullopt},
        {"12:00 x", "es-ES", std::nullopt},
        {"15/03/2024T12:00", "es-ES", std::nullopt},
        {"15/03/", "es-ES", std::nullopt},
        {"15/03/12345", "es-ES", std::nullopt},
        {"15", "es-ES", std::nullopt},
        {"", "es-ES", std::nullopt},
        {"\t15/03/2024\u3000", "es-ES", 45366},
        {"\uFEFF12:00\uFEFF", "es-ES", 0.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseDateText(c.text, c.locale, fixedClock(2026)), c.serial) << c.text << " " << c.locale;
    }
}

TEST(ParseDateText, AsksTheClockOnlyForAMissingYear) {
    int calls = 0;
    Clock clock = fixedClock(2026, &calls);
    // The missing year comes from the clock, so this is 15 March 2026.
    EXPECT_EQ(parseDateText("15/3", "es-ES", clock), 46096);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(parseDateText("15/3/2024", "es-ES", clock), 45366);
    EXPECT_EQ(calls, 1);
    // With a year in the text even an empty clock does no harm, since it is not called; the next
    // line leaves the year out and throws.
    EXPECT_EQ(parseDateText("15/03/2024", "es-ES", Clock()), 45366);
    EXPECT_THROW(parseDateText("15/03", "es-ES", Clock()), std::bad_function_call);
}

}  // namespace
}  // namespace lumicel::model
