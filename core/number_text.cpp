#include "core/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace lumicel::core {
namespace {

// Longest outputs of std::to_chars: shortest scientific digits; the p + 19
// scientific decimals of numberToPrecision, which also hold numberToFixed's
// 21 integer digits and f + 20 decimals; the exact 780-decimal expansion.
constexpr std::size_t kShortestBuffer = 64;
constexpr std::size_t kPrecisionBuffer = 160;
constexpr std::size_t kExactBuffer = 812;
constexpr int kExactDecimals = 780;
constexpr int kMaxDigits = 100;
// Digits beyond the rounding place that settle it unless they read half-way.
constexpr int kGuardDigits = 20;

void trimTrailingZeros(std::string& digits) {
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

DecimalDigits parseScientificDigits(const char* first, const char* last) {
    DecimalDigits result;
    const char* p = first;
    for (; p != last && *p != 'e'; ++p) {
        if (*p != '.') result.digits.push_back(*p);
    }
    if (p != last) {
        ++p;
        bool negative = false;
        if (p != last && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        std::int32_t value = 0;
        for (; p != last; ++p) value = value * 10 + (*p - '0');
        result.exponent = negative ? -value : value;
    }
    trimTrailingZeros(result.digits);
    return result;
}

// Scientific digits of a positive finite value: shortest when `decimals` is
// negative, otherwise correctly rounded to that many digits after the point.
template <std::size_t BufferSize>
DecimalDigits scientificDigits(double value, int decimals) {
    std::array<char, BufferSize> buffer;
    const auto written = decimals < 0
        ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific)
        : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific,
                        decimals);
    return parseScientificDigits(buffer.data(), written.ptr);
}

DecimalDigits exactDigits(double value) {
    return scientificDigits<kExactBuffer>(value, kExactDecimals);
}

// Half-up rounding of `source` to n digits; true when the carry ran off the
// front and the output grew to n + 1 digits.
bool roundDigits(const std::string& source, std::size_t n, std::string& out) {
    out.assign(source, 0, std::min(n, source.size()));
    out.resize(n, '0');
    if (source.size() <= n || source[n] < '5') return false;
    for (std::size_t i = n; i-- > 0;) {
        if (out[i] != '9') {
            ++out[i];
            return false;
        }
        out[i] = '0';
    }
    out.insert(out.begin(), '1');
    return true;
}

std::string exponentText(int e) {
    std::string text = e < 0 ? "e-" : "e+";
    text += std::to_string(std::abs(e));
    return text;
}

// d0, then "." and the remaining digits when there are any, then the exponent.
std::string scientificLayout(const std::string& sign, const std::string& digits, int e) {
    std::string text = sign;
    text += digits[0];
    if (digits.size() > 1) {
        text += '.';
        text.append(digits, 1);
    }
    return text + exponentText(e);
}

// Either case next to the half-way point where the p + 20 digits may have
// decided the rounding wrongly.
bool needsExactDigits(const std::string& digits, std::size_t p) {
    if (digits.size() <= p) return false;
    if (digits.size() == p + 1 && digits[p] == '5') return true;
    return digits.size() == p + 20 && digits.compare(p, 20, "49999999999999999999") == 0;
}

// |x| x 10^f rounded to an integer, half-way up, from the exact expansion.
std::string exactScaledDigits(double magnitude, int f) {
    const DecimalDigits d = exactDigits(magnitude);
    const int t = f + 1 + d.exponent;
    std::string m = "0";
    if (t > 0) {
        roundDigits(d.digits, static_cast<std::size_t>(t), m);
    } else if (t == 0 && d.digits[0] >= '5') {
        m.assign(1, '1');
    }
    return m;
}

// The same from the text correctly rounded at f + 20 decimals, which is far
// cheaper than the exact expansion. Rounding is monotonic, so that text lies
// on the same side of every half-way point as the exact value; only when its
// guard digits read exactly half-way can the exact value lie either side.
std::optional<std::string> guardedScaledDigits(double magnitude, int f) {
    std::array<char, kPrecisionBuffer> buffer;
    const char* end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::fixed, f + kGuardDigits)
            .ptr;
    std::string digits;
    for (const char* p = buffer.data(); p != end; ++p) {
        if (*p != '.') digits.push_back(*p);
    }
    const std::size_t kept = digits.size() - kGuardDigits;
    if (digits.compare(kept, kGuardDigits, "50000000000000000000") == 0) return std::nullopt;
    std::string m;
    roundDigits(digits, kept, m);
    return m;
}

