/*
 * Turns formula argument values into numbers, texts, booleans or lists of numbers, and numbers
 * back into text. toText and toBoolean reduce a value through toScalar, while toNumber opens a
 * one-cell range itself; all three then switch on the kind of value held. parseNumber matches the
 * whole spelling of a text against a few forms before anything is converted. Failures travel as an
 * ErrorCode in the result, which the OrThrow functions turn into an ErrorSignal.
 */
#include "formula/argument_conversion.h"

#include <cmath>

#include "core/number_text.h"
#include "core/unicode.h"
#include "formula/error_signal.h"
#include "formula/operators.h"

namespace lumicel::formula {

namespace {

template <typename T>
T orThrow(Converted<T>&& converted) {
    if (const auto* e = std::get_if<ErrorCode>(&converted)) throw ErrorSignal(*e);
    return std::move(std::get<T>(converted));
}

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

// Moves i past the digits and returns how many there were; 0 leaves i in place, and callers use it
// to reject a missing part.
std::size_t digitsFrom(std::u32string_view s, std::size_t& i) {
    const std::size_t start = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    return i - start;
}

// "E", an optional sign and digits, running to the end.
bool exponentToEnd(std::u32string_view s, std::size_t i) {
    if (i >= s.size() || (s[i] != 'E' && s[i] != 'e')) return false;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    return digitsFrom(s, i) > 0 && i == s.size();
}

bool optionalExponent(std::u32string_view s, std::size_t i) { return i == s.size() || exponentToEnd(s, i); }

// Grouped thousands with an optional decimal comma; no exponent.
bool isGroupedForm(std::u32string_view s) {
    std::size_t i = 0;
    // One to three leading digits, then groups of exactly three: "1.234,5" passes, while "1.2345"
    // fails on its group of four. A number without a point is left to isDecimalForm.
    const std::size_t lead = digitsFrom(s, i);
    if (lead < 1 || lead > 3) return false;
    std::size_t groups = 0;
    while (i < s.size() && s[i] == '.') {
        std::size_t j = i + 1;
        if (digitsFrom(s, j) != 3) return false;
        i = j;
        ++groups;
    }
    if (groups == 0) return false;
    if (i == s.size()) return true;
    if (s[i] != ',') return false;
    ++i;
    return digitsFrom(s, i) > 0 && i == s.size();
}

// Digits with an optional `mark` fraction and exponent, or a bare fraction.
bool isDecimalForm(std::u32string_view s, char32_t mark, bool exponentAfterBareFraction) {
    std::size_t i = 0;
    if (digitsFrom(s, i) > 0) {
        if (i < s.size() && s[i] == mark) {
            ++i;
            if (digitsFrom(s, i) == 0) return false;
        }
        return optionalExponent(s, i);
    }
    if (i >= s.size() || s[i] != mark) return false;
    ++i;
    if (digitsFrom(s, i) == 0) return false;
    // After a bare fraction the caller's flag decides on the exponent: parseNumber takes ".5e3"
    // but not ",5e3".
    return exponentAfterBareFraction ? optionalExponent(s, i) : i == s.size();
}

// Expects text that has passed a form check, so its characters are ASCII and the cast to char
// loses nothing. "1.234,5" gives "1234.5".
std::string toPlainNumberText(std::u32string_view s, char32_t decimalMark) {
    std::string plain;
    plain.reserve(s.size());
    for (const char32_t c : s) {
        if (c == decimalMark) plain.push_back('.');
        else if (c != '.') plain.push_back(static_cast<char>(c));
    }
    return plain;
}

// Prints 15 significant digits and reads them back, which drops binary noise: 0.1 + 0.2, held as
// 0.30000000000000004, becomes 0.3.
double roundTrip15(double x) { return core::stringToNumber(core::numberToPrecision(x, 15)); }

}  // namespace

const Value& omittedArgument() {
    static const Value omitted{Omitted{}};
    return omitted;
}

// An error held in the value comes back inside the Value; the ErrorCode alternative only reports a
// range that is not one cell. Callers have to look for errors in both places.
Converted<Value> toScalar(const Value& value) {
    if (const auto* range = std::get_if<Range>(&value)) {
        if (!range->isOneCell()) return ErrorCode::Value;
        return range->valueAt(0, 0);
    }
    return value;
}

Converted<double> toNumber(const Value& v) {
    // A one-cell range stands for its cell; the others are read in place.
    if (const auto* range = std::get_if<Range>(&v)) {
        if (!range->isOneCell()) return ErrorCode::Value;
        return toNumber(range->valueAt(0, 0));
    }
    // The case numbers, here and in the other switches, are positions in Value's list of
    // alternatives, so reordering that list would change their meaning.
    switch (v.index()) {
        case 0:
        case 1: return 0.0;
        case 2: {
            const double d = std::get<double>(v);
            if (!std::isfinite(d)) return ErrorCode::Num;
            return d;
        }
        case 3: {
            const auto parsed = parseNumber(std::get<std::string>(v));
            if (!parsed) return ErrorCode::Value;
            return *parsed;
        }
        case 4: return std::get<bool>(v) ? 1.0 : 0.0;
        case 5: return std::get<ErrorCode>(v);
        default: return ErrorCode::Value;
    }
}

Converted<std::string> toText(const Value& value) {
    auto scalar = toScalar(value);
    if (const auto* e = std::get_if<ErrorCode>(&scalar)) return *e;
    const Value& v = std::get<Value>(scalar);
    switch (v.index()) {
        case 0:
        case 1: return std::string();
        case 2: return numberToText(std::get<double>(v));
        case 3: return std::get<std::string>(v);
        case 4: return std::string(std::get<bool>(v) ? "VERDADERO" : "FALSO");
        case 5: return std::get<ErrorCode>(v);
        default: return ErrorCode::Value;
    }
}

Converted<bool> toBoolean(const Value& value) {
    auto scalar = toScalar(value);
    if (const auto* e = std::get_if<ErrorCode>(&scalar)) return *e;
    const Value& v = std::get<Value>(scalar);
    switch (v.index()) {
        case 0:
        case 1: return false;
        case 2: return std::get<double>(v) != 0 || std::isnan(std::get<double>(v));
        case 3: {
            // Only these four words are read, in upper or lower case; a text such as "1" is an
            // error although the number 1 is true.
            const std::u32string word =
                core::toUpper(std::u32string_view(trimSpaces(core::utf8ToUtf32(std::get<std::string>(v)))));
            if (word == U"TRUE" || word == U"VERDADERO") return true;
            if (word == U"FALSE" || word == U"FALSO") return false;
            return ErrorCode::Value;
        }
        case 4: return std::get<bool>(v);
        case 5: return std::get<ErrorCode>(v);
        default: return ErrorCode::Value;
    }
}

Value valueOrThrow(Converted<Value>&& converted) { return orThrow(std::move(converted)); }
double toNumberOrThrow(const Value& value) { return orThrow(toNumber(value)); }
std::string toTextOrThrow(const Value& value) { return orThrow(toText(value)); }
bool toBooleanOrThrow(const Value& value) { return orThrow(toBoolean(value)); }

// Takes off the percent sign, then the plus or minus, and applies them again at the end: "-5 %" is
// read as 5, then -5, then -0.05. The checks for empty text come first because back() and front()
// are undefined on an empty string.
std::optional<double> parseNumber(std::string_view text) {
    std::u32string s = trimSpaces(core::utf8ToUtf32(text));
    if (s.empty()) return std::nullopt;
    bool percent = false;
    if (s.back() == U'%') {
        s.pop_back();
        s = trimSpaces(s);
        percent = true;
        if (s.empty()) return std::nullopt;
    }
    bool negative = false;
    if (s.front() == U'+' || s.front() == U'-') {
        negative = s.front() == U'-';
        s.erase(0, 1);
        if (s.empty()) return std::nullopt;
    }
    std::string plain;
    // Grouping is tried before the decimal point, so "1.234" is 1234. "1.2345" and "1.234e5"
    // cannot be grouped and fall through to the point form, giving 1.2345 and 123400.
    if (isGroupedForm(s) || isDecimalForm(s, U',', false)) {
        plain = toPlainNumberText(s, U',');
    } else if (isDecimalForm(s, U'.', true)) {
        plain = core::utf32ToUtf8(s);
    } else {
        return std::nullopt;
    }
    double result = core::stringToNumber(plain);
    if (!std::isfinite(result)) return std::nullopt;
    if (negative) result = -result;
    if (percent) result /= 100;
    return result;
}

std::string numberToText(double x) {
    if (x == 0) return "0";
    // Whole numbers below 1e15 have at most 15 digits, so rounding could not change them;
    // 1234567890123456 does go through it and becomes 1234567890123460.
    const bool plainWhole = std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 1e15;
    std::string text = core::numberToString(plainWhole ? x : roundTrip15(x));
    if (const auto dot = text.find('.'); dot != std::string::npos) text[dot] = ',';
    const auto e = text.find('e');
    if (e == std::string::npos) return text;
    std::string result = text.substr(0, e);
    result += 'E';
    std::size_t digitsAt = e + 1;
    if (digitsAt < text.size() && (text[digitsAt] == '+' || text[digitsAt] == '-')) {
        result += text[digitsAt];
        ++digitsAt;
    }
    const std::string digits = text.substr(digitsAt);
    // Only one-digit exponents are padded: 1.5e-7 ends as "1,5E-07", while 1e100 keeps its three
    // digits.
    if (digits.size() < 2) result += '0';
    result += digits;
    return result;
}

double normalizeTo15Digits(double x) {
    if (x == 0 || !std::isfinite(x)) return x;
    // Whole numbers of up to 15 digits come back unchanged; most sums and counts are such.
    if (x == std::trunc(x) && std::fabs(x) < 1e15) return x;
    return roundTrip15(x);
}

double roundToDigits(double x, double digits) {
    const double p = std::pow(10.0, std::trunc(digits));
    // With digits at -400 the power underflows to 0, which must not reach the divisions below. At
    // 400 it overflows instead, and x is returned unchanged.
    if (p == 0) return 0;
    if (!std::isfinite(p) || (std::isfinite(x) && !std::isfinite(x * p))) return x;
    // Normalising has to come before the half is judged: 1.005 * 100 lands just below 100.5 and
    // would otherwise round down to 1 instead of 1.01.
    const double d = normalizeTo15Digits(x * p);
    const double e = std::floor(std::fabs(d) + 0.5);
    if (d < 0) return normalizeTo15Digits(-e / p);
    if (d > 0) return normalizeTo15Digits(e / p);
    // Zero and NaN fail both comparisons and end here; the division keeps NaN and the sign of a
    // negative zero.
    return normalizeTo15Digits(d / p);
}

// Returns a reference to the argument or to fallback, so a temporary fallback must not be used
// beyond the full expression. A blank argument counts as given and is returned.
const Value& argOrDefault(const Value* args, std::size_t count, std::size_t index, const Value& fallback) {
    if (index >= count || std::holds_alternative<Omitted>(args[index])) return fallback;
    return args[index];
}

std::vector<Value> flattenValues(const Value& value) {
    if (const auto* range = std::get_if<Range>(&value)) return range->cells();
    return {value};
}

std::optional<ErrorCode> firstError(const Value* args, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (const auto* e = std::get_if<ErrorCode>(&args[i])) return *e;
        if (const auto* range = std::get_if<Range>(&args[i])) {
            std::optional<ErrorCode> found;
            range->forEachStored([&](std::uint64_t, const Value& cell) {
                if (const auto* inner = std::get_if<ErrorCode>(&cell)) found = *inner;
                return !found;
            });
            if (found) return found;
        }
    }
    return std::nullopt;
}

