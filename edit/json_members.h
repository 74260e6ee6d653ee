#pragma once

// Lenient readers of the Json records of the edit layer.

#include <string>
#include <string_view>

#include "core/json.h"

namespace lumicel::edit {

// The member's text when it is a String, else the empty text.
std::string stringMember(const core::Json& object, std::string_view key);

// True, a number other than 0 and NaN, a non-empty text, any Array or Object.
bool isTruthy(const core::Json& value);

}  // namespace lumicel::edit
