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
    const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", fields.tm_year + 1900,
                  fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec,
                  static_cast<int>(milliseconds % 1000));
    return buffer;
}

LocalTime localNow() { return localTimeAt(std::time(nullptr)); }

LocalTime localTimeAt(std::time_t seconds) {
    std::tm fields{};
    localtime_r(&seconds, &fields);
    return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_wday,
            fields.tm_hour,        fields.tm_min,     fields.tm_sec};
}

}  // namespace lumicel::core
