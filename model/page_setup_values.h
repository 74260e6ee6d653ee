#pragma once

#include "core/json.h"

#include <string>

// Script-style conversions of loosely typed page-setup values: whatever a
// document stored under a key is read as text, number or truth value.
namespace lumicel::layout {

// null "null", booleans "true"/"false", numbers in shortest form, arrays
// joined with "," (null elements empty), objects "[object Object]".
std::string jsonToText(const core::Json& value);

// NaN for a missing value (null pointer), objects and arrays of two or more
// elements; null and false 0, true 1; texts read as numbers ("" is 0).
double jsonToNumber(const core::Json* value);

// False for null, false, 0, NaN and the empty text; true otherwise.
bool jsonTruthy(const core::Json* value);

}  // namespace lumicel::layout
