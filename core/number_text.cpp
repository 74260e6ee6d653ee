#include "core/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "core/exact_powers_of_ten.h"

namespace lumicel::core {
namespace {

// Longest outputs of std::to_chars: the p + 19 scientific decimals of
// numberToPrecision, which also hold numberToFixed's 21 integer digits and
// f + 20 decimals; the exact 780-decimal expansion.
constexpr std::size_t kPrecisionBuffer = 160;
constexpr std::size_t kExactBuffer = 812;
constexpr int kExactDecimals = 780;
constexpr int kMaxDigits = 100;
// Digits beyond the rounding place that settle it unless they read half-way.
constexpr int kGuardDigits = 20;
// Room for every layout below: a sign, "0." and five zeros before 100
// digits, or 100 digits with a point and an exponent.
constexpr std::size_t kLayoutBuffer = 128;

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

// Scientific digits of a positive finite value correctly rounded to
// `decimals` digits after the point.
template <std::size_t BufferSize>
DecimalDigits scientificDigits(double value, int decimals) {
    std::array<char, BufferSize> buffer;
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, decimals);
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

char* writeDigits(char* out, std::string_view digits) {
    std::memcpy(out, digits.data(), digits.size());
    return out + digits.size();
}

// d0, then "." and the remaining digits when there are any, then the exponent.
char* writeScientific(char* out, std::string_view digits, int e) {
    *out++ = digits[0];
    if (digits.size() > 1) {
        *out++ = '.';
        out = writeDigits(out, digits.substr(1));
    }
    *out++ = 'e';
    *out++ = e < 0 ? '-' : '+';
    return std::to_chars(out, out + 3, std::abs(e)).ptr;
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
char* writeShortestLayout(char* out, std::string_view digits, int e) {
    const int k = static_cast<int>(digits.size());
    const int n = e + 1;
    if (k <= n && n <= 21) return std::fill_n(writeDigits(out, digits), n - k, '0');
    if (0 <= e && e <= 20) {
        out = writeDigits(out, digits.substr(0, static_cast<std::size_t>(n)));
        *out++ = '.';
        return writeDigits(out, digits.substr(static_cast<std::size_t>(n)));
    }
    if (-6 <= e && e <= -1) {
        *out++ = '0';
        *out++ = '.';
        return writeDigits(std::fill_n(out, -n, '0'), digits);
    }
    return writeScientific(out, digits, e);
}

// Shortest digits kept in place, without trailing zeros beyond the first.
struct ShortestDigits {
    std::array<char, 32> text;
    std::uint8_t first = 0;
    std::uint8_t count = 0;
    int exponent = 0;

    std::string_view digits() const { return {text.data() + first, count}; }
};

// The shortest digits of a magnitude from 1e-7 to below 1e15 that is the
// double nearest to m / 10^d for an integer m from 10^14 to 10^15. Its
// neighbours lie less than 10^-d / 4 apart there, so no other multiple of
// 10^-d reads back as it and none with fewer digits does, which makes m the
// shortest digits with trailing zeros; and the product magnitude x 10^d is
// off m by less than a quarter, so rounding it finds m.
bool scaledShortestDigits(double magnitude, ShortestDigits& out) {
    if (!(magnitude >= 1e-7 && magnitude < 1e15)) return false;
    const int binaryExponent = static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52) & 0x7ff) - 1023;
    // floor(log10(magnitude)) is this or one more.
    const int decimalExponent = (binaryExponent * 1233) >> 12;
    int d = 14 - decimalExponent;  // from 0 to 22 in this range
    double scaled = magnitude * kExactPowersOfTen[static_cast<std::size_t>(d)];
    if (scaled >= 1e15 && d > 0) {
        --d;
        scaled = magnitude * kExactPowersOfTen[static_cast<std::size_t>(d)];
    }
    if (scaled < 1e14 || scaled >= 1e15) return false;
    auto m = static_cast<std::uint64_t>(scaled + 0.5);
    if (static_cast<double>(m) / kExactPowersOfTen[static_cast<std::size_t>(d)] != magnitude) return false;
    const int totalDigits = m >= 1000000000000000 ? 16 : 15;
    // At most 15 trailing zeros: 8, 4, 2 and 1 of them drop off in turn.
    for (const std::uint64_t power : {100000000, 10000, 100, 10}) {
        if (m % power == 0) m /= power;
    }
    const char* end = std::to_chars(out.text.data(), out.text.data() + out.text.size(), m).ptr;
    out.first = 0;
    out.count = static_cast<std::uint8_t>(end - out.text.data());
    out.exponent = totalDigits - 1 - d;
    return true;
}

// The shortest digits of a positive finite value.
ShortestDigits shortestDigits(double magnitude) {
    ShortestDigits result;
    if (scaledShortestDigits(magnitude, result)) return result;
    char* text = result.text.data();
    char* end = std::to_chars(text, text + result.text.size(), magnitude, std::chars_format::scientific).ptr;
    const char* e = std::find(text, end, 'e');
    // "d.ddde+x" or "de+x": the first digit moves next to the others.
    if (text[1] == '.') {
        text[1] = text[0];
        result.first = 1;
    }
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, end, result.exponent);
    const char* last = e;
    while (last - text > result.first + 1 && last[-1] == '0') --last;
    result.count = static_cast<std::uint8_t>(last - text - result.first);
    return result;
}

