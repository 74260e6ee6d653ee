#pragma once

// Numbers written in cells and rows, read as parseNumberAttribute and
// parseIntAttribute read them. Writers nearly always write short plain
// decimals ("42", "-0.5", "0.103940837966068"), which are read here
// directly; every other form goes the general way.

#include <optional>
#include <string_view>

namespace lumicel::io::xlsx {

// The same result as parseNumberAttribute(text), to the bit.
std::optional<double> readNumberValue(std::string_view text);
// The same result as parseIntAttribute(text).
int readIntValue(std::string_view text);

}  // namespace lumicel::io::xlsx
