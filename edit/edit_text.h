#pragma once

// Text and number helpers shared by the conditional-format and autofilter
// readers: they never fail and never throw on odd input.

#include <string>
#include <string_view>

#include "core/json.h"

namespace lumicel::edit {

// Null 0, Bool 1 or 0, a Number itself, a String as a number (NaN when it is
// none), Array and Object NaN.
double jsonToNumber(const core::Json& value);

// Without leading and trailing TAB, LF, VT, FF, CR and space.
std::string_view trimAsciiSpace(std::string_view text);

// Same length and same bytes once A..Z map onto a..z.
bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b);

// Every code point lower-cased; invalid UTF-8 becomes U+FFFD.
std::string lowerText(std::string_view text);

}  // namespace lumicel::edit
