/*
 * Converts between calendar fields, day counts from 1970 and serials. daysFromCivil and
 * civilFromDays do the calendar work, and the serial functions add the epoch offset, the time of
 * day and the shift for the phantom leap day. The two readers of serials differ just in how they
 * treat serial 60 and in whether they fill the weekday.
 */
#include "core/date_time.h"

#include <cmath>

namespace lumicel::core {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Serials at or above 1e11 in magnitude are beyond any calendar use.
constexpr double kLargestSerial = 1e11;
// From 1900-03-01 00:00:00 on, instants are shifted up by the phantom
// 1900-02-29: 60 days after 1899-12-31, less one second.
constexpr std::int64_t kLastSecondBeforeLeapShift = 60 * kSecondsPerDay - 1;

// Rounds down where plain division rounds towards zero: floorDiv(-1, 86400) is -1, not 0. For a
// positive b the remainder a - q * b is then never negative, which the era and time-of-day steps
// rely on.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t secondsOfRecord(const DateTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + std::int64_t{t.hour} * 3600 +
           std::int64_t{t.minute} * 60 + t.second;
}

bool isUsableSerial(double serial) { return std::isfinite(serial) && std::fabs(serial) <= kLargestSerial; }

DateTime withTimeOfDay(DateTime date, std::int64_t secondsOfDay) {
    date.hour = static_cast<std::int32_t>(secondsOfDay / 3600);
    date.minute = static_cast<std::int32_t>(secondsOfDay / 60 % 60);
    date.second = static_cast<std::int32_t>(secondsOfDay % 60);
    return date;
}

const DateTime kUnusableSerialDate{1900, 1, 1, 0, 0, 0, 0};

}  // namespace

// Years are counted from March, so a leap day falls at the end of its year and shifts no later
// month. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 -
// 719468 gives 0.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    const std::int64_t y = month <= 2 ? year - 1 : year;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

DateTime civilFromDays(std::int64_t days) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days gathered so far, so that dividing by 365 gives the year of the era:
    // doe 135080 becomes 134991, hence year 369.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<std::int32_t>(year), static_cast<std::int32_t>(month), static_cast<std::int32_t>(day)};
}

std::int64_t serialEpochDays() {
    static const std::int64_t days = daysFromCivil(1899, 12, 31);
    return days;
}

double DateTime::toSerial() const {
    const std::int64_t secs = secondsOfRecord(*this) - serialEpochDays() * kSecondsPerDay;
    // Division towards zero is fine here, because q and r share a sign and are added again:
    // 1899-12-30 12:00 is -43200 seconds, so q is 0 and the serial -0.5.
    const std::int64_t q = secs / kSecondsPerDay;
    const std::int64_t r = secs - q * kSecondsPerDay;
    return static_cast<double>(r) / 86400.0 + static_cast<double>(secs > kLastSecondBeforeLeapShift ? q + 1 : q);
}

double DateTime::toSerialUtc(int offsetMinutes) const {
    const std::int64_t secs = secondsOfRecord(*this) - std::int64_t{offsetMinutes} * 60;
    const std::int64_t day = floorDiv(secs, kSecondsPerDay);
    // The shift to UTC is made on real calendar days, before toSerial adds the phantom day, so
    // crossing back over 1900-03-01 lands on serial 59.
    return withTimeOfDay(civilFromDays(day), secs - day * kSecondsPerDay).toSerial();
}

DateTime serialToDateTime(double serial) {
    if (!isUsableSerial(serial)) return kUnusableSerialDate;
    const double whole = std::floor(serial);
    auto n = static_cast<std::int64_t>(whole);
    auto s = static_cast<std::int64_t>(std::round((serial - whole) * 86400.0));
    // Rounding can fill the day: 45306.99999999 leaves 86399.999 seconds, which round to 86400 and
    // must become midnight of 45307, not hour 24.
    if (s == kSecondsPerDay) {
        ++n;
        s = 0;
    }
    return withTimeOfDay(civilFromDays(serialEpochDays() + n - (n > 60 ? 1 : 0)), s);
}

DateTime dateTimeFromSerial(double serial) {
    if (!isUsableSerial(serial)) return kUnusableSerialDate;
    const double whole = std::floor(serial);
    auto n = static_cast<std::int64_t>(whole);
    auto s = static_cast<std::int64_t>(std::floor((serial - whole) * 86400.0 + 0.5));
    if (s >= kSecondsPerDay) {
        ++n;
        s = 0;
    }
    // The carry above comes first, so 59.99999999 also reaches 60. That day has no day count of
    // its own and is written out by hand.
    const DateTime date = n == 60 ? DateTime{1900, 2, 29} : civilFromDays(serialEpochDays() + n - (n > 59 ? 1 : 0));
    DateTime result = withTimeOfDay(date, s);
    // The remainder of a negative n is negative, so 7 is added before the second one: -1 gives 6,
    // and -7 gives 0, which is stored as 7.
    const auto weekday = static_cast<std::int32_t>((n % 7 + 7) % 7);
    result.weekday = weekday == 0 ? 7 : weekday;
    return result;
}

bool isLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(std::int64_t year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace lumicel::core
