#pragma once

#include <cmath>
#include <cstdint>

#include "formula/value.h"

// Whole-number arguments: counts, positions, indexes and modes. Values far
// beyond any real count (1e300) are compared and clamped as doubles before
// they become integers, so no conversion is ever out of range.
namespace lumicel::formula {

// Toward zero; magnitudes of 2^52 and more are already whole and stay.
inline double truncated(double x) { return std::trunc(x); }

// The argument read as a number and truncated toward zero.
double wholeArgument(const Value& value);

// The number clamped into [low, high] in double precision, then converted.
std::int64_t clampToInt64(double x, std::int64_t low, std::int64_t high);

// Throws ErrorSignal with the code; the shared end of many failing paths.
[[noreturn]] void throwErrorSignal(ErrorCode code);

}  // namespace lumicel::formula
