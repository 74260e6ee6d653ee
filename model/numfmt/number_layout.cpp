/*
 * Turns a section's tokens into the patterns, positions and counts that drive rendering, and turns
 * a double into decimal digits for those patterns to shape. buildNumberLayout settles the
 * mantissa's end first, since the last digit, the decimal point and the thousands scale are judged
 * against it. On the value side, roundDigits takes a 15-digit text, expands an exponent if there
 * is one and rounds on characters, so the decimal rounding itself uses no binary arithmetic.
 * applyIntegerPattern and applyDecimalPattern then fit the two resulting strings to the
 * placeholders. The functions share no state.
 */
#include "model/numfmt/number_layout.h"

#include <cmath>
#include <limits>

#include "core/number_text.h"

namespace lumicel::model::numfmt {

namespace {

bool isKind(const Section& section, std::size_t i, TokenKind kind) {
    return i < section.tokens.size() && section.tokens[i].kind == kind;
}

std::optional<FractionLayout> buildFraction(const Section& section, std::size_t slash) {
    const std::vector<Token>& tokens = section.tokens;
    // Counts the unbroken run of digit tokens that ends right at the slash; `before < slash` keeps
    // the unsigned index from wrapping when the run reaches token 0.
    std::size_t before = 0;
    while (before < slash && tokens[slash - before - 1].kind == TokenKind::Digit) ++before;
    std::size_t after = 0;
    while (isKind(section, slash + 1 + after, TokenKind::Digit)) ++after;

    FractionLayout fraction;
    if (after > 0) {
        fraction.fractionEnd = slash + after;
    } else {
        fraction.fractionEnd = slash;
        for (std::size_t i = slash + 1; i < tokens.size(); ++i) {
            const Token& token = tokens[i];
            // In "# ?/10" the 1 is a literal but the 0 is a digit token, so both kinds are joined
            // into "10" and fractionEnd moves on to token 5.
            if (token.kind == TokenKind::Literal && isAllDigits(token.text)) {
                fraction.fixedDenominator += token.text;
            } else if (token.kind == TokenKind::Digit && token.ch == '0' && !fraction.fixedDenominator.empty()) {
                fraction.fixedDenominator += '0';
            } else {
                break;
            }
            fraction.fractionEnd = i;
        }
        if (fraction.fixedDenominator.empty()) return std::nullopt;
    }
    if (before == 0) return std::nullopt;
    fraction.slashIndex = slash;
    fraction.numeratorWidth = static_cast<std::int32_t>(before);
    fraction.denominatorWidth = static_cast<std::int32_t>(after);
    fraction.numeratorStart = slash - before;
    return fraction;
}

// Adds one to the numeral of `integer` followed by `decimals`, growing the
// integer when every digit was '9'.
void incrementDigits(std::string& integer, std::string& decimals) {
    // Decimals come first so that the carry runs on into the integer: "9" and "99" become "10" and
    // "00". Only the integer can grow, so the number of decimals stays as requested.
    for (std::string* part : {&decimals, &integer}) {
        for (std::size_t i = part->size(); i-- > 0;) {
            if ((*part)[i] != '9') {
                ++(*part)[i];
                return;
            }
            (*part)[i] = '0';
        }
    }
    integer.insert(integer.begin(), '1');
}

// Leading and trailing zeros do not count and the exponent is cut off first: "0.00120" gives 2,
// and so does "1200".
std::size_t significantDigitCount(std::string_view number) {
    std::string_view mantissa = number.substr(0, number.find('e'));
    std::size_t count = 0;
    std::size_t trailingZeros = 0;
    for (char c : mantissa) {
        if (!isAsciiDigit(c) || (count == 0 && c == '0')) continue;
        ++count;
        trailingZeros = c == '0' ? trailingZeros + 1 : 0;
    }
    return count - trailingZeros;
}

// A positive finite magnitude correctly rounded to 15 significant digits, in
// plain notation. For a normal double whose shortest round-trip digits number
// 15 or fewer, those digits are that rounding already: they lie within half
// an ulp (at most 2^-53 relative), far inside half a unit of the 15th digit
// (at least 5e-16 relative). Ordinary cell values thus skip the costlier
// rounded conversion.
std::string fifteenDigitText(double magnitude) {
    std::string text = core::numberToString(magnitude);
    // Subnormals take the rounded conversion whatever their digit count: their spacing is too
    // coarse for their size, so the half-ulp bound above does not hold.
    if (magnitude < std::numeric_limits<double>::min() || significantDigitCount(text) > 15) {
        text = core::numberToPrecision(magnitude, 15);
    }
    return text.find('e') == std::string::npos ? text : expandExponent(text);
}

}  // namespace

NumberLayout buildNumberLayout(const Section& section) {
    const std::vector<Token>& tokens = section.tokens;
    const std::size_t n = tokens.size();
    NumberLayout layout;

    std::size_t mantissaEnd = n;
    for (std::size_t i = 0; i < n; ++i) {
        if (tokens[i].kind == TokenKind::Exponent) {
            layout.exponentIndex = static_cast<std::int32_t>(i);
            mantissaEnd = i;
            break;
        }
    }
    // Signed, so that -1 can stand for a mantissa without digits; each index then lies after it,
    // and separators there count as scaling.
    std::ptrdiff_t lastDigit = -1;
    for (std::size_t i = 0; i < mantissaEnd; ++i) {
        if (tokens[i].kind == TokenKind::Digit) lastDigit = static_cast<std::ptrdiff_t>(i);
    }
    // A point is the decimal point only if a mantissa digit follows it, and the first such point
    // wins: "0,0,0" in a comma locale has it at token 1, while "0," has none.
    for (std::ptrdiff_t i = 0; i < lastDigit; ++i) {
        if (tokens[static_cast<std::size_t>(i)].kind == TokenKind::DecimalPoint) {
            layout.decimalIndex = static_cast<std::int32_t>(i);
            break;
        }
    }
    const std::size_t integerEnd =
        layout.decimalIndex >= 0 ? static_cast<std::size_t>(layout.decimalIndex) : mantissaEnd;

    for (std::size_t i = 0; i < n; ++i) {
        const Token& token = tokens[i];
        if (token.kind == TokenKind::Percent) ++layout.percentCount;
        if (token.kind == TokenKind::Digit) {
            if (i < integerEnd) {
                layout.integerPattern.push_back(token.ch);
            } else if (i < mantissaEnd) {
                layout.decimalPattern.push_back(token.ch);
            } else if (i > mantissaEnd) {
                layout.exponentPattern.push_back(token.ch);
            }
        }
        if (static_cast<std::ptrdiff_t>(i) < lastDigit && token.kind == TokenKind::Grouping) layout.grouping = true;
        // A separator after the last mantissa digit divides by 1000 instead of grouping: "0.."
        // counts two, so 123456789 shows as 123.
        if (static_cast<std::ptrdiff_t>(i) > lastDigit && i < mantissaEnd &&
            (token.kind == TokenKind::Grouping || token.kind == TokenKind::DecimalPoint)) {
            ++layout.thousandsScale;
        }
    }

    if (layout.decimalIndex < 0 && layout.exponentIndex < 0) {
        for (std::size_t i = 0; i < n; ++i) {
            if (tokens[i].kind != TokenKind::Slash) continue;
            // Only the first slash is tried; if it does not form a fraction, the section has none,
            // even with another slash further on.
            if (i > 0) layout.fraction = buildFraction(section, i);
            break;
        }
    }
    return layout;
}

RoundedDigits roundDigits(double value, std::int32_t decimals) {
    const std::size_t wanted = decimals > 0 ? static_cast<std::size_t>(decimals) : 0;
    const std::string text =
        value == 0.0 || !std::isfinite(value) ? std::string(1, '0') : fifteenDigitText(std::fabs(value));
    const std::size_t point = text.find('.');
    const std::string_view whole = std::string_view(text).substr(0, point);
    const std::string_view fraction =
        point == std::string::npos ? std::string_view() : std::string_view(text).substr(point + 1);

    RoundedDigits result;
    result.integer.assign(whole);
    if (wanted < fraction.size()) {
        result.decimals.assign(fraction.substr(0, wanted));
        // The next digit alone decides, because the text is already decimal. 1.005 at two places
        // keeps "00", sees '5' and gives 1.01, although the double itself lies slightly below
        // 1.005.
        if (fraction[wanted] > '4') incrementDigits(result.integer, result.decimals);
    } else {
        result.decimals.reserve(wanted);
        result.decimals.assign(fraction);
        result.decimals.append(wanted - fraction.size(), '0');
    }
    std::size_t leadingZeros = 0;
    // Stops one short of the last digit, so zero keeps a single "0".
    while (leadingZeros + 1 < result.integer.size() && result.integer[leadingZeros] == '0' &&
           isAsciiDigit(result.integer[leadingZeros + 1])) {
        ++leadingZeros;
    }
    result.integer.erase(0, leadingZeros);
    return result;
}

// Moves the point through the joined digits. "1.5e-7" gives "15" with the point at 1 - 7 = -6,
// hence "0.", six zeros and "15"; "123e-1" puts it at 2, giving "12.3".
std::string expandExponent(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isAsciiDigit(text[i])) ++i;
    if (i == 0) return std::string(text);
    const std::string_view whole = text.substr(0, i);
    std::string_view fraction;
    if (i < text.size() && text[i] == '.') {
        const std::size_t start = ++i;
        if (i == text.size()) return std::string(text);
        while (i < text.size() && isAsciiDigit(text[i])) ++i;
        fraction = text.substr(start, i - start);
    }
    if (i == text.size() || (text[i] != 'e' && text[i] != 'E')) return std::string(text);
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (!isAllDigits(text.substr(i))) return std::string(text);

