#include "io/xlsx/read/xlsx_number_value.h"

#include <cstdint>

#include "core/exact_powers_of_ten.h"
#include "io/xlsx/common/xlsx_helpers.h"

namespace lumicel::io::xlsx {
namespace {

// Up to 2^53 every integer is a double, and so is each power of ten up to
// 10^22: one division of the two is then correctly rounded, the very double
// the general parser rounds the decimal to.
constexpr std::uint64_t kExactMantissa = std::uint64_t{1} << 53;
// Digits that surely fit in 64 bits, and in an int.
constexpr std::size_t kMaxDigits = 19;
constexpr std::size_t kMaxIntDigits = 9;

bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Past the digits from `p`, each added to `mantissa` (which wraps when there are too many).
const char* pastDigits(const char* p, const char* end, std::uint64_t& mantissa) {
    for (; p != end && isDigit(*p); ++p) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    return p;
}

// "-"? digits ("." digits)?, its digits few enough to be read exactly; none otherwise.
std::optional<double> plainDecimal(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    std::uint64_t mantissa = 0;
    const char* whole = p;
    p = pastDigits(p, end, mantissa);
    const auto wholeDigits = static_cast<std::size_t>(p - whole);
    std::size_t fractionDigits = 0;
    if (p != end) {
        if (*p != '.') return std::nullopt;
        const char* fraction = ++p;
        p = pastDigits(p, end, mantissa);
        fractionDigits = static_cast<std::size_t>(p - fraction);
        if (fractionDigits == 0 || p != end) return std::nullopt;
    }
    if (wholeDigits == 0 || wholeDigits + fractionDigits > kMaxDigits || mantissa > kExactMantissa ||
        fractionDigits >= core::kExactPowersOfTen.size())
        return std::nullopt;
    double value = static_cast<double>(mantissa);
    if (fractionDigits > 0) value /= core::kExactPowersOfTen[fractionDigits];
    return negative ? -value : value;
}

}  // namespace

std::optional<double> readNumberValue(std::string_view text) {
    if (const std::optional<double> plain = plainDecimal(text)) return plain;
    return parseNumberAttribute(text);
}

int readIntValue(std::string_view text) {
    if (text.empty() || text.size() > kMaxIntDigits) return parseIntAttribute(text);
    int value = 0;
    for (const char c : text) {
        if (!isDigit(c)) return parseIntAttribute(text);
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace lumicel::io::xlsx
