/*
 * Produces the General text of a number and shorter versions of it for narrow spaces.
 * formatGeneral estimates the decimal exponent, then chooses plain digits or generalScientific;
 * both round through roundDigits and drop trailing zeros. longestFittingGeneral starts from that
 * full text and repeats the rounding with fewer decimals until the caller's test accepts a
 * candidate.
 */
#include "model/numfmt/general_number.h"

#include <cmath>

#include "model/numfmt/code_text.h"
#include "model/numfmt/number_layout.h"

namespace lumicel::model::numfmt {

namespace {

// a / 10^e, kept finite for exponents below -300.
double scaleDown(double magnitude, std::int32_t exponent) {
    // Splits the scaling in two because 10^320 exceeds the range of a double: for exponent -320 it
    // multiplies by 1e300, then by 10^20.
    if (exponent < -300) return magnitude * 1e300 * std::pow(10.0, -300 - exponent);
    return magnitude / std::pow(10.0, exponent);
}

void appendDecimals(std::string& text, std::string decimals, const FormatLocale& locale) {
    std::string significant = stripTrailingZeros(std::move(decimals));
    // With no decimals left, the separator is omitted as well.
    if (significant.empty()) return;
    text.push_back(locale.decimal);
    text.append(significant);
}

}  // namespace

std::string generalScientific(std::int32_t exponent, const FormatLocale& locale, double magnitude,
                              std::int32_t decimals) {
    double mantissa = scaleDown(magnitude, exponent);
    // The exponent passed in is an estimate, and log10 can land just beside a power of ten. One
    // step either way brings the mantissa back into 1 to 10.
    if (mantissa >= 10) {
        mantissa /= 10;
        ++exponent;
    }
    if (mantissa < 1) {
        mantissa *= 10;
        --exponent;
    }
    RoundedDigits digits = roundDigits(mantissa, decimals);
    // Rounding can add a digit: 9.9999999999 with five decimals becomes 10, so the value is
    // written as 1 with the exponent raised by one.
    if (digits.integer.size() > 1) {
        ++exponent;
        digits = roundDigits(mantissa / 10, decimals);
    }
    std::string text = std::move(digits.integer);
    appendDecimals(text, std::move(digits.decimals), locale);
    text.push_back('E');
    text.push_back(exponent < 0 ? '-' : '+');
    const std::int32_t absolute = exponent < 0 ? -exponent : exponent;
    if (absolute < 10) text.push_back('0');
    text.append(std::to_string(absolute));
    return text;
}

std::string formatGeneral(double value, const FormatLocale& locale) {
    if (!std::isfinite(value)) return std::string(kNumErrorText);
    // Catches negative zero too, and keeps zero away from log10, which would return minus
    // infinity.
    if (value == 0.0) return "0";
    const double magnitude = std::fabs(value);
    const auto exponent = static_cast<std::int32_t>(std::floor(std::log10(magnitude)));

    std::string text = value < 0 ? "-" : "";
    if (exponent < -4 || exponent > 10) {
        text.append(generalScientific(exponent, locale, magnitude));
        return text;
    }
    // Leaves eleven significant digits: 123.456 has exponent 2 and gets 8 decimals, while exponent
    // -4 gets 14.
    RoundedDigits digits = roundDigits(magnitude, 10 - exponent);
    // 99999999999.5 has exponent 10 but rounds up to twelve digits, so it is shown as "1E+11".
    if (digits.integer.size() >= 12) {
        text.append(generalScientific(11, locale, magnitude));
        return text;
    }
    text.append(digits.integer);
    appendDecimals(text, std::move(digits.decimals), locale);
    return text;
}

std::optional<std::string> longestFittingGeneral(double value, const FormatLocale& locale,
                                                 const std::function<bool(std::string_view)>& fits) {
    const std::string full = formatGeneral(value, locale);
    if (fits(full)) return full;
    if (!std::isfinite(value) || value == 0.0) return std::nullopt;
    const double magnitude = std::fabs(value);
    const std::string sign = value < 0 ? "-" : "";
    std::string tried = full;
    // Skips a candidate equal to the last one, as when dropped decimals were zeros, so `fits` is
    // not asked twice in a row. An accepted candidate stays in `tried`, which is what the caller
    // returns.
    const auto shorterFits = [&](std::string candidate) {
        if (candidate == tried) return false;
        tried = std::move(candidate);
        return fits(tried);
    };

    if (full.find('E') == std::string::npos) {
        const std::size_t point = full.find(locale.decimal);
        // Counts the decimals actually shown. An integer has none, so the loop is skipped and the
        // scientific form comes next.
        const auto shown = point == std::string::npos ? 0 : static_cast<std::int32_t>(full.size() - point - 1);
        for (std::int32_t decimals = shown - 1; decimals >= 0; --decimals) {
            RoundedDigits digits = roundDigits(magnitude, decimals);
            std::string text = sign + digits.integer;
            appendDecimals(text, std::move(digits.decimals), locale);
            // Rounded to nothing, the value reads as 0: the scientific form keeps a digit.
            if (text == sign + "0") break;
            if (shorterFits(std::move(text))) return tried;
        }
    }
    const auto exponent = static_cast<std::int32_t>(std::floor(std::log10(magnitude)));
    // Goes from five mantissa decimals to none: 123456789012 in eight characters passes over
    // "1,235E+11" and stops at "1,23E+11".
    for (std::int32_t decimals = 5; decimals >= 0; --decimals)
        if (shorterFits(sign + generalScientific(exponent, locale, magnitude, decimals))) return tried;
    return std::nullopt;
}

}  // namespace lumicel::model::numfmt