// A positive finite magnitude to p significant digits, all p of them kept;
// exact half-way values round away from zero.
DecimalDigits precisionDigits(double magnitude, int p) {
    DecimalDigits d = scientificDigits<kPrecisionBuffer>(magnitude, p + 19);
    if (needsExactDigits(d.digits, p)) d = exactDigits(magnitude);
    DecimalDigits rounded;
    rounded.exponent = d.exponent;
    if (roundDigits(d.digits, static_cast<std::size_t>(p), rounded.digits)) {
        ++rounded.exponent;
        rounded.digits.pop_back();
    }
    return rounded;
}

// Plain notation from 1e-6 to below 1e21, scientific outside.
std::string shortestLayout(const std::string& sign, const DecimalDigits& d) {
    const int k = static_cast<int>(d.digits.size());
    const int e = d.exponent;
    const int n = e + 1;

    if (k <= n && n <= 21) return sign + d.digits + std::string(n - k, '0');
    if (0 <= e && e <= 20) return sign + d.digits.substr(0, n) + "." + d.digits.substr(n);
    if (-6 <= e && e <= -1) return sign + "0." + std::string(-n, '0') + d.digits;
    return scientificLayout(sign, d.digits, e);
}

}  // namespace

std::string numberToString(double x) {
    if (std::isnan(x)) return "NaN";
    if (x == 0) return "0";
    if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
    return shortestLayout(x < 0 ? "-" : "", scientificDigits<kShortestBuffer>(std::fabs(x), -1));
}

std::string numberToSignificant(double x, int digits) {
    if (x == 0 || !std::isfinite(x)) return numberToString(x);
    const auto p = static_cast<std::size_t>(std::clamp(digits, 1, kMaxDigits));
    DecimalDigits d = scientificDigits<kShortestBuffer>(std::fabs(x), -1);
    if (d.digits.size() > p) {
        d = precisionDigits(std::fabs(x), static_cast<int>(p));
        trimTrailingZeros(d.digits);
    }
    return shortestLayout(x < 0 ? "-" : "", d);
}

std::string numberToPrecision(double x, int digits) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";

    const int p = std::clamp(digits, 1, kMaxDigits);
    const std::string sign = x < 0 ? "-" : "";
    std::string m;
    int e = 0;
    if (x == 0) {
        m.assign(p, '0');
    } else {
        DecimalDigits d = precisionDigits(std::fabs(x), p);
        m = std::move(d.digits);
        e = d.exponent;
    }

    if (e < -6 || e >= p) return scientificLayout(sign, m, e);
    if (e == p - 1) return sign + m;
    if (e >= 0) return sign + m.substr(0, e + 1) + "." + m.substr(e + 1);
    return sign + "0." + std::string(-(e + 1), '0') + m;
}

std::string numberToFixed(double x, int decimals) {
    if (std::isnan(x)) return "NaN";
    if (std::fabs(x) >= 1e21) return numberToString(x);

    const int f = std::clamp(decimals, 0, kMaxDigits);
    const std::string sign = x < 0 ? "-" : "";
    std::string m = "0";
    if (x != 0) {
        auto guarded = guardedScaledDigits(std::fabs(x), f);
        m = guarded ? std::move(*guarded) : exactScaledDigits(std::fabs(x), f);
    }

    std::string text = sign;
    if (f == 0) return text.append(m);
    if (m.size() < static_cast<std::size_t>(f) + 1) m.insert(0, f + 1 - m.size(), '0');
    const std::size_t integerDigits = m.size() - f;
    return text.append(m, 0, integerDigits).append(1, '.').append(m, integerDigits);
}

}  // namespace lumicel::core
