/*
 * Reads the system clock and breaks moments into calendar fields. UTC text comes from plain chrono
 * arithmetic, while local fields go through the C library and so depend on the process time zone.
 * utcTimestamp and localNow only take a reading and pass it to their At counterparts, which do the
 * conversion and work for any given moment.
 */
#include "core/clock.h"

#include <chrono>
#include <cstdio>

namespace lumicel::core {

std::int64_t nowMilliseconds() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 1'000'000;
}

std::string utcTimestamp() { return utcTimestampAt(nowMilliseconds()); }

std::string utcTimestampAt(std::int64_t milliseconds) {
    // Calendar arithmetic rather than gmtime_r, whose first call reads the
    // local time zone from disk although a UTC time needs none.
    using namespace std::chrono;
    const sys_seconds at{seconds{milliseconds / 1000}};
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{at - day};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(milliseconds % 1000));
    return buffer;
}

LocalTime localNow() { return localTimeAt(std::time(nullptr)); }

LocalTime localTimeAt(std::time_t seconds) {
    std::tm fields{};
    localtime_r(&seconds, &fields);
    // std::tm counts years from 1900 and months from 0, so January 2024 arrives as 124 and 0. The
    // order follows LocalTime, weekday before hour.
    return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_wday,
            fields.tm_hour,        fields.tm_min,     fields.tm_sec};
}

}  // namespace lumicel::core
