#pragma once

// Dates given with "--now" and "--date", and the fixed clock that makes
// HOY and AHORA reproducible.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "core/clock.h"
#include "edit/session.h"

namespace lumicel::cli {

std::optional<int> parseDigits(std::string_view text, std::size_t offset, std::size_t count);
// YYYY-MM-DD, optionally followed by "T" or a blank and HH:MM or HH:MM:SS; a
// day the month does not have is refused.
std::optional<core::LocalTime> parseDateTime(std::string_view text);
// The usage error for a date option's value that does not parse.
std::string invalidDateText(std::string_view option, std::string_view value);
// Fixes the engine's clock at the moment and recalculates the workbook.
void setSessionClock(edit::Session& session, const core::LocalTime& moment);
// False after printing the invalid-date message; exitCode then holds 2.
bool applyNowOption(const ParsedArgs& parsed, edit::Session& session, int& exitCode);

}  // namespace lumicel::cli
