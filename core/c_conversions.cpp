/*
 * Converts doubles to text and back through snprintf and strtod, holding a private "C" locale on
 * the thread during each library call. Writing finds the fewest digits that read back to the same
 * double, lays them out as fixed or scientific, and copies the text out only if it fits whole.
 * Reading first matches the extent of the number by hand, then gives strtod just that slice, so
 * the accepted grammar is the one coded here and not strtod's wider one. Errors come back as
 * errno-style codes in the result.
 */
#include "core/c_conversions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>
#include <string_view>

#include "core/number_text.h"

namespace lumicel::core {
namespace {

// Created once and never freed; a null locale (creation failed) makes
// uselocale change nothing, so the thread's own locale is used.
locale_t privateCLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

// Installs the private locale on this thread for one formatter or parser call.
class CLocaleScope {
public:
    // uselocale acts on the calling thread alone and returns the locale it replaces, which the
    // destructor puts back. Copying is disabled because a second destructor would restore the old
    // locale a second time, possibly in the middle of another scope.
    CLocaleScope() : previous_(uselocale(privateCLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

// Room for 309 integer digits, a sign, a point and the precision's digits.
constexpr std::size_t kFormatSlack = 400;

// The pattern must take an int precision followed by a double. The precision must not be negative,
// since it is converted to an unsigned size for the buffer. A formatting failure gives an empty
// string.
std::string formatInCLocale(const char* pattern, int precision, double value) {
    std::string text(static_cast<std::size_t>(precision) + kFormatSlack, '\0');
    int length;
    {
        CLocaleScope scope;
        length = std::snprintf(text.data(), text.size(), pattern, precision, value);
    }
    if (length < 0) return {};
    // snprintf returns the length it wanted, not what it stored, and the last byte of the buffer
    // holds its NUL; the minimum keeps the resize within real text.
    text.resize(std::min(static_cast<std::size_t>(length), text.size() - 1));
    return text;
}

struct ParsedDouble {
    double value;
    int error;  // strtod's report: 0 or ERANGE
};

ParsedDouble parseInCLocale(const std::string& text) {
    CLocaleScope scope;
    // strtod sets errno on an error but does not clear it on success, so an old ERANGE would
    // otherwise be taken for this call's.
    errno = 0;
    const double value = std::strtod(text.c_str(), nullptr);
    return {value, errno};
}

// Tries 1 to 17 significant digits and stops at the first text that parses back to the same
// double; 17 are enough for any finite double. The value must be finite and not negative, because
// a minus sign would be collected as a digit. For 0.1 the first try gives digits "1" and exponent
// -1, and "1e-1" reads back equal, so the loop ends there.
DecimalDigits shortestDigits(double value) {
    DecimalDigits result;
    for (int precision = 0; precision <= 16; ++precision) {
        const std::string text = formatInCLocale("%.*e", precision, value);
        const std::size_t e = text.find('e');
        result.digits.clear();
        for (std::size_t i = 0; i < e; ++i) {
            if (text[i] != '.') result.digits.push_back(text[i]);
        }
        result.exponent = static_cast<std::int32_t>(std::strtol(text.c_str() + e + 1, nullptr, 10));

        std::string written(1, result.digits[0]);
        if (result.digits.size() > 1) written.append(1, '.').append(result.digits, 1);
        written.append(1, 'e').append(std::to_string(result.exponent));
        if (parseInCLocale(written).value == value) break;
    }
    while (result.digits.size() > 1 && result.digits.back() == '0') result.digits.pop_back();
    return result;
}

enum class Style { plain, fixed, scientific };

// The digits stand for d.ddd times ten to the exponent. With "15" and -7, six zeros follow "0." to
// give 0.00000015. With "123456" and 2, the point goes after three digits to give 123.456. When
// the exponent reaches past the last fraction digit the value is integral, so 1e23 prints as
// 99999999999999991611392.
std::string fixedText(double magnitude, const DecimalDigits& d) {
    const int k = static_cast<int>(d.digits.size());
    const int e = d.exponent;
    if (e < 0) return std::string("0.").append(-e - 1, '0').append(d.digits);
    if (e < k - 1) return d.digits.substr(0, e + 1).append(1, '.').append(d.digits, e + 1);
    // An integral value: the exact integer, not the shortest digits padded.
    return formatInCLocale("%.*f", 0, magnitude);
}

std::string scientificText(const DecimalDigits& d) {
    std::string text(1, d.digits[0]);
    if (d.digits.size() > 1) text.append(1, '.').append(d.digits, 1);
    text.append(d.exponent < 0 ? "e-" : "e+");
    const std::string exponent = std::to_string(std::abs(d.exponent));
    // The exponent has at least two digits, as printf writes it: 1.5e-7 becomes "1.5e-07", while
    // 1e100 keeps its three.
    if (exponent.size() < 2) text.append(1, '0');
    return text.append(exponent);
}

std::string nonFiniteText(double value) {
    // A NaN compares false with everything, so its sign has to be read from the sign bit.
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    return value < 0 ? "-inf" : "inf";
}

// Works on the magnitude and puts the sign back at the end from the sign bit, so -0.0 gives "-0",
// which a test for less than zero would miss.
std::string shortestText(double value, Style style) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    const double magnitude = std::fabs(value);
    const DecimalDigits d = magnitude == 0 ? DecimalDigits{"0", 0} : shortestDigits(magnitude);
    std::string text;
    switch (style) {
        case Style::fixed: text = fixedText(magnitude, d); break;
        case Style::scientific: text = scientificText(d); break;
        case Style::plain: {
            std::string fixed = fixedText(magnitude, d);
            std::string scientific = scientificText(d);
            // The comparison is strict so that a tie goes to fixed: 10000 and 1e+04 both take five
            // characters and the first wins, while 100000 loses to 1e+05.
            text = scientific.size() < fixed.size() ? std::move(scientific) : std::move(fixed);
            break;
        }
    }
    if (std::signbit(value)) text.insert(0, 1, '-');
    return text;
}

// The size is checked before copying, so a range that is too small is left untouched. A text that
// fills the range exactly is accepted, as no NUL is added.
CharsResult writeText(char* first, char* last, const std::string& text) {
    if (text.size() > static_cast<std::size_t>(last - first)) return {last, EOVERFLOW};
    return {std::copy(text.begin(), text.end(), first), 0};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool isNameChar(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The word must be given in lower case, since only the input is folded.
bool startsWithWord(const char* p, const char* last, std::string_view word) {
    if (static_cast<std::size_t>(last - p) < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (asciiLower(p[i]) != word[i]) return false;
    }
    return true;
}

// "inf", "infinity", "nan" and "nan(chars)"; null when p starts no such word.
const char* matchWord(const char* p, const char* last, bool negative, double& value) {
    if (startsWithWord(p, last, "inf")) {
        value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        // A partial tail does not count: "infinit" matches just its first three characters.
        return startsWithWord(p + 3, last, "inity") ? p + 8 : p + 3;
    }
    if (startsWithWord(p, last, "nan")) {
        value = std::copysign(std::numeric_limits<double>::quiet_NaN(), negative ? -1.0 : 1.0);
        const char* end = p + 3;
        // The parenthesised part is taken only when it is closed and holds nothing but name
        // characters; otherwise the match ends after "nan", so "nan(abc" consumes 3 characters.
        // What the parentheses hold does not affect the value.
        if (end != last && *end == '(') {
            const char* q = end + 1;
            while (q != last && isNameChar(*q)) ++q;
            if (q != last && *q == ')') end = q + 1;
        }
        return end;
    }
    return nullptr;
}

// Digits, optionally "." and digits, with at least one digit; null otherwise.
template <typename DigitTest>
const char* matchMantissa(const char* p, const char* last, DigitTest isMantissaDigit) {
    const char* start = p;
    while (p != last && isMantissaDigit(*p)) ++p;
    // Counts digits on both sides but not the point, so "5." and ".5" match while a lone "." does
    // not.
    std::ptrdiff_t digits = p - start;
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        while (p != last && isMantissaDigit(*p)) ++p;
        digits += p - fraction;
    }
    return digits > 0 ? p : nullptr;
}

// The marker, an optional sign and decimal digits; p itself when incomplete.
const char* matchExponent(const char* p, const char* last, char marker) {
    if (p == last || asciiLower(*p) != marker) return p;
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    const char* digits = q;
    while (q != last && isDigit(*q)) ++q;
    // A marker without digits is left unread, so "1e+" yields 1 and stops before the "e".
    return q == digits ? p : q;
}

}  // namespace

CharsResult toChars(char* first, char* last, double value) {
    return writeText(first, last, shortestText(value, Style::plain));
}

CharsResult toChars(char* first, char* last, double value, CharsFormat format) {
    const Style style = format == CharsFormat::fixed        ? Style::fixed
                        : format == CharsFormat::scientific ? Style::scientific
                                                            : Style::plain;
    return writeText(first, last, shortestText(value, style));
}

CharsResult toChars(char* first, char* last, double value, CharsFormat format, int precision) {
    if (!std::isfinite(value)) return writeText(first, last, nonFiniteText(value));
    // The general and hex formats also take the exponent pattern here, unlike the overload without
    // a precision, which gives them the plain style.
    const char* pattern = format == CharsFormat::fixed ? "%.*f" : "%.*e";
    return writeText(first, last, formatInCLocale(pattern, precision, value));
}

// Neither a leading "+" nor white space is skipped, so such text has no number at its start. The
// words for infinity and NaN are tried before the format is looked at and are therefore accepted
// in all formats.
CharsResult fromChars(const char* first, const char* last, double& value, CharsFormat format) {
    if (first == last) return {first, EINVAL};
    const char* p = first;
    const bool negative = *p == '-';
    if (negative) ++p;

    if (last - p >= 3) {
        if (const char* end = matchWord(p, last, negative, value)) return {end, 0};
    }

    const bool hex = (static_cast<int>(format) & static_cast<int>(CharsFormat::hex)) != 0;
    // General contains the scientific bit, so it reads an exponent when there is one. Fixed lacks
    // it and stops before the "e", reading "1e5" as 1.
    const bool scientific = (static_cast<int>(format) & static_cast<int>(CharsFormat::scientific)) != 0;
    const char* end = hex ? matchMantissa(p, last, isHexDigit) : matchMantissa(p, last, isDigit);
    if (end == nullptr) return {first, EINVAL};
    if (hex) {
        end = matchExponent(end, last, 'p');
    } else if (scientific) {
        const char* mantissaEnd = end;
        end = matchExponent(end, last, 'e');
        // Scientific alone requires an exponent: an end that has not moved means there was none,
        // and "1" is refused.
        if (format == CharsFormat::scientific && end == mantissaEnd) return {first, EINVAL};
    }

    std::string text = negative ? "-" : "";
    // The prefix is not part of the input grammar but strtod needs it to read hexadecimal: "1p4"
    // is passed as "0x1p4" and gives 16, whereas "0x10" stops after the first zero.
    if (hex) text.append("0x");
    text.append(p, end);
    const ParsedDouble parsed = parseInCLocale(text);
    // strtod may also report ERANGE for a subnormal result such as 1e-310, which is still usable,
    // so only infinity and zero count as failures. The end is returned even then, so the caller
    // can step over the number, and the value stays as it was.
    if (parsed.error == ERANGE && (std::isinf(parsed.value) || parsed.value == 0)) return {end, ERANGE};
    value = parsed.value;
    return {end, 0};
}

}  // namespace lumicel::core
