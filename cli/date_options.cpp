/*
 * Turns date text from the command line into a LocalTime and pins a session's clock to it.
 * parseDateTime checks the separators by position and reads the fields through parseDigits, the
 * two-digit ones with bounds. applyNowOption feeds it the --now value and hands the result to
 * setSessionClock, or reports a usage error.
 */
#include "cli/date_options.h"

#include <array>
#include <string>

#include "cli/console.h"

namespace lumicel::cli {

namespace {

// Sakamoto's method; 0 is Sunday.
int weekdayOf(int year, int month, int day) {
    // January and February count with the year before, so a leap day falls at the end of the
    // counted year. 2024-03-01 gives 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, a
    // Friday.
    constexpr std::array<int, 12> offsets = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int t = month < 3 ? year - 1 : year;
    return (t + t / 4 - t / 100 + t / 400 + offsets[month - 1] + day) % 7;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Needs a month in 1..12, since it indexes the table. February has 28 days in 1900 and 29 in
    // 2000.
    return month == 2 && isLeapYear(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

std::optional<int> fieldInRange(std::string_view text, std::size_t offset, int low, int high) {
    const std::optional<int> value = parseDigits(text, offset, 2);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int> parseDigits(std::string_view text, std::size_t offset, std::size_t count) {
    if (text.size() < offset + count) return std::nullopt;
    int value = 0;
    for (std::size_t i = offset; i < offset + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<core::LocalTime> parseDateTime(std::string_view text) {
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const std::optional<int> year = parseDigits(text, 0, 4);
    const std::optional<int> month = fieldInRange(text, 5, 1, 12);
    if (!year || !month) return std::nullopt;
    // Year and month must be valid first, because the upper bound for the day comes from them.
    const std::optional<int> day = fieldInRange(text, 8, 1, daysInMonth(*year, *month));
    if (!day) return std::nullopt;
    core::LocalTime moment{*year, *month, *day, weekdayOf(*year, *month, *day), 0, 0, 0};
    // Ten characters are a bare date, which stands for midnight.
    if (text.size() == 10) return moment;
    if ((text[10] != 'T' && text[10] != ' ') || text.size() < 16 || text[13] != ':') return std::nullopt;
    const std::optional<int> hour = fieldInRange(text, 11, 0, 23);
    const std::optional<int> minute = fieldInRange(text, 14, 0, 59);
    if (!hour || !minute) return std::nullopt;
    moment.hour = *hour;
    moment.minute = *minute;
    if (text.size() == 16) return moment;
    // Lengths of 17 or 18, from a trailing Z or a one-digit second, end here.
    if (text.size() != 19 || text[16] != ':') return std::nullopt;
    const std::optional<int> second = fieldInRange(text, 17, 0, 59);
    if (!second) return std::nullopt;
    moment.second = *second;
    return moment;
}

std::string invalidDateText(std::string_view option, std::string_view value) {
    return "invalid " + std::string(option) + " '" + std::string(value) +
           "' (use YYYY-MM-DD, optionally followed by T or a blank and HH:MM or HH:MM:SS)";
}

void setSessionClock(edit::Session& session, const core::LocalTime& moment) {
    // The lambda holds its own copy, so the clock does not depend on how long the caller's moment
    // lives.
    session.engine().setClock([moment] { return moment; });
    session.engine().recalculateAll();
}

bool applyNowOption(const ParsedArgs& parsed, edit::Session& session, int& exitCode) {
    const std::optional<std::string> now = optionValue(parsed, "--now");
    if (!now) return true;
    if (const std::optional<core::LocalTime> moment = parseDateTime(*now)) {
        setSessionClock(session, *moment);
        return true;
    }
    exitCode = usageError(invalidDateText("--now", *now));
    return false;
}

}  // namespace lumicel::cli
