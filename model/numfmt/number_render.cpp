/*
 * Writes a number through its section by scaling it, rounding it to digit strings and then walking
 * the tokens to place digits among the literal text. renderNumberSection applies percent and
 * thousands scaling, replaces a non-finite result with the error text, and picks the scientific,
 * fraction or fixed renderer from the layout. The layout must have been built from the same
 * section, because its indexes are used directly on the tokens. nonZero is taken from the rounded
 * digits, not from the value, so it matches what the rounding left.
 */
#include "model/numfmt/number_render.h"

#include <algorithm>
#include <cmath>

#include "model/numfmt/code_text.h"

namespace lumicel::model::numfmt {

namespace {

bool hasNonZeroDigit(const RoundedDigits& digits) {
    // The numfmt:: prefix is needed: inside this unnamed namespace the plain name finds this
    // overload first and hides the one for a digit string.
    return numfmt::hasNonZeroDigit(digits.integer) || numfmt::hasNonZeroDigit(digits.decimals);
}

// Grouping marks and further decimal points do not split, as they write no text of their own; nor
// does an empty literal such as "".
bool splitsPlaceholders(const Token& token) {
    return (token.kind == TokenKind::Literal && !token.text.empty()) || token.kind == TokenKind::Percent ||
           token.kind == TokenKind::Slash;
}

// The Digit tokens of a token range: how many, where the first and the last
// stand, and whether text between them splits the digits.
struct DigitRun {
    std::size_t count = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    bool split = false;
};

DigitRun digitRun(const std::vector<Token>& tokens, std::size_t begin, std::size_t end) {
    DigitRun run;
    for (std::size_t i = begin; i < end; ++i) {
        if (tokens[i].kind != TokenKind::Digit) continue;
        if (run.count++ == 0) run.first = i;
        run.last = i;
    }
    if (run.count >= 2) {
        for (std::size_t i = run.first + 1; i < run.last && !run.split; ++i) run.split = splitsPlaceholders(tokens[i]);
    }
    return run;
}

// The piece of the integer digits that integer placeholder `position` (0 the
// first of `count`) shows in split mode: one digit each from the right, all
// that remain for the first, the placeholder's own filler once used up.
void appendSplitPiece(std::string& text, std::string_view digits, std::size_t position, std::size_t count,
                      char placeholder) {
    // With "#-#-0" and 12345 the first placeholder has two after it and takes "123", then the
    // others take "4" and "5". With 123 under ten '0' placeholders, the first seven find no digit
    // and write '0'.
    const std::size_t fromRight = count - 1 - position;
    if (fromRight < digits.size()) {
        const std::size_t end = digits.size() - fromRight;
        text.append(position == 0 ? digits.substr(0, end) : digits.substr(end - 1, 1));
    } else if (placeholder == '0') {
        text.push_back('0');
    } else if (placeholder == '?') {
        text.push_back(' ');
    }
}

bool hasZeroPlaceholder(const std::vector<char>& pattern) {
    for (char placeholder : pattern) {
        if (placeholder == '0') return true;
    }
    return false;
}

// c / 10^e, kept finite for exponents below -300.
double mantissaOf(double scaled, int exponent) {
    // 10^-310 is subnormal and smaller powers reach zero, so dividing by them would lose digits or
    // overflow. Two multiplications avoid that: 1e-310 * 1e300 * 1e10 gives 1.
    if (exponent < -300) return scaled * 1e300 * std::pow(10.0, -300 - exponent);
    return scaled / std::pow(10.0, exponent);
}

}  // namespace

RenderedNumber renderNumberSection(const Section& section, const FormatLocale& locale, const NumberLayout& layout,
                                   double value) {
    const double scaled =
        std::pow(100.0, layout.percentCount) * std::fabs(value) / std::pow(1000.0, layout.thousandsScale);
    // Scaling can overflow a finite value: 1e307 under "0%" becomes infinite. The result is
    // flagged nonZero although no digits were rounded.
    if (!std::isfinite(scaled)) return {std::string(kNumErrorText), true};
    if (layout.exponentIndex != -1) return renderScientificNumber(section, locale, layout, scaled);
    if (layout.fraction) return renderFractionNumber(section, *layout.fraction, scaled);
    return renderFixedNumber(section, locale, layout, scaled);
}

RenderedNumber renderNumberSection(const Section& section, const FormatLocale& locale, double value) {
    return renderNumberSection(section, locale, buildNumberLayout(section), value);
}

RenderedNumber renderFixedNumber(const Section& section, const FormatLocale& locale, const NumberLayout& layout,
                                 double scaled) {
    const std::vector<Token>& tokens = section.tokens;
    const RoundedDigits digits = roundDigits(scaled, static_cast<std::int32_t>(layout.decimalPattern.size()));
    const std::size_t integerEnd =
        layout.decimalIndex >= 0 ? static_cast<std::size_t>(layout.decimalIndex) : tokens.size();
    const DigitRun integerRun = digitRun(tokens, 0, integerEnd);
    const DigitRun decimalRun = digitRun(tokens, integerEnd, tokens.size());

    std::string integerText;
    std::string_view splitDigits = digits.integer;
    if (integerRun.split) {
        // Without a '0' placeholder a zero integer shows no digit, so "#-#" gives just "-". The
        // unsplit path gets the same effect inside applyIntegerPattern.
        if (digits.integer == "0" && !hasZeroPlaceholder(layout.integerPattern)) splitDigits = {};
    } else {
        integerText = applyIntegerPattern(digits.integer, layout.integerPattern, layout.grouping, locale);
    }
    const std::string decimalText = applyDecimalPattern(digits.decimals, layout.decimalPattern);

    RenderedNumber result;
    result.nonZero = hasNonZeroDigit(digits);
    std::string& text = result.text;
    std::size_t integerPosition = 0;
    std::size_t decimalPosition = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        switch (token.kind) {
            case TokenKind::Literal: text += token.text; break;
            case TokenKind::Percent: text += '%'; break;
            case TokenKind::Slash: text += '/'; break;
            case TokenKind::DecimalPoint:
                // Other decimal points write nothing: "0,0,0" shows 1.25 as "1,25".
                if (static_cast<std::int32_t>(i) == layout.decimalIndex) text += locale.decimal;
                break;
            case TokenKind::Digit:
                if (i < integerEnd) {
                    if (integerRun.split) {
                        appendSplitPiece(text, splitDigits, integerPosition, integerRun.count, token.ch);
                    } else if (integerPosition == 0) {
                        // Unsplit digits go out whole at the first placeholder and later ones add
                        // nothing. A section with no integer placeholder, such as ",00", therefore
                        // drops the integer part: 12.5 shows as ",50".
                        text += integerText;
                    }
                    ++integerPosition;
                } else {
                    if (decimalRun.split) {
                        // Trailing '#' places may have been trimmed, leaving fewer characters than
                        // placeholders.
                        if (decimalPosition < decimalText.size()) text += decimalText[decimalPosition];
                    } else if (decimalPosition == 0) {
                        text += decimalText;
                    }
                    ++decimalPosition;
                }
                break;
            default: break;
        }
    }
    return result;
}

