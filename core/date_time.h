#pragma once

// Proleptic Gregorian calendar arithmetic and serial numbers of the 1900
// system: days counted from 1899-12-31 (serial 0), the time of day as the
// fraction, and the nonexistent 1900-02-29 kept as serial 60.

#include <cstdint>

namespace lumicel::core {

// Calendar date-time. Unlike LocalTime the weekday comes last and counts
// from 1 (Sunday); it is 0 wherever it was not computed. Fields are not
// checked: the conversions do plain arithmetic on whatever they hold.
struct DateTime {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::int32_t weekday = 0;

    // Serial of this local date-time. A record holding 1900-02-29 counts as
    // 1900-03-01 (61): nothing here ever gives a serial in [60, 61).
    double toSerial() const;

    // Serial of the same instant in UTC, the record being local time
    // `offsetMinutes` east of UTC.
    double toSerialUtc(int offsetMinutes) const;

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Gregorian leap years; February has 29 days in them.
bool isLeapYear(std::int64_t year);
// Month 1 to 12.
int daysInMonth(std::int64_t year, int month);

// Days since 1970-01-01.
std::int64_t daysFromCivil(std::int64_t year, int month, int day);

// Year, month and day of a day count; the other fields 0.
DateTime civilFromDays(std::int64_t days);

// daysFromCivil(1899, 12, 31), computed once.
std::int64_t serialEpochDays();

// Calendar fields of a serial with the time rounded to the second; serial 60
// reads as 1900-03-01. Unusable serials give 1900-01-01 00:00:00.
DateTime serialToDateTime(double serial);

// Calendar fields of a serial as the spreadsheet shows them: serial 60 is
// 1900-02-29 and the weekday runs 1 (Sunday) to 7. Unusable serials give
// 1900-01-01 00:00:00 with weekday 0.
DateTime dateTimeFromSerial(double serial);

}  // namespace lumicel::core
