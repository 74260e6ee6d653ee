/*
 * Writes a number as a whole part and a fraction. The value is split if the section has a
 * whole-number placeholder, then a numerator is fitted to a fixed denominator or the closest
 * fraction is searched for. A fraction that rounds up to one is carried before anything is
 * written, because the carry decides which parts appear. No sign is written; `nonZero` tells the
 * caller whether one would make sense.
 */
#include <cmath>
#include <limits>

#include "core/number_text.h"
#include "model/numfmt/code_text.h"
#include "model/numfmt/number_render.h"

namespace lumicel::model::numfmt {

namespace {

// The defaults mean zero; bestFraction returns them when `limit` is 1 and its loop does not run.
struct Fraction {
    double numerator = 0;
    double denominator = 1;
};

// Compares the remainder instead of adding 0.5 first, since that addition would round
// 0.49999999999999994 up to 1.
double roundHalfUp(double x) {
    const double whole = std::floor(x);
    return x - whole >= 0.5 ? whole + 1 : whole;
}

// Closest fraction with a denominator below `limit`; the smallest
// denominator wins unless a larger one is clearly better.
Fraction bestFraction(double value, int limit) {
    Fraction best;
    double bestError = std::numeric_limits<double>::infinity();
    for (int q = 1; q < limit; ++q) {
        const double p = roundHalfUp(q * value);
        const double error = std::fabs(value - p / q);
        // The margin keeps rounding noise from replacing 1/2 with 2/4 or 3/6, whose errors are
        // equal in theory.
        if (error < bestError - 1e-12) {
            best = {p, static_cast<double>(q)};
            bestError = error;
        }
    }
    return best;
}

// A width of 1 gives 10, so denominators up to 9; widths of 5 or more stop at 100000, which bounds
// the search.
int denominatorLimit(std::int32_t width) {
    int limit = 1;
    for (std::int32_t i = 0; i < width && i < 5; ++i) limit *= 10;
    return limit;
}

// Length of the trailing white-space character of `text`, 0 when none.
std::size_t trailingWhiteSpaceLength(std::string_view text) {
    // Steps back one to three bytes until it meets a UTF-8 lead byte that fits the length, so a
    // multi-byte space is removed whole. Four-byte characters are reported as no white space.
    for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
        const std::string_view sequence = text.substr(text.size() - length);
        const auto lead = static_cast<unsigned char>(sequence[0]);
        const bool isLead = length == 1 ? lead < 0x80 : length == 2 ? (lead & 0xE0) == 0xC0 : (lead & 0xF0) == 0xE0;
        if (isLead) return isFormatWhiteSpace(decodeSequence(sequence)) ? length : 0;
    }
    return 0;
}

void trimTrailingWhiteSpace(std::string& text) {
    while (const std::size_t length = trailingWhiteSpaceLength(text)) text.erase(text.size() - length);
}

}  // namespace

RenderedNumber renderFractionNumber(const Section& section, const FractionLayout& layout, double scaled) {
    const std::vector<Token>& tokens = section.tokens;
    bool hasWhole = false;
    bool zeroWhole = false;
    for (std::size_t i = 0; i < layout.numeratorStart; ++i) {
        if (tokens[i].kind != TokenKind::Digit) continue;
        hasWhole = true;
        // A "0" among the whole-number placeholders forces the whole part to be written even when
        // it is zero.
        zeroWhole = zeroWhole || tokens[i].ch == '0';
    }
    double value = scaled;
    double whole = 0;
    if (hasWhole) {
        // From 2^52 upwards a double has no fractional part, so the value is already whole.
        whole = value >= 4503599627370496.0 ? value : std::trunc(value);
        value -= whole;
    }

    Fraction fraction;
    if (!layout.fixedDenominator.empty()) {
        double denominator = 0;
        // A fixed denominator is not reduced: 0.3 over 16 is 4.8, rounded to 5/16.
        for (char digit : layout.fixedDenominator) denominator = denominator * 10 + (digit - '0');
        fraction = {roundHalfUp(value * denominator), denominator};
    } else {
        fraction = bestFraction(value, denominatorLimit(layout.denominatorWidth));
    }
    // Carries a full fraction: 2.99 with one denominator digit gives 2 and 1/1, which becomes 3.
    // The first test keeps 0/0 from counting as one.
    if (fraction.denominator > 0 && fraction.numerator == fraction.denominator) {
        fraction.numerator = 0;
        whole += 1;
    }
    bool showWhole = false;
    if (hasWhole) {
        showWhole = whole != 0;
    } else {
        // With no place for a whole part, the carry returns to the numerator, so 0.99 reads "1/1".
        fraction.numerator += whole * fraction.denominator;
    }

    RenderedNumber result;
    result.nonZero = fraction.numerator != 0 || showWhole;
    bool wholeWritten = false;
    for (std::size_t i = 0; i < layout.numeratorStart; ++i) {
        const Token& token = tokens[i];
        if (token.kind == TokenKind::Literal) {
            result.text += token.text;
        } else if (token.kind == TokenKind::Digit && !wholeWritten) {
            wholeWritten = true;
            // The first placeholder writes the entire whole part. It is also written when the
            // fraction is zero, so that some number is shown.
            if (showWhole || zeroWhole || fraction.numerator == 0) result.text += core::numberToString(whole);
        }
    }
    if (fraction.numerator == 0) {
        // The fraction is omitted, so the space that set it apart goes too: "3", not "3 ".
        trimTrailingWhiteSpace(result.text);
        if (!hasWhole) result.text += '0';
    } else {
        result.text += core::numberToString(fraction.numerator);
        result.text += '/';
        result.text += core::numberToString(fraction.denominator);
    }
    for (std::size_t i = layout.fractionEnd + 1; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Literal) result.text += tokens[i].text;
        if (tokens[i].kind == TokenKind::Percent) result.text += '%';
    }
    return result;
}

}  // namespace lumicel::model::numfmt
