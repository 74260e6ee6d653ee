#pragma once

// The wall clock: milliseconds since the epoch, the UTC timestamp text
// stamped into documents and the local calendar time behind "now".

#include <cstdint>
#include <ctime>
#include <string>

namespace lumicel::core {

// Local calendar time; note the weekday sits before the time of day here.
struct LocalTime {
    std::int32_t year = 1970;
    std::int32_t month = 1;    // 1..12
    std::int32_t day = 1;      // 1..31
    std::int32_t weekday = 4;  // 0 = Sunday
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;   // 60 only for a leap second

    friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

// System clock in milliseconds since 1970-01-01T00:00:00Z, truncated.
std::int64_t nowMilliseconds();

// "YYYY-MM-DDTHH:MM:SS.mmmZ" of the current UTC time.
std::string utcTimestamp();

// The same text for a given clock reading.
std::string utcTimestampAt(std::int64_t milliseconds);

// The current local time (process time zone), to the second.
LocalTime localNow();

// The local calendar time of a given moment.
LocalTime localTimeAt(std::time_t seconds);

}  // namespace lumicel::core
