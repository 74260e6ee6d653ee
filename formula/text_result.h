#pragma once

#include <cstddef>
#include <string>

#include "formula/value.h"

// The one cap on texts that formulas build.
namespace lumicel::formula {

// Longest text, in UTF-16 units, that "&" or a text function may produce.
inline constexpr std::size_t kMaxTextResultUnits = 16777216;

// UTF-16 units of a UTF-8 text, counted without converting it.
std::size_t utf16UnitCount(const std::string& text);

// The text as a value, or #VALUE! when it is longer than the cap.
Value textResult(std::string text);

}  // namespace lumicel::formula
