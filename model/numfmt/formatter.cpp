/*
 * Turns a value and a format code into display text and an optional colour. formatValue dispatches
 * on the variant's type; General codes are answered at once, while other codes go through
 * getParsedFormat. For a number, sectionFor picks one section, whose kind decides the renderer;
 * texts follow their own section rule and booleans ignore the code. Most renderers work on the
 * absolute value, so the minus sign is added afterwards, in front of the finished text.
 */
#include "model/numfmt/formatter.h"

#include <cmath>

#include "model/numfmt/code_text.h"
#include "model/numfmt/date_time_render.h"
#include "model/numfmt/format_cache.h"
#include "model/numfmt/general_number.h"
#include "model/numfmt/number_render.h"

namespace lumicel::model::numfmt {

namespace {

// Decides whether a section shows the number at all. Without a digit placeholder nothing is scaled
// or rounded: 5 under "%" gives "%", while "0 \"a\" %" gives "500 a %".
bool hasDigitToken(const Section& section) {
    for (const Token& token : section.tokens) {
        if (token.kind == TokenKind::Digit) return true;
    }
    return false;
}

// Tokens that read the same in every kind of section.
bool appendMarkText(std::string& text, const Token& token, const FormatLocale& locale) {
    // Returns true when the token has been written. On false, the caller must handle the token or
    // drop it.
    switch (token.kind) {
        case TokenKind::Literal: text += token.text; return true;
        case TokenKind::Percent: text += '%'; return true;
        case TokenKind::DecimalPoint: text += locale.decimal; return true;
        case TokenKind::Grouping: text += locale.group; return true;
        case TokenKind::Slash: text += '/'; return true;
        default: return false;
    }
}

std::string renderGeneralSection(const Section& section, const FormatLocale& locale, double x, bool minus) {
    std::string text;
    bool shownDigit = false;
    for (const Token& token : section.tokens) {
        if (appendMarkText(text, token, locale)) continue;
        if (token.kind == TokenKind::General) {
            const std::string general = formatGeneral(std::fabs(x), locale);
            shownDigit = shownDigit || hasNonZeroDigit(general);
            text += general;
        }
    }
    // The sign goes before the leading literals too, and is left out when the section wrote no
    // non-zero digit.
    if (minus && shownDigit) text.insert(0, 1, '-');
    return text;
}

std::string renderLiteralSection(const Section& section) {
    std::string text;
    for (const Token& token : section.tokens) {
        // Separators are dropped here, unlike in appendMarkText: 5 under "\"x\"." gives "x".
        if (token.kind == TokenKind::Literal) text += token.text;
        if (token.kind == TokenKind::Percent) text += '%';
    }
    return text;
}

}  // namespace

FormattedValue formatNumber(double x, std::string_view code, const FormatLocale& locale) {
    if (isGeneralCode(code)) {
        return {std::isfinite(x) ? formatGeneral(x, locale) : std::string(kNumErrorText), std::nullopt};
    }
    return formatNumber(x, *getParsedFormat(code, locale), locale);
}

FormattedValue formatNumber(double x, const ParsedFormat& format, const FormatLocale& locale) {
    // Tested before a section is chosen, so that infinities and NaN take neither a section's text
    // nor its colour.
    if (!std::isfinite(x)) return {std::string(kNumErrorText), std::nullopt};

    const auto [index, signWanted] = format.sectionFor(x);
    const Section& section = format.sections[index];
    // Both tests are needed: sectionFor can ask for a sign with a positive number, as it does for
    // 1 under "0;[<5]0". For -5 under "0;(0)" it asks for none, giving "(5)".
    const bool minus = x < 0 && signWanted;
    if (section.isGeneral) return {renderGeneralSection(section, locale, x, minus), section.color};
    // Dates and text sections receive x with its sign and deal with it themselves, so `minus` is
    // not applied to them.
    if (section.isDateTime) return {renderDateTimeSection(section, locale, x), section.color};
    if (hasDigitToken(section)) {
        // `layouts` runs parallel to `sections`, so the same index must be used for both.
        RenderedNumber rendered = renderNumberSection(section, locale, format.layouts[index], std::fabs(x));
        // Scaling can overflow a finite number: 1e307 under "0%" becomes infinite. The error text
        // then drops the section's colour.
        if (rendered.text == kNumErrorText) return {std::move(rendered.text), std::nullopt};
        // A value rounded to zero loses its sign: -0.001 under "0" gives "0", not "-0".
        if (minus && rendered.nonZero) rendered.text.insert(0, 1, '-');
        return {std::move(rendered.text), section.color};
    }
    if (section.isText) return {renderTextSection(x, section, locale), section.color};
    return {renderLiteralSection(section), section.color};
}

FormattedValue formatText(std::string_view text, std::string_view code, const FormatLocale& locale) {
    if (isGeneralCode(code)) return {std::string(text), std::nullopt};
    // Holding the shared pointer keeps `section` valid until the return, even if the cache drops
    // the entry meanwhile.
    const std::shared_ptr<const ParsedFormat> format = getParsedFormat(code, locale);
    const std::vector<Section>& sections = format->sections;
    const Section* section = nullptr;
    // Texts use the fourth section, or a lone section that is a text section. Under any other
    // code, such as "0;@", the text comes back unchanged and without colour.
    if (sections.size() >= 4) {
        section = &sections[3];
    } else if (sections.size() == 1 && sections[0].isText) {
        section = &sections[0];
    }
    if (section == nullptr) return {std::string(text), std::nullopt};
    return {renderTextSection(std::string(text), *section, locale), section->color};
}

FormattedValue formatValue(const DisplayValue& value, std::string_view code, const FormatLocale& locale) {
    if (const auto* number = std::get_if<double>(&value)) return formatNumber(*number, code, locale);
    if (const auto* text = std::get_if<std::string>(&value)) return formatText(*text, code, locale);
    if (const auto* boolean = std::get_if<bool>(&value)) return booleanText(*boolean, locale);
    return {};
}

FormattedValue booleanText(bool b, const FormatLocale& locale) {
    return {std::string(b ? locale.trueWord : locale.falseWord), std::nullopt};
}

std::string renderTextSection(const DisplayValue& value, const Section& section, const FormatLocale& locale) {
    std::string text;
    for (const Token& token : section.tokens) {
        // Digit placeholders and other tokens that are neither marks nor "@" add nothing. An empty
        // value also adds nothing, but the marks around it remain.
        if (appendMarkText(text, token, locale) || token.kind != TokenKind::TextValue) continue;
        if (const auto* number = std::get_if<double>(&value)) {
            text += formatGeneral(*number, locale);
        } else if (const auto* string = std::get_if<std::string>(&value)) {
            text += *string;
        } else if (const auto* boolean = std::get_if<bool>(&value)) {
            text += *boolean ? locale.trueWord : locale.falseWord;
        }
    }
    return text;
}

}  // namespace lumicel::model::numfmt