// The shortest digits of a normal magnitude rounded to p <= 15 of them, when
// they settle it. The magnitude lies within 2^-53 of itself of its shortest
// text, which is under 0.12 units in the p-th digit, so when the digits past
// the p-th read below .38 or from .62 on, the magnitude rounds as its shortest
// text does. Nines or a one and zeros leave out the carry into the next power
// of ten and a magnitude just below it.
bool roundShortestDigits(ShortestDigits& shortest, std::size_t p, double magnitude) {
    if (p > 15 || magnitude < std::numeric_limits<double>::min()) return false;
    char* digits = shortest.text.data() + shortest.first;
    const std::string_view kept(digits, p);
    if (kept.find_first_not_of('9') == std::string_view::npos) return false;
    if (kept[0] == '1' && kept.find_first_not_of('0', 1) == std::string_view::npos) return false;
    const int next = (digits[p] - '0') * 10 + (shortest.count > p + 1 ? digits[p + 1] - '0' : 0);
    if (next >= 38 && next < 62) return false;
    if (next >= 62) {
        std::size_t i = p - 1;
        for (; digits[i] == '9'; --i) digits[i] = '0';
        ++digits[i];
    }
    while (p > 1 && digits[p - 1] == '0') --p;
    shortest.count = static_cast<std::uint8_t>(p);
    return true;
}

// numberToSignificant of a nonzero finite value.
char* writeSignificant(char* out, double x, std::size_t p) {
    if (x < 0) *out++ = '-';
    const double magnitude = std::fabs(x);
    ShortestDigits shortest = shortestDigits(magnitude);
    if (shortest.count <= p || roundShortestDigits(shortest, p, magnitude)) {
        return writeShortestLayout(out, shortest.digits(), shortest.exponent);
    }
    DecimalDigits rounded = precisionDigits(magnitude, static_cast<int>(p));
    trimTrailingZeros(rounded.digits);
    return writeShortestLayout(out, rounded.digits, rounded.exponent);
}

}  // namespace

std::string numberToString(double x) {
    if (std::isnan(x)) return "NaN";
    if (x == 0) return "0";
    if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
    std::array<char, kLayoutBuffer> buffer;
    // The shortest digits are never more than 17, so never rounded.
    return std::string(buffer.data(), writeSignificant(buffer.data(), x, kMaxDigits));
}

std::string numberToSignificant(double x, int digits) {
    std::string text;
    appendSignificant(text, x, digits);
    return text;
}

void appendSignificant(std::string& out, double x, int digits) {
    if (x == 0 || !std::isfinite(x)) {
        out += numberToString(x);
        return;
    }
    std::array<char, kLayoutBuffer> buffer;
    const auto p = static_cast<std::size_t>(std::clamp(digits, 1, kMaxDigits));
    out.append(buffer.data(), writeSignificant(buffer.data(), x, p));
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

    if (e < -6 || e >= p) {
        std::array<char, kLayoutBuffer> buffer;
        return sign + std::string(buffer.data(), writeScientific(buffer.data(), m, e));
    }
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