    std::int64_t exponent = 0;
    for (; i < text.size(); ++i) {
        exponent = exponent * 10 + (text[i] - '0');
        // Capping after each digit keeps a long exponent from overflowing the integer and bounds
        // the zero padding below.
        if (exponent > 100000) exponent = 100000;
    }
    std::string digits(whole);
    digits.append(fraction);
    const std::int64_t point = static_cast<std::int64_t>(whole.size()) + (negative ? -exponent : exponent);
    const auto length = static_cast<std::int64_t>(digits.size());
    if (point < 1) {
        std::string result = "0.";
        result.append(static_cast<std::size_t>(-point), '0');
        return result + digits;
    }
    if (point < length) {
        digits.insert(static_cast<std::size_t>(point), 1, '.');
        return digits;
    }
    digits.append(static_cast<std::size_t>(point - length), '0');
    return digits;
}

std::string applyIntegerPattern(std::string_view digits, const std::vector<char>& pattern, bool grouping,
                                const FormatLocale& locale) {
    std::size_t zeros = 0;
    std::size_t spaces = 0;
    for (char placeholder : pattern) {
        if (placeholder == '0') ++zeros;
        if (placeholder == '?') ++spaces;
    }
    std::string text = zeros == 0 && digits == "0" ? std::string() : std::string(digits);
    if (text.size() < zeros) text.insert(0, zeros - text.size(), '0');
    const std::size_t length = text.size();
    if (grouping) text = insertGroupMarks(text, locale.group);
    if (length < zeros + spaces) text.insert(0, zeros + spaces - length, ' ');
    return text;
}

