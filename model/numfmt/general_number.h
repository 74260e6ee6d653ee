#pragma once

// The General form of a number: up to eleven significant digits in plain
// notation between 1e-4 and 1e11, six in scientific notation beyond.

#include <cstdint>
#include <string>

#include "model/numfmt/format_locale.h"

namespace lumicel::model::numfmt {

// With a leading "-" for negative values; "#¡NUM!" for non-finite ones.
std::string formatGeneral(double value, const FormatLocale& locale);

// Scientific text of a positive finite magnitude whose decimal exponent is
// first guessed as `exponent`; no sign.
std::string generalScientific(std::int32_t exponent, const FormatLocale& locale, double magnitude);

}  // namespace lumicel::model::numfmt
