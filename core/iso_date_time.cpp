/*
 * Converts between day serials or DateTime records and ISO 8601 text. Reading works by fixed
 * positions: the date takes the first ten characters, the time reader returns the position where
 * it stopped, and the zone reader must account for all the rest, so trailing text is refused. Each
 * helper answers with an empty optional on failure, which the public functions pass on.
 */
#include "core/iso_date_time.h"

#include <cmath>
#include <cstdio>

namespace lumicel::core {
namespace {

// A whole day carries no time within this much.
constexpr double kWholeDayTolerance = 1e-9;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number written by `count` digits at `position`, or nothing.
std::optional<int> digitsAt(std::string_view text, std::size_t position, std::size_t count) {
    // Fields that would run past the end fail here, so a caller that got its last field may index
    // the separators before it.
    if (position + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = position; i < position + count; ++i) {
        if (!isDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::string_view trimSpacesAndTabs(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Date fields from "YYYY-MM-DD" at the start of the text, when valid.
std::optional<DateTime> parseDate(std::string_view text) {
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    // The digits are tested first: a day read at position 8 proves that text[4] and text[7] exist.
    if (!year || !month || !day || text[4] != '-' || text[7] != '-') return std::nullopt;
    // The month is checked before it reaches daysInMonth, so 2023-02-29 is refused by a lookup
    // with a month from 1 to 12.
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month)) return std::nullopt;
    return DateTime{*year, *month, *day};
}

// Reads "HH:MM[:SS[.fraction]]" from `start` into the record, its fraction
// of a second into `fraction`; gives the position after the time.
std::optional<std::size_t> parseTime(std::string_view text, std::size_t start, DateTime& dateTime,
                                     double& fraction) {
    const auto hour = digitsAt(text, start, 2);
    const auto minute = digitsAt(text, start + 3, 2);
    if (!hour || !minute || text[start + 2] != ':') return std::nullopt;
    std::size_t position = start + 5;
    int second = 0;
    fraction = 0;
    if (position < text.size() && text[position] == ':') {
        const auto seconds = digitsAt(text, position + 1, 2);
        if (!seconds) return std::nullopt;
        second = *seconds;
        position += 3;
        if (position < text.size() && (text[position] == '.' || text[position] == ',')) {
            const std::size_t digits = ++position;
            // Each digit weighs a tenth of the one before: ".25" adds 2 * 0.1 and 5 * 0.01.
            double scale = 0.1;
            for (; position < text.size() && isDigit(text[position]); ++position, scale /= 10)
                fraction += (text[position] - '0') * scale;
            // A point or comma must be followed by at least one digit.
            if (position == digits) return std::nullopt;
        }
    }
    // Hour 24 and the leap second 60 are both refused.
    if (*hour > 23 || *minute > 59 || second > 59) return std::nullopt;
    dateTime.hour = *hour;
    dateTime.minute = *minute;
    dateTime.second = second;
    return position;
}

// Minutes east of UTC from the zone designator that makes up `zone`.
std::optional<int> parseZone(std::string_view zone) {
    if (zone.empty() || zone == "Z" || zone == "z") return 0;
    if (zone[0] != '+' && zone[0] != '-') return std::nullopt;
    const auto hours = digitsAt(zone, 1, 2);
    if (!hours) return std::nullopt;
    std::optional<int> minutes = 0;
    if (zone.size() > 3) {
        // After the hours, "+0200" has its minutes at 3 and "+02:00" at 4. The size must then
        // match exactly, so "+05:" and "+05:0" fail.
        const std::size_t start = zone[3] == ':' ? 4 : 3;
        if (zone.size() != start + 2) return std::nullopt;
        minutes = digitsAt(zone, start, 2);
    } else if (zone.size() != 3) {
        return std::nullopt;
    }
    if (!minutes || *hours > 23 || *minutes > 59) return std::nullopt;
    const int offset = *hours * 60 + *minutes;
    return zone[0] == '-' ? -offset : offset;
}

}  // namespace

std::string formatIsoDateTime(const DateTime& dateTime, bool withTime) {
    // Six ints of at most 11 characters, five separators and the terminator need 72 bytes.
    char buffer[96];
    if (withTime) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", dateTime.year, dateTime.month,
                      dateTime.day, dateTime.hour, dateTime.minute, dateTime.second);
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", dateTime.year, dateTime.month, dateTime.day);
    }
    return buffer;
}

std::optional<std::string> serialToIsoText(double serial) {
    if (!std::isfinite(serial) || serial < 1 || serial > 1e11) return std::nullopt;
    // Measured from the day below: 45306 + 1e-10 is a whole day, but 45306.99999999 keeps its
    // time.
    const bool withTime = std::fabs(serial - std::floor(serial)) > kWholeDayTolerance;
    return formatIsoDateTime(serialToDateTime(serial), withTime);
}

std::optional<double> parseIsoDateTime(std::string_view text) {
    text = trimSpacesAndTabs(text);
    std::optional<DateTime> dateTime = parseDate(text);
    if (!dateTime) return std::nullopt;
    // parseDate succeeded, so the text has at least these ten characters.
    std::size_t position = 10;
    if (position < text.size() && (text[position] == 'T' || text[position] == 't' || text[position] == ' ')) {
        double fraction = 0;  // dropped: a date-time keeps whole seconds
        const auto end = parseTime(text, 11, *dateTime, fraction);
        if (!end) return std::nullopt;
        position = *end;
    }
    // What is left must be a zone or empty, which counts as UTC; a bare date may carry a zone too.
    const auto offset = parseZone(text.substr(position));
    if (!offset) return std::nullopt;
    // 10:30 at +02:00 is 08:30 UTC, so the offset of 120 minutes is taken off.
    return dateTime->toSerialUtc(*offset);
}

std::optional<double> parseIsoTime(std::string_view text) {
    text = trimSpacesAndTabs(text);
    DateTime time;
    double fraction = 0;
    const auto end = parseTime(text, 0, time, fraction);
    // No zone is accepted here: the time has to reach the end of the text.
    if (!end || *end != text.size()) return std::nullopt;
    // Unlike parseIsoDateTime, this keeps the fraction: "06:00:00.5" gives 21600.5 / 86400.
    return ((time.hour * 60.0 + time.minute) * 60.0 + time.second + fraction) / 86400.0;
}

}  // namespace lumicel::core