RenderedNumber renderScientificNumber(const Section& section, const FormatLocale& locale, const NumberLayout& layout,
                                      double scaled) {
    const std::vector<Token>& tokens = section.tokens;
    // The number of integer placeholders is also the exponent's step: "##0,0E+0" moves in threes,
    // so 12345 shows as "12,3E+3".
    const int width = std::max<int>(1, static_cast<int>(layout.integerPattern.size()));
    const auto decimals = static_cast<std::int32_t>(layout.decimalPattern.size());

    int exponent = 0;
    RoundedDigits digits;
    // Zero has no logarithm to work from, so it keeps exponent 0.
    if (scaled == 0) {
        digits = roundDigits(0, decimals);
    } else {
        const double magnitude = std::floor(std::log10(scaled));
        // Floor, not truncation, is needed for negative magnitudes: 0.00012345 has magnitude -4,
        // and with width 3 floor(-4 / 3) is -2, giving exponent -6 and mantissa 123.45.
        exponent = width * static_cast<int>(std::floor(magnitude / width));
        double mantissa = mantissaOf(scaled, exponent);
        // log10 and the division are inexact near powers of ten, so the mantissa can land just
        // outside 1 to 10^width; these two checks move it one step back.
        if (mantissa >= std::pow(10.0, width)) {
            exponent += width;
            mantissa = mantissaOf(scaled, exponent);
        }
        if (mantissa < 1) {
            exponent -= width;
            mantissa = mantissaOf(scaled, exponent);
        }
        digits = roundDigits(mantissa, decimals);
        // Rounding can add an integer digit: 9.999 at two places becomes 10.00. The exponent then
        // goes up one step and the digits are rounded again from the scaled value, giving 1.00
        // with exponent 1.
        if (digits.integer.size() > static_cast<std::size_t>(width)) {
            exponent += width;
            digits = roundDigits(mantissaOf(scaled, exponent), decimals);
        }
    }

    const auto exponentAt = static_cast<std::size_t>(layout.exponentIndex);
    const std::size_t integerEnd =
        layout.decimalIndex >= 0 ? static_cast<std::size_t>(layout.decimalIndex) : exponentAt;
    RenderedNumber result;
    result.nonZero = hasNonZeroDigit(digits);
    std::string& text = result.text;
    bool integerWritten = false;
    bool decimalsWritten = false;
    for (std::size_t i = 0; i < exponentAt; ++i) {
        const Token& token = tokens[i];
        if (token.kind == TokenKind::Literal) {
            text += token.text;
        } else if (token.kind == TokenKind::Percent) {
            text += '%';
        } else if (token.kind == TokenKind::DecimalPoint && static_cast<std::int32_t>(i) == layout.decimalIndex) {
            text += locale.decimal;
        } else if (token.kind == TokenKind::Digit && i < integerEnd && !integerWritten) {
            integerWritten = true;
            // Grouping is off here, and the whole integer goes to the first placeholder even when
            // literals stand between the placeholders.
            text += applyIntegerPattern(digits.integer, layout.integerPattern, false, locale);
        } else if (token.kind == TokenKind::Digit && i > integerEnd && !decimalsWritten) {
            decimalsWritten = true;
            text += applyDecimalPattern(digits.decimals, layout.decimalPattern);
        }
    }

    const Token& marker = tokens[exponentAt];
    text += marker.ch;
    // A negative exponent shows its sign whatever the marker says; a plus appears only if the
    // marker asks for it, so "0E-00" writes 12345 as "1E04".
    if (exponent < 0) {
        text += '-';
    } else if (marker.sign == '+') {
        text += '+';
    }
    const std::string exponentDigits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (exponentDigits.size() < layout.exponentPattern.size()) {
        text.append(layout.exponentPattern.size() - exponentDigits.size(), '0');
    }
    text += exponentDigits;

    // Digits after the marker were already used for the padding width, and a second exponent
    // marker is skipped: "0E+0E+0" shows 12345 as "1E+04".
    for (std::size_t i = exponentAt + 1; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Literal) text += tokens[i].text;
        if (tokens[i].kind == TokenKind::Percent) text += '%';
    }
    return result;
}

}  // namespace lumicel::model::numfmt
