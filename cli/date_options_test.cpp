/*
 * Checks the date parser and the --now option. The parser tests run through lists of accepted and
 * refused texts, the digit reader gets its edge cases, and the option tests work on a fresh
 * session and look at the cell value, the exit code and the message.
 */
#include "cli/date_options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumicel::cli {
namespace {

struct DateCase {
    std::string text;
    core::LocalTime expected;
};

TEST(ParseDateTime, AcceptsDatesWithOptionalTimes) {
    // The expected values list year, month, day, weekday with Sunday as 0, hour, minute and
    // second, so the weekday is checked as well.
    const std::vector<DateCase> cases = {
        {"2024-03-01", {2024, 3, 1, 5, 0, 0, 0}},
        {"2000-01-01T12:30", {2000, 1, 1, 6, 12, 30, 0}},
        {"2024-02-29 23:59:59", {2024, 2, 29, 4, 23, 59, 59}},
        {"2000-02-29", {2000, 2, 29, 2, 0, 0, 0}},
        {"2024-04-30", {2024, 4, 30, 2, 0, 0, 0}},
        {"2024-12-31", {2024, 12, 31, 2, 0, 0, 0}},
        {"0000-01-01", {0, 1, 1, 0, 0, 0, 0}},
        {"1900-01-01T00:00:00", {1900, 1, 1, 1, 0, 0, 0}},
    };
    for (const DateCase& c : cases) {
        const auto parsed = parseDateTime(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

TEST(ParseDateTime, RefusesAnythingElse) {
    // 1900-02-29 falls to the century rule, +024-01-01 to the digits-only test, and
    // 2024-01-01T10:00Z to its length of 17.
    for (const std::string text : {"2024-13-01", "2024-00-10", "2024-01-32", "2024-1-01", "2024-01-01T24:00",
                                   "2024-01-01T23:60", "2024-01-01T10:00:5", "2024-01-01T10:00Z", "2024-01-01t10:00",
                                   "2024-01-01T10:00:60", "2024-01-01T10", "2024/01/01", "", "2024-01-01T10:00:00.5",
                                   "2024-01-01T10-00", "+024-01-01", "2024-02-30", "2024-02-31",
                                   "2023-02-29", "1900-02-29", "2024-04-31", "2024-06-31T10:00", "2024-11-31"}) {
        EXPECT_FALSE(parseDateTime(text)) << text;
    }
}

TEST(ParseDigits, ReadsExactlyTheCountedBytes) {
    EXPECT_EQ(parseDigits("a0123", 1, 4), 123);
    EXPECT_EQ(parseDigits("12", 0, 3), std::nullopt);
    EXPECT_EQ(parseDigits("1x", 0, 2), std::nullopt);
    // Zero digits read as 0, because the loop does not run.
    EXPECT_EQ(parseDigits("", 0, 0), 0);
}

TEST(ApplyNowOption, FixesTheClockOrRefusesTheDate) {
    ParsedArgs parsed;
    parsed.values["--now"] = "2024-03-01T12:00";
    edit::Session session;
    model::Sheet& sheet = session.activeSheet();
    // Entered before the clock is fixed, so the value below also shows that applying the option
    // recalculates.
    session.engine().setCellInput(sheet, 1, 1, std::string("=AHORA()"));
    int exitCode = 0;
    EXPECT_TRUE(applyNowOption(parsed, session, exitCode));
    EXPECT_EQ(exitCode, 0);
    // 45352 is the serial day of 2024-03-01, and noon adds half a day.
    EXPECT_EQ(sheet.valueAt(1, 1), model::CellValue(45352.5));

    parsed.values["--now"] = "";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(applyNowOption(parsed, session, exitCode));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error: invalid --now '' (use YYYY-MM-DD, optionally followed by T or a blank and HH:MM or HH:MM:SS)\n"
              "run 'lumicel-cli --help' for the list of commands\n");
    EXPECT_EQ(exitCode, 2);
}

TEST(ApplyNowOption, WithoutTheOptionNothingHappens) {
    edit::Session session;
    // A value applyNowOption has no reason to store, so a stray write would show.
    int exitCode = 7;
    EXPECT_TRUE(applyNowOption(ParsedArgs{}, session, exitCode));
    EXPECT_EQ(exitCode, 7);
}

}  // namespace
}  // namespace lumicel::cli
