#pragma once

// Locale-independent conversion between doubles and text: "." is the only
// decimal point, digits are never grouped, no locale is ever consulted.

#include <cstdint>
#include <string>
#include <string_view>

namespace lumicel::core {

// A positive decimal value d0.d1d2... x 10^exponent. `digits` is never empty
// and carries no trailing zeros beyond the first digit.
struct DecimalDigits {
    std::string digits;
    std::int32_t exponent = 0;
};

// Shortest text that reads back to the same double ("0.1", "1e+21", "NaN").
std::string numberToString(double x);

// The shortest text when it has at most `digits` significant digits (clamped
// to 1..100), else the value rounded to that many as exact half-way values
// round, away from zero; laid out as numberToString lays its digits out.
std::string numberToSignificant(double x, int digits);
// The same text appended to `out`.
void appendSignificant(std::string& out, double x, int digits);

// `digits` significant digits (clamped to 1..100); exact half-way values
// round away from zero.
std::string numberToPrecision(double x, int digits);

// `decimals` digits after the point (clamped to 0..100); exact half-way
// values round away from zero. |x| >= 1e21 falls back to numberToString.
std::string numberToFixed(double x, int decimals);

// Decimal, "Infinity" and 0x/0o/0b integer text with surrounding white space;
// NaN for anything else, +0 for empty or blank text.
double stringToNumber(std::string_view text);

}  // namespace lumicel::core
