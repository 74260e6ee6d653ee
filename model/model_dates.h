#pragma once

// Serial dates of the 1900 system, the replaceable clock behind "now", and
// dates and times typed as text (15/03/2024, 15-3, 9:05).

#include <functional>
#include <optional>
#include <string_view>

#include "core/clock.h"
#include "core/date_time.h"

namespace lumicel::model {

using Clock = std::function<core::LocalTime()>;

// 1900-02-29 is serial 60; other fields are not validated (a day past the
// end of its month lands in the next month).
double serialFromDateTime(int year, int month, int day, int hour, int minute, int second);
double dateTimeToSerial(const core::DateTime& dateTime);

Clock systemClock();
double nowSerial(const Clock& clock);
double todaySerial(const Clock& clock);

// Day first unless the locale is exactly "en-US"; a time alone gives the
// fraction of a day. The clock is asked only for a date without a year.
std::optional<double> parseDateText(std::string_view text, std::string_view localeName, const Clock& clock);

}  // namespace lumicel::model
