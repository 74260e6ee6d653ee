#pragma once

// The number of a text that is one decimal number and nothing else, read
// without the C library's locale machinery: the importers type every field
// with it, and a locale switch per field costs more than the reading.

#include <optional>
#include <string_view>

namespace lumicel::io {

// An optional "-", digits with an optional point (at least one digit in
// all), an optional exponent: the whole text, correctly rounded. Nothing for
// any other text ("+1", " 1", "inf", "0x10") and for a value out of range.
// These are the texts core::fromChars reads whole into a finite value, and
// the value is the same.
std::optional<double> readWholeDecimal(std::string_view text);

}  // namespace lumicel::io
