/*
 * Converts calendar fields to serial day numbers and reads typed dates and times into the same
 * serials. parseDateText trims the text, tries it as a bare time, then reads day, month, optional
 * year and optional time, each reader consuming the front of a shared view. The fields are
 * range-checked before serialFromDateTime, which does not validate them itself. Current dates come
 * through the Clock passed in, which lets callers fix the time.
 */
#include "model/model_dates.h"

#include "model/cell_address.h"

namespace lumicel::model {

namespace {

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Reads a run of 1..maxDigits ASCII digits; a longer run fails.
std::optional<int> readNumber(std::string_view& rest, std::size_t maxDigits) {
    std::size_t n = 0;
    while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') ++n;
    // The whole run is measured first, so "123" with a limit of 2 fails instead of yielding 12. On
    // failure rest is left as it was.
    if (n == 0 || n > maxDigits) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < n; ++i) value = value * 10 + (rest[i] - '0');
    rest.remove_prefix(n);
    return value;
}

bool takeChar(std::string_view& rest, std::string_view choices) {
    if (rest.empty() || choices.find(rest.front()) == std::string_view::npos) return false;
    rest.remove_prefix(1);
    return true;
}

// "H:MM" or "H:MM:SS" (one or two digits each) and nothing after it.
std::optional<TimeOfDay> parseTime(std::string_view rest) {
    auto hour = readNumber(rest, 2);
    if (!hour || !takeChar(rest, ":")) return std::nullopt;
    auto minute = readNumber(rest, 2);
    if (!minute) return std::nullopt;
    std::optional<int> second = 0;
    if (takeChar(rest, ":")) second = readNumber(rest, 2);
    if (!second || !rest.empty() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    return TimeOfDay{*hour, *minute, *second};
}

// Tells a time from a date before anything is consumed: one or two digits, then a colon. A third
// digit makes n 3 and fails the test.
bool startsWithHourAndColon(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && n < 3 && text[n] >= '0' && text[n] <= '9') ++n;
    return n >= 1 && n <= 2 && n < text.size() && text[n] == ':';
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 1900 counts as a leap year, as the 1900 date system has it.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 || year == 1900;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Goes by the digits typed, not the value: "29" becomes 2029 and "30" becomes 1930, while "0029"
// stays 29 and is later refused as before 1900.
int expandYear(int year, std::size_t digits) {
    if (digits > 2) return year;
    return year <= 29 ? 2000 + year : 1900 + year;
}

}  // namespace

double serialFromDateTime(int year, int month, int day, int hour, int minute, int second) {
    double dayPart;
    // The real calendar has no such day, so it gets its serial directly instead of through the day
    // count.
    if (year == 1900 && month == 2 && day == 29) {
        dayPart = 60;
    } else {
        std::int64_t g = core::daysFromCivil(year, month, day) - core::serialEpochDays();
        // Makes room for serial 60: 28 February 1900 is day 59 and stays 59, 1 March is day 60 and
        // becomes 61.
        dayPart = static_cast<double>(g > 59 ? g + 1 : g);
    }
    // Summed with 32-bit wrap-around, as the fields are not validated.
    auto seconds = static_cast<std::int32_t>(static_cast<std::uint32_t>(hour) * 3600u +
                                             static_cast<std::uint32_t>(minute) * 60u +
                                             static_cast<std::uint32_t>(second));
    return seconds / 86400.0 + dayPart;
}

double dateTimeToSerial(const core::DateTime& dateTime) {
    return serialFromDateTime(dateTime.year, dateTime.month, dateTime.day, dateTime.hour, dateTime.minute,
                              dateTime.second);
}

Clock systemClock() {
    return [] { return core::localNow(); };
}

double nowSerial(const Clock& clock) {
    // One reading serves both date and time, so they cannot straddle midnight.
    core::LocalTime now = clock();
    return serialFromDateTime(now.year, now.month, now.day, now.hour, now.minute, now.second);
}

double todaySerial(const Clock& clock) {
    core::LocalTime now = clock();
    return serialFromDateTime(now.year, now.month, now.day, 0, 0, 0);
}

std::optional<double> parseDateText(std::string_view text, std::string_view localeName, const Clock& clock) {
    std::string_view rest = trimWhitespace(text);
    if (rest.empty()) return std::nullopt;
    if (startsWithHourAndColon(rest)) {
        // parseTime works on its own copy of the view. If it fails, the date reader below starts
        // from the same text and stops at the colon.
        if (auto time = parseTime(rest)) return (time->hour * 3600 + time->minute * 60 + time->second) / 86400.0;
    }

    auto first = readNumber(rest, 2);
    if (!first || !takeChar(rest, "/-")) return std::nullopt;
    auto second = readNumber(rest, 2);
    if (!second) return std::nullopt;
    std::optional<int> year;
    std::size_t yearDigits = 0;
    if (takeChar(rest, "/-")) {
        std::size_t before = rest.size();
        year = readNumber(rest, 4);
        if (!year) return std::nullopt;
        yearDigits = before - rest.size();
    }
    TimeOfDay time;
    if (!rest.empty()) {
        // The text is trimmed, so trimming here only removes the blanks before the time.
        std::string_view timeText = trimWhitespace(rest);
        // Nothing trimmed means no blank between date and time, as in "15/03/2024T12:00".
        if (timeText.size() == rest.size()) return std::nullopt;
        auto parsed = parseTime(timeText);
        if (!parsed) return std::nullopt;
        time = *parsed;
    }

    bool monthFirst = localeName == "en-US";
    int day = monthFirst ? *second : *first;
    int month = monthFirst ? *first : *second;
    int fullYear = year ? expandYear(*year, yearDigits) : clock().year;
    // The month must be checked before the day, because daysInMonth uses it as an array index.
    if (fullYear < 1900 || month < 1 || month > 12 || day < 1 || day > daysInMonth(fullYear, month)) {
        return std::nullopt;
    }
    return serialFromDateTime(fullYear, month, day, time.hour, time.minute, time.second);
}

}  // namespace lumicel::model
