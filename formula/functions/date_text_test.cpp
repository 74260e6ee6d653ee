/*
 * Tests the two date-text recognisers side by side on one table, and the month and day carrying of
 * calendarSerial. The recognisers run against a workbook context whose clock is fixed, since a
 * text without a year takes the year from it. Expected serials come from the model's own
 * conversion or are written out as small numbers.
 */
#include "formula/functions/date_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "formula/workbook_context.h"
#include "model/model_dates.h"
#include "model/workbook.h"

namespace lumicel::formula {
namespace {

struct DateTextCase {
    std::string text;
    // In both columns, nullopt means that the recogniser must refuse the text.
    std::optional<double> dateFunctions;
    std::optional<double> calendarFunctions;
};

double serial(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    return model::serialFromDateTime(y, m, d, hh, mm, ss);
}

class DateTextTest : public ::testing::Test {
protected:
    DateTextTest() : context(&book, &book.sheetAt(0), 1, 1) {
        // "15/03" resolves to 2030 through this hook, whatever the day the test runs.
        context.clockHook = [] { return core::LocalTime{2030, 6, 1, 6, 12, 0, 0}; };
    }

    // Declared before context, whose constructor takes its address; members are built in
    // declaration order.
    model::Workbook book = model::Workbook::createDefault("Libro");
    WorkbookContext context;
};

TEST_F(DateTextTest, BothRecognisersReadTheirForms) {
    // Where the columns differ, the cause is the year bound ("31.12.1899" is refused or 0) or the
    // blanks before the time (a line feed counts for the calendar functions alone). Several blanks
    // may follow a day-first date, but two spaces are refused after "2024-03-15", because ISO
    // takes a single separator.
    const std::vector<DateTextCase> cases{
        {"15/03/2024", serial(2024, 3, 15), serial(2024, 3, 15)},
        {"15-03-2024", serial(2024, 3, 15), serial(2024, 3, 15)},
        {"15/3/24", serial(2024, 3, 15), serial(2024, 3, 15)},
        {"15/03", serial(2030, 3, 15), serial(2030, 3, 15)},
        {"15.03.2024", serial(2024, 3, 15), serial(2024, 3, 15)},
        {"15.3.24", serial(2024, 3, 15), serial(2024, 3, 15)},
        {"2024-03-15", serial(2024, 3, 15), serial(2024, 3, 15)},
        {"2024-3-5", serial(2024, 3, 5), serial(2024, 3, 5)},
        {"2024-03-15T08:30", serial(2024, 3, 15, 8, 30), serial(2024, 3, 15, 8, 30)},
        {"2024-03-15 08:30:59", serial(2024, 3, 15, 8, 30, 59), serial(2024, 3, 15, 8, 30, 59)},
        {"2024-03-15t08:30", std::nullopt, std::nullopt},
        {"2024-03-15  08:30", std::nullopt, std::nullopt},
        {"2024-03-15 8", std::nullopt, std::nullopt},
        {"15.03.2024 10:30", serial(2024, 3, 15, 10, 30), serial(2024, 3, 15, 10, 30)},
        {"15.03.2024\t10:30", serial(2024, 3, 15, 10, 30), serial(2024, 3, 15, 10, 30)},
        {"15.03.2024 \t 10:30:05", serial(2024, 3, 15, 10, 30, 5), serial(2024, 3, 15, 10, 30, 5)},
        {"15.03.2024\n10:30", std::nullopt, serial(2024, 3, 15, 10, 30)},
        {"15.03.2024 10", std::nullopt, std::nullopt},
        {"15.03.2024 24:00", std::nullopt, std::nullopt},
        {"15.03.2024 10:60", std::nullopt, std::nullopt},
        {"15.03.2024 10:30:", std::nullopt, std::nullopt},
        {"29.02.1900", 60, 60},
        {"30.02.1900", std::nullopt, std::nullopt},
        {"29.02.2100", std::nullopt, std::nullopt},
        {"29.02.2000", serial(2000, 2, 29), serial(2000, 2, 29)},
        {"31.12.1899", std::nullopt, 0},
        {"1899-12-31", std::nullopt, 0},
        {"1800-01-01", std::nullopt, serial(1800, 1, 1)},
        {"1.1.123", std::nullopt, serial(123, 1, 1)},
        {"1.1.12345", std::nullopt, std::nullopt},
        {"123.1.2024", std::nullopt, std::nullopt},
        {"15.13.2024", std::nullopt, std::nullopt},
        {"  2024-03-15  ", serial(2024, 3, 15), serial(2024, 3, 15)},
        {"   ", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
    };
    for (const DateTextCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textToSerial(c.text, context), c.dateFunctions);
        // The comparison is exact, so the calendar path, which adds a time fraction to a date
        // serial, must land on the same double as serialFromDateTime.
        EXPECT_EQ(calendarTextToSerial(c.text, context), c.calendarFunctions);
    }
}

TEST_F(DateTextTest, LongRunsOfBlanksAreScannedWithoutRecursion) {
    const std::string text = "1.1.2024" + std::string(50000, ' ') + "1:1";
    EXPECT_EQ(textToSerial(text, context), serial(2024, 1, 1, 1, 1));
    EXPECT_EQ(calendarTextToSerial(text, context), serial(2024, 1, 1, 1, 1));
    // The minutes are absent, so the scan fails after crossing the whole run of tabs.
    const std::string unfinished = "1.1.2024" + std::string(50000, '\t') + "1:";
    EXPECT_EQ(calendarTextToSerial(unfinished, context), std::nullopt);
}

TEST(CalendarSerialTest, CarriesMonthsAndDays) {
    EXPECT_EQ(calendarSerial(2024, 13, 1), serial(2025, 1, 1));
    EXPECT_EQ(calendarSerial(2024, 1, 0), serial(2023, 12, 31));
    EXPECT_EQ(calendarSerial(2024, 0, 1), serial(2023, 12, 1));
    EXPECT_EQ(calendarSerial(2024, -1, 1), serial(2023, 11, 1));
    // Serial 60 sits between 28 February and 1 March 1900, which is why March starts at 61 instead
    // of 60.
    EXPECT_EQ(calendarSerial(1900, 2, 29), 60);
    EXPECT_EQ(calendarSerial(1900, 3, 1), 61);
    EXPECT_EQ(calendarSerial(1900, 1, 1), 1);
}

}  // namespace
}  // namespace lumicel::formula
