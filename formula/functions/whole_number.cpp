/*
 * Reads arguments as whole numbers, bounds them, and raises error codes as exceptions.
 */
#include "formula/functions/whole_number.h"

#include "formula/argument_conversion.h"
#include "formula/error_signal.h"

namespace lumicel::formula {

double wholeArgument(const Value& value) { return truncated(toNumberOrThrow(value)); }

std::int64_t clampToInt64(double x, std::int64_t low, std::int64_t high) {
    // NaN fails both comparisons, so without its own test it would reach the cast, where the
    // conversion is undefined.
    if (std::isnan(x) || x <= static_cast<double>(low)) return low;
    if (x >= static_cast<double>(high)) return high;
    return static_cast<std::int64_t>(x);
}

void throwErrorSignal(ErrorCode code) { throw ErrorSignal(code); }

}  // namespace lumicel::formula
