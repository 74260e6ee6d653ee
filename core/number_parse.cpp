/*
 * Reads a number from text by the rules JavaScript uses for string conversion. stringToNumber
 * trims white space, narrows the text to ASCII, then sends 0x, 0o and 0b forms to
 * parseRadixInteger and the rest, with its sign removed, to parseDecimal. Both check the digits
 * themselves before std::from_chars computes the value, because from_chars accepts spellings that
 * must be refused here. NaN reports a text that does not match.
 */
#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/unicode.h"

namespace lumicel::core {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Beyond this the exponent only needs to say "huge"; it must not overflow.
constexpr long long kExponentCap = 99'999'999;

// JavaScript's white space and line terminators. U+200B is not among them, so a zero-width space
// makes the text NaN.
bool isNumberSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Octal and binary digits become hexadecimal digits (bits regrouped by
// four) so that one correctly rounded hexadecimal read covers all radixes.
std::string bitsAsHex(std::string_view digits, int bitsPerDigit) {
    // Octal "17" becomes 001111, is padded to 00001111 and reads as "0f".
    std::string bits;
    for (char c : digits) {
        const int value = c - '0';
        for (int bit = bitsPerDigit - 1; bit >= 0; --bit) bits.push_back(((value >> bit) & 1) ? '1' : '0');
    }
    // Padding goes in front, where zeros leave the value alone. The outer % 4 adds none when the
    // length already fits.
    bits.insert(0, (4 - bits.size() % 4) % 4, '0');
    std::string hex;
    for (std::size_t i = 0; i < bits.size(); i += 4) {
        const int nibble = (bits[i] - '0') * 8 + (bits[i + 1] - '0') * 4 + (bits[i + 2] - '0') * 2 + (bits[i + 3] - '0');
        hex.push_back("0123456789abcdef"[nibble]);
    }
    return hex;
}

// Expects the digits without their prefix; a bare prefix leaves them empty and gives NaN.
double parseRadixInteger(std::string_view digits, int radix) {
    if (digits.empty()) return kNaN;
    std::string hex;
    if (radix == 16) {
        for (char c : digits) {
            if (!isHexDigit(c)) return kNaN;
        }
        hex = digits;
    } else {
        for (char c : digits) {
            if (!isDigit(c) || c - '0' >= radix) return kNaN;
        }
        hex = bitsAsHex(digits, radix == 8 ? 3 : 1);
    }
    const std::size_t start = hex.find_first_not_of('0');
    if (start == std::string::npos) return 0.0;
    double value = 0;
    const auto [end, error] = std::from_chars(hex.data() + start, hex.data() + hex.size(), value, std::chars_format::hex);
    // The value is an integer of at least 1 here, so out of range can only mean too large.
    if (error == std::errc::result_out_of_range) return kInfinity;
    return value;
}

// What the decimal grammar scan learns: whether the whole text matched, the
// (capped) exponent, and the decimal magnitude q of the leading digit.
struct DecimalScan {
    bool matches = false;
    bool allZero = true;
    long long exponent = 0;
    long long magnitude = 0;
};

// Early returns leave `matches` false. A nonzero value lies from 10^(exponent + magnitude - 1) to
// below 10^(exponent + magnitude): "123" has magnitude 3, "0.00123" has -2.
DecimalScan scanDecimal(std::string_view u) {
    DecimalScan scan;
    std::size_t i = 0;
    long long integerDigits = 0;
    long long leadingZeros = 0;
    bool seenNonZero = false;
    for (; i < u.size() && isDigit(u[i]); ++i) {
        if (u[i] != '0') seenNonZero = true;
        if (seenNonZero) ++integerDigits;
    }
    std::size_t digitCount = i;
    if (i < u.size() && u[i] == '.') {
        const std::size_t fractionStart = ++i;
        for (; i < u.size() && isDigit(u[i]); ++i) {
            if (u[i] != '0') seenNonZero = true;
            if (!seenNonZero) ++leadingZeros;
        }
        digitCount += i - fractionStart;
    }
    // Digits on one side of the point are enough, so "5." and ".5" pass while "." and ".e1" fail.
    if (digitCount == 0) return scan;
    if (i < u.size() && (u[i] == 'e' || u[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < u.size() && (u[i] == '+' || u[i] == '-')) negative = u[i++] == '-';
        const std::size_t exponentStart = i;
        for (; i < u.size() && isDigit(u[i]); ++i) {
            // Digits past the cap are still consumed, so the grammar check covers them, but the
            // value stops growing at nine digits at most.
            if (scan.exponent <= kExponentCap) scan.exponent = scan.exponent * 10 + (u[i] - '0');
        }
        if (i == exponentStart) return scan;
        if (negative) scan.exponent = -scan.exponent;
    }
    scan.matches = i == u.size();
    scan.allZero = !seenNonZero;
    scan.magnitude = integerDigits > 0 ? integerDigits : -leadingZeros;
    return scan;
}

// The scan runs first because from_chars would take "inf" and "nan", and would stop quietly before
// trailing characters.
double parseDecimal(std::string_view u, bool negative) {
    const DecimalScan scan = scanDecimal(u);
    if (!scan.matches) return kNaN;
    double value = 0;
    const auto [end, error] = std::from_chars(u.data(), u.data() + u.size(), value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // from_chars reports overflow and underflow alike, so the scan decides: "123e-330" has
        // -330 + 3 = -327 and gives 0, "0.000123e400" has 400 - 3 = 397 and gives infinity.
        value = (scan.allZero || scan.exponent + scan.magnitude <= 0) ? 0.0 : kInfinity;
    } else if (error != std::errc() || end != u.data() + u.size()) {
        return kNaN;
    }
    // Negating after the read keeps the sign of zero, so "-0" gives -0.0.
    return negative ? -value : value;
}

int radixOfPrefix(char c) {
    switch (c) {
        case 'x': case 'X': return 16;
        case 'o': case 'O': return 8;
        case 'b': case 'B': return 2;
        default: return 0;
    }
}

}  // namespace

double stringToNumber(std::string_view text) {
    const std::u32string decoded = utf8ToUtf32(text);
    std::size_t first = 0;
    std::size_t last = decoded.size();
    while (first < last && isNumberSpace(decoded[first])) ++first;
    while (last > first && isNumberSpace(decoded[last - 1])) --last;
    if (first == last) return 0.0;

    std::string t;
    t.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        // Must precede the narrowing cast, which would turn U+0131 into '1'.
        if (decoded[i] > 0x7F) return kNaN;
        t.push_back(static_cast<char>(decoded[i]));
    }

    // With a lone sign settled here, `u` still holds a character after its sign is removed.
    if (t.size() == 1 && (t[0] == '+' || t[0] == '-')) return kNaN;
    // Tested before the sign is removed, so "-0x10" goes to the decimal scan, stops at the x and
    // gives NaN.
    if (t.size() >= 2 && t[0] == '0') {
        if (const int radix = radixOfPrefix(t[1])) return parseRadixInteger(std::string_view(t).substr(2), radix);
    }

    std::string_view u = t;
    bool negative = false;
    if (u[0] == '+' || u[0] == '-') {
        negative = u[0] == '-';
        u.remove_prefix(1);
    }
    if (u == "Infinity") return negative ? -kInfinity : kInfinity;
    return parseDecimal(u, negative);
}

}  // namespace lumicel::core