std::string insertGroupMarks(std::string_view digits, char mark) {
    std::string text;
    text.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        text.push_back(digits[i]);
        const std::size_t fromRight = digits.size() - 1 - i;
        // A mark follows a digit when a multiple of three digits remains to its right; `fromRight
        // > 0` also keeps digits[i + 1] in range.
        if (fromRight > 0 && fromRight % 3 == 0 && isAsciiDigit(digits[i]) && isAsciiDigit(digits[i + 1])) {
            text.push_back(mark);
        }
    }
    return text;
}

std::string applyDecimalPattern(std::string_view digits, const std::vector<char>& pattern) {
    std::string text(digits);
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] != '0' || i >= pattern.size() || pattern[i] == '0') break;
        if (pattern[i] == '#') {
            text.erase(i, 1);
        } else {
            text[i] = ' ';
        }
    }
    return text;
}

// Does not look for a decimal point, so "1200" becomes "12"; a string of zeros becomes empty.
std::string stripTrailingZeros(std::string text) {
    const std::size_t last = text.find_last_not_of('0');
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

bool isAllDigits(std::string_view text) {
    // Rejecting empty text is what makes expandExponent return "1e+" unchanged.
    if (text.empty()) return false;
    for (char c : text) {
        if (!isAsciiDigit(c)) return false;
    }
    return true;
}

}  // namespace lumicel::model::numfmt