// The first failure in argument order decides, and the numbers gathered so far are dropped: an
// unreadable text ahead of an error value gives ErrorCode::Value, not that error.
Converted<std::vector<double>> collectNumbers(const Value* args, std::size_t count) {
    std::vector<double> numbers;
    for (std::size_t i = 0; i < count; ++i) {
        const Value& arg = args[i];
        if (const auto* range = std::get_if<Range>(&arg)) {
            std::optional<ErrorCode> error;
            range->forEachStored([&](std::uint64_t, const Value& cell) {
                switch (cell.index()) {
                    case 2: numbers.push_back(std::get<double>(cell)); break;
                    case 5: error = std::get<ErrorCode>(cell); break;
                    case 6: error = ErrorCode::Value; break;
                    default: break;  // blanks, texts and booleans inside ranges do not count
                }
                return !error;
            });
            if (error) return *error;
            continue;
        }
        switch (arg.index()) {
            case 0:
            case 1: break;
            case 2: numbers.push_back(std::get<double>(arg)); break;
            case 3: {
                const auto parsed = parseNumber(std::get<std::string>(arg));
                if (!parsed) return ErrorCode::Value;
                numbers.push_back(*parsed);
                break;
            }
            case 4: numbers.push_back(std::get<bool>(arg) ? 1.0 : 0.0); break;
            case 5: return std::get<ErrorCode>(arg);
            default: return ErrorCode::Value;
        }
    }
    return numbers;
}

}  // namespace lumicel::formula
