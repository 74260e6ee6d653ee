#pragma once

// Colour texts of conditional formats: lenient parsing of "#RRGGBB" and
// "#RGB" forms and linear mixing of two colours.

#include <string>
#include <string_view>

#include "edit/cf_cache.h"

namespace lumicel::edit {

// Whatever hexadecimal digits the text starts with (after its first "#"),
// read by their last six; black when there are none.
CfRgb parseHexColor(std::string_view text);
// "#RRGGBB" in upper case, each channel a + (b - a) * t rounded half up.
std::string mixColors(std::string_view a, std::string_view b, double t);
std::string mixRgb(const CfRgb& a, const CfRgb& b, double t);

}  // namespace lumicel::edit
