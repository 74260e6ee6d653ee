#pragma once

// The serial of a calendar date-time, for the importers' tests.

#include "core/date_time.h"

namespace lumicel::io::testsupport {

inline double serialOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    core::DateTime moment;
    moment.year = year;
    moment.month = month;
    moment.day = day;
    moment.hour = hour;
    moment.minute = minute;
    moment.second = second;
    return moment.toSerial();
}

}  // namespace lumicel::io::testsupport
