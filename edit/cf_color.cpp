/*
 * Turns colour texts into three channel bytes and blends two colours into a "#RRGGBB" text.
 * Parsing never fails, and mixing clamps each channel, so odd input still yields a well-formed
 * colour.
 */
#include "edit/cf_color.h"

#include "core/hex_digit.h"

#include <cmath>
#include <cstdint>

namespace lumicel::edit {

namespace {

std::uint8_t mixChannel(std::uint8_t a, std::uint8_t b, double t) {
    const double x = std::floor(a + (static_cast<double>(b) - a) * t + 0.5);
    // NaN fails every comparison, so it needs its own test; casting it or an out-of-range value to
    // a byte would be undefined.
    if (std::isnan(x) || x <= 0) return 0;
    if (x >= 255) return 255;
    return static_cast<std::uint8_t>(x);
}

}  // namespace

CfRgb parseHexColor(std::string_view text) {
    std::string digits(text);
    if (const auto hash = digits.find('#'); hash != std::string::npos) digits.erase(hash, 1);
    // Doubles each digit, so "f00" becomes "ff0000".
    if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    std::size_t pos = 0;
    while (pos < digits.size() && (digits[pos] == ' ' || (digits[pos] >= '\t' && digits[pos] <= '\r'))) ++pos;
    std::uint32_t value = 0;
    for (; pos < digits.size() && core::hexDigitValue(digits[pos]) >= 0; ++pos) {
        // Older digits shift out of the low 24 bits: "11223344" yields 22, 33, 44.
        value = (value << 4) | static_cast<std::uint32_t>(core::hexDigitValue(digits[pos]));
    }
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

std::string mixRgb(const CfRgb& a, const CfRgb& b, double t) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "#";
    for (std::size_t channel = 0; channel < 3; ++channel) {
        const std::uint8_t x = mixChannel(a[channel], b[channel], t);
        out += kHex[x >> 4];
        out += kHex[x & 0xF];
    }
    return out;
}

std::string mixColors(std::string_view a, std::string_view b, double t) {
    return mixRgb(parseHexColor(a), parseHexColor(b), t);
}

}  // namespace lumicel::edit
