#pragma once

// The short number and category texts that charts print: a decimal comma, no
// grouping, "-" for negatives and an "E" exponent, whatever the locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumicel::render {

// A magnitude rounded to a fixed number of decimals, as digit strings.
struct DecimalDigits {
    std::string integerDigits;   // no leading zeros, at least one digit
    std::string fractionDigits;  // exactly the requested number of digits
};

// Eleven significant digits, scientific below 1E-04 and from 1E+11; empty
// when the value is not finite.
std::string chartValueText(double value);
// Tick labels: thousands as "k", millions as "M".
std::string compactValueText(double value);
std::string optionalValueText(std::optional<double> value);
// At most maxUnits UTF-16 code units, the last one an ellipsis when cut.
std::string truncateLabel(std::string_view text, std::uint64_t maxUnits);

// Half-up rounding of |value|, first taken to 15 significant digits.
DecimalDigits roundDecimalDigits(std::int32_t decimals, double value);
// Mantissa with up to five decimals; the exponent is a guess of floor(log10).
std::string scientificValueText(std::int32_t exponent, double magnitude);
std::string trimTrailingZeros(std::string text);
// "1.5e-7" as "0.00000015": the exponent written out as plain digits.
std::string expandExponent(std::string_view text);

}  // namespace lumicel::render
