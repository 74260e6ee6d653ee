#pragma once

// ISO 8601 date-time text as the file formats write it.

#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"

namespace lumicel::core {

// "YYYY-MM-DDTHH:MM:SS", or "YYYY-MM-DD" without the time.
std::string formatIsoDateTime(const DateTime& dateTime, bool withTime);

// ISO text of a serial from 1 to 1e11: the date alone for a whole day.
std::optional<std::string> serialToIsoText(double serial);

// "YYYY-MM-DD", optionally followed by "T", "t" or a space and "HH:MM[:SS[.f]]",
// then optionally "Z" or an offset "+HH[[:]MM]". Gives the serial of the UTC
// instant, or nothing for text outside that form or an impossible date.
std::optional<double> parseIsoDateTime(std::string_view text);

// "HH:MM[:SS[.f]]" alone: the fraction of a day it names, or nothing.
std::optional<double> parseIsoTime(std::string_view text);

}  // namespace lumicel::core
