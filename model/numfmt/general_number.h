#pragma once

// The General form of a number: up to eleven significant digits in plain
// notation between 1e-4 and 1e11, six in scientific notation beyond.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/numfmt/format_locale.h"

namespace lumicel::model::numfmt {

// With a leading "-" for negative values; "#¡NUM!" for non-finite ones.
std::string formatGeneral(double value, const FormatLocale& locale);

// Scientific text of a positive finite magnitude whose decimal exponent is
// first guessed as `exponent`, with at most `decimals` mantissa decimals; no sign.
std::string generalScientific(std::int32_t exponent, const FormatLocale& locale, double magnitude,
                              std::int32_t decimals = 5);

// The longest General form of the value that `fits` accepts, as a cell too
// narrow for it shows the value: the full form, then one decimal fewer at a
// time while a significant digit is left, then the scientific form with
// fewer and fewer mantissa digits. None when not even "1E+05" fits.
std::optional<std::string> longestFittingGeneral(double value, const FormatLocale& locale,
                                                 const std::function<bool(std::string_view)>& fits);

}  // namespace lumicel::model::numfmt
