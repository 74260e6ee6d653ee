/*
 * Writes numbers as short chart labels with a decimal comma, and cuts long label texts.
 * chartValueText chooses between plain and scientific notation, and both get their digits from
 * roundDecimalDigits, which rounds decimal text and not the binary number. They work on the
 * magnitude, and the sign is put back last. compactValueText scales large values to k or M first
 * and then hands them to chartValueText.
 */
#include "render/chart/chart_value_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/number_text.h"
#include "core/unicode.h"

namespace lumicel::render {
namespace {

// Adds one to the last digit of a string of ASCII digits, carrying.
void incrementDigits(std::string& digits) {
    // A 9 turns to 0 and the carry moves left: "129" becomes "130". If the carry runs off the
    // front the string grows, so "999" becomes "1000".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// magnitude / 10^exponent; below 1e-290 the power itself would be subnormal
// and inexact, so the magnitude is lifted into the normal range first.
double scaleByPowerOfTen(double magnitude, std::int32_t exponent) {
    // For 5e-320 and exponent -320 this computes 5e-20 / 1e-20, where both operands are normal
    // numbers.
    if (exponent < -290) return (magnitude * 1e300) / std::pow(10.0, exponent + 300);
    return magnitude / std::pow(10.0, exponent);
}

std::string withSign(double value, std::string body) {
    return value < 0 ? "-" + body : body;
}

// The thousands or millions rounded to one decimal, halves towards +infinity.
double roundedUnits(double value, double unit) {
    // Halves move up for negative values too: 12250 in thousands gives 12.3, but -12250 gives
    // -12.2.
    return std::floor((value / unit) * 10 + 0.5) / 10;
}

}  // namespace

// Meant for fraction digits alone. It looks for no decimal point, so "100" would become "1", and a
// string of zeros becomes empty.
std::string trimTrailingZeros(std::string text) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    return text;
}

// Rewrites exponent notation as plain digits by moving the decimal point through the text, which
// adds no rounding. The text must be unsigned, as a minus would be counted as a digit.
std::string expandExponent(std::string_view text) {
    const std::size_t e = text.find_first_of("eE");
    if (e == std::string_view::npos) return std::string(text);
    const std::string_view mantissa = text.substr(0, e);
    const long exponent = std::strtol(std::string(text.substr(e + 1)).c_str(), nullptr, 10);

    const std::size_t dot = mantissa.find('.');
    const std::string_view integerPart = mantissa.substr(0, dot);
    const std::string_view fractionPart =
        dot == std::string_view::npos ? std::string_view{} : mantissa.substr(dot + 1);
    std::string digits = std::string(integerPart) + std::string(fractionPart);
    // The number of digits before the decimal point once the exponent is applied. "1.5e-7" gives
    // -6, so six zeros go in front of "15"; "1.5e+20" gives 21, so "15" gets 19 zeros behind it.
    const long point = exponent + static_cast<long>(integerPart.size());

    if (point < 1) return "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    const auto split = static_cast<std::size_t>(point);
    if (split < digits.size()) return digits.substr(0, split) + "." + digits.substr(split);
    return digits + std::string(split - digits.size(), '0');
}

// Drops the sign, so callers must add it back. Negative decimals count as 0, and the fraction
// returned has exactly the number of digits asked for, zeros included.
DecimalDigits roundDecimalDigits(std::int32_t decimals, double value) {
    const std::size_t d = decimals < 0 ? 0 : static_cast<std::size_t>(decimals);
    const std::string source = value == 0 ? "0" : expandExponent(core::numberToPrecision(std::fabs(value), 15));

    const std::size_t dot = source.find('.');
    const std::string integerPart = source.substr(0, dot);
    const std::string fractionPart = dot == std::string::npos ? std::string{} : source.substr(dot + 1);

    DecimalDigits result;
    if (fractionPart.size() > d) {
        std::string combined = integerPart + fractionPart.substr(0, d);
        // Half rounds up in magnitude on the decimal text: "1.005" at two decimals has a 5 as its
        // third digit, so "100" becomes "101" and the result is 1.01.
        if (fractionPart[d] >= '5') incrementDigits(combined);
        // Splitting from the right gives a carried digit to the integer part: 9.99 at one decimal
        // goes from "99" to "100" and splits into "10" and "0".
        const std::size_t integerLength = combined.size() - d;
        result.integerDigits = integerLength == 0 ? "0" : combined.substr(0, integerLength);
        result.fractionDigits = combined.substr(integerLength);
    } else {
        result.integerDigits = integerPart;
        result.fractionDigits = fractionPart + std::string(d - fractionPart.size(), '0');
    }
    const std::size_t firstKept = result.integerDigits.find_first_not_of('0');
    // Removes leading zeros but leaves one digit, so "0" survives. When the digits are all zeros,
    // firstKept is npos and the min limits the erase.
    result.integerDigits.erase(0, std::min(firstKept, result.integerDigits.size() - 1));
    return result;
}

std::string scientificValueText(std::int32_t exponent, double magnitude) {
    double m = scaleByPowerOfTen(magnitude, exponent);
    // The exponent passed in comes from a floored logarithm, which rounding can put one off; these
    // two steps bring m back into the range from 1 to below 10.
    if (m >= 10) {
        m /= 10;
        ++exponent;
    }
    if (m < 1) {
        m *= 10;
        --exponent;
    }
    DecimalDigits r = roundDecimalDigits(5, m);
    // Rounding to five decimals can reach 10: 9.999996 gives "10". Dividing m by 10 and raising
    // the exponent gives "1" instead.
    if (r.integerDigits.size() > 1) {
        ++exponent;
        r = roundDecimalDigits(5, m / 10);
    }
    const std::string fraction = trimTrailingZeros(r.fractionDigits);

    std::string exponentDigits = std::to_string(std::abs(exponent));
    // Exponents have at least two digits, as in "1E-05".
    if (exponentDigits.size() == 1) exponentDigits.insert(exponentDigits.begin(), '0');

    std::string text = r.integerDigits;
    if (!fraction.empty()) text += "," + fraction;
    text += exponent >= 0 ? "E+" : "E-";
    return text + exponentDigits;
}

std::string chartValueText(double value) {
    if (!std::isfinite(value)) return {};
    if (value == 0) return "0";
    const double magnitude = std::fabs(value);
    const auto c = static_cast<std::int32_t>(std::floor(std::log10(magnitude)));
    // Plain notation covers magnitudes from 0.0001 to below 1e11. Outside it, 1234567890123
    // becomes "1,23457E+12".
    if (c < -4 || c > 10) return withSign(value, scientificValueText(c, magnitude));

    // Together with the digits before the comma this keeps 11 significant digits: for 1234.5, c is
    // 3 and 7 decimals are kept, which trim to "1234,5".
    const DecimalDigits r = roundDecimalDigits(10 - c, magnitude);
    // Rounding can add a twelfth digit: 99999999999.7 becomes 100000000000 and is written as
    // "1E+11".
    if (r.integerDigits.size() >= 12) return withSign(value, scientificValueText(c, magnitude));
    std::string body = r.integerDigits;
    const std::string fraction = trimTrailingZeros(r.fractionDigits);
    if (!fraction.empty()) body += "," + fraction;
    return withSign(value, std::move(body));
}

std::string compactValueText(double value) {
    if (!std::isfinite(value)) return {};
    const double magnitude = std::fabs(value);
    if (magnitude < 10000) return chartValueText(value);
    if (magnitude < 1000000) {
        const double thousands = roundedUnits(value, 1000);
        // Values just under a million can round to 1000 thousands. 999960 does, so it falls
        // through and is written as "1M", not "1000k".
        if (std::fabs(thousands) < 1000) return chartValueText(thousands) + "k";
    }
    return chartValueText(roundedUnits(value, 1000000)) + "M";
}

std::string optionalValueText(std::optional<double> value) {
    return value ? chartValueText(*value) : std::string{};
}

// Length is counted in UTF-16 units, not bytes. The ellipsis takes one of the units allowed, so
// "Ventas" with a limit of 4 becomes "Ven…"; with a limit of 0 a non-empty text becomes the
// ellipsis alone.
std::string truncateLabel(std::string_view text, std::uint64_t maxUnits) {
    const std::u16string units = core::utf8ToUtf16(text);
    if (units.size() <= maxUnits) return std::string(text);
    const std::size_t kept = maxUnits == 0 ? 0 : static_cast<std::size_t>(maxUnits - 1);
    return core::utf16ToUtf8(std::u16string_view(units).substr(0, kept)) + "\xE2\x80\xA6";
}

}  // namespace lumicel::render
