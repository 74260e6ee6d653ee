/*
 * Turns a cell's stored value and its JSON style into the text to show and the font, colour and
 * alignment to draw it with. cellDisplayText runs first and proposes a horizontal alignment from
 * the value; readTextStyle then takes that CellText and lets an explicit alignment in the style
 * win. For print, printTextStyle fills the same TextStyle from a PrintCellStyle and lays the
 * conditional format result over it. canOverflow and overflowExtent work from these results to
 * tell whether a text may leave its cell and how far. No state is kept between calls.
 */
#include "render/text/cell_text_style.h"

#include "render/text/text_shaping.h"

#include "core/hex_digit.h"
#include "layout/cell_alignment.h"
#include "layout/print_spill.h"

#include "model/numfmt/format_cache.h"
#include "model/numfmt/formatter.h"

#include <algorithm>
#include <cmath>

namespace lumicel::render {

namespace {

// A missing, empty or "general" value leaves the alignment to the cell's content. Any other string
// counts as explicit, and parseHAlign reads one it does not know as left.
bool isExplicitAlignment(const core::Json& h) {
    return h.isString() && !h.asString().empty() && h.asString() != "general";
}

// Goes by the stored type, not the cell's kind: a boolean cell holding a text is true when that
// text is not empty. NaN and an empty value are false.
bool isTruthyValue(const model::CellValue& value) {
    if (const bool* flag = std::get_if<bool>(&value)) return *flag;
    if (const double* number = std::get_if<double>(&value)) return *number != 0 && !std::isnan(*number);
    if (const model::Text* text = std::get_if<model::Text>(&value)) return !text->empty();
    return false;
}

model::numfmt::DisplayValue displayValueOf(const model::CellValue& value) {
    if (const bool* flag = std::get_if<bool>(&value)) return *flag;
    if (const double* number = std::get_if<double>(&value)) return *number;
    if (const model::Text* text = std::get_if<model::Text>(&value)) return text->str();
    return std::monostate{};
}

// A member that is missing or not a boolean leaves the field as it was, so the TextStyle default
// stays: "italic": 1 does not turn italic on.
void readBool(const core::Json& member, bool& field) {
    if (member.isBool()) field = member.asBool(field);
}

}  // namespace

std::optional<juce::Colour> parseHexColour(std::string_view text) {
    // The lengths count the "#": 7 for six digits, 4 for three.
    if (text.empty() || text.front() != '#' || (text.size() != 7 && text.size() != 4)) return std::nullopt;
    const std::string_view digits = text.substr(1);
    std::uint32_t rgb = 0;
    for (char c : digits) {
        const int d = core::hexDigitValue(c);
        if (d < 0) return std::nullopt;
        // A short digit is doubled by multiplying by 17: in "#abc" the a is 10, and 10 * 17 = 170
        // = 0xaa, so the whole reads as aabbcc.
        rgb = digits.size() == 3 ? (rgb << 8) | static_cast<std::uint32_t>(d * 17) : (rgb << 4) | static_cast<std::uint32_t>(d);
    }
    return juce::Colour(0xff000000u | rgb);
}

HAlign parseHAlign(std::string_view text) {
    if (text == "right") return HAlign::Right;
    if (text == "center") return HAlign::Centre;
    return HAlign::Left;
}

VAlign readVAlign(const core::Json& style) {
    const std::string& v = style.get("align").get("v").asString();
    return v == "top" ? VAlign::Top : (v == "middle" || v == "center") ? VAlign::Middle : VAlign::Bottom;
}

std::string cellValueText(const model::CellValue& value) {
    if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    // Always with Spanish conventions, so 2.5 gives "2,5"; only cellDisplayText follows a locale
    // passed in.
    if (const double* number = std::get_if<double>(&value))
        return model::numfmt::formatNumber(*number, "General", model::numfmt::esES()).text;
    if (const model::Text* text = std::get_if<model::Text>(&value)) return text->str();
    return {};
}

CellText cellDisplayText(const model::Cell& cell, const core::Json& style, const model::numfmt::FormatLocale& locale) {
    CellText result;
    switch (cell.kind) {
        case model::CellKind::Number:
        case model::CellKind::Date: {
            const core::Json& code = style.get("numFmt");
            const auto formatted = model::numfmt::formatValue(displayValueOf(cell.value),
                                                              code.isString() ? code.asString() : "General", locale);
            result.text = formatted.text;
            // The format's colour comes without alpha, so full opacity is added.
            if (formatted.color) result.formatColour = juce::Colour(0xff000000u | *formatted.color);
            result.hAlign = HAlign::Right;
            break;
        }
        case model::CellKind::Boolean:
            // The words come from the locale here, while cellValueText would give "true" or
            // "false".
            result.text = std::string(isTruthyValue(cell.value) ? locale.trueWord : locale.falseWord);
            result.hAlign = HAlign::Centre;
            break;
        case model::CellKind::Error:
            result.text = cellValueText(cell.value);
            result.hAlign = HAlign::Centre;
            break;
        default:
            result.text = cellValueText(cell.value);
            // An empty text falls to the left.
            result.hAlign = startsRightToLeft(result.text) ? HAlign::Right : HAlign::Left;
            break;
    }
    markValueKind(result, cell, style);
    // Comes after the switch so that the style's own alignment replaces the one the value
    // proposed.
    if (const core::Json& h = style.get("align").get("h"); isExplicitAlignment(h)) result.hAlign = parseHAlign(h.asString());
    return result;
}

void markValueKind(CellText& text, const model::Cell& cell, const core::Json& style) {
    const bool numeric = cell.kind == model::CellKind::Number || cell.kind == model::CellKind::Date;
    text.isNumber = numeric && std::holds_alternative<double>(cell.value);
    text.isText = std::holds_alternative<model::Text>(cell.value);
    // An error stored as text gets both this flag and isText, which is why canOverflow has to test
    // the two.
    text.isLogicalOrError = cell.kind == model::CellKind::Boolean || cell.kind == model::CellKind::Error;
    const core::Json& code = style.get("numFmt");
    // Dates are left out even without a format: they are numbers to isNumber but never get a
    // generalNumber.
    if (text.isNumber && cell.kind == model::CellKind::Number &&
        (!code.isString() || model::numfmt::isGeneralCode(code.asString())))
        text.generalNumber = std::get<double>(cell.value);
}

TextStyle readTextStyle(const core::Json& style, const CellText& text) {
    TextStyle result;
    const core::Json& font = style.get("font");
    if (const core::Json& name = font.get("name"); name.isString()) result.fontFamily = name.asString();
    // A zero or negative size is ignored and the default of 11 stays.
    if (const core::Json& size = font.get("size"); size.isNumber() && size.asNumber(0) > 0)
        result.fontSize = size.asNumber(0);
    readBool(font.get("bold"), result.bold);
    readBool(font.get("italic"), result.italic);
    readBool(font.get("underline"), result.underline);
    readBool(font.get("strike"), result.strike);
    // Plain black counts as no colour set, so the field stays empty and the caller can tell it
    // from a chosen colour.
    if (const core::Json& colour = font.get("color"); colour.isString() && colour.asString() != "#000000")
        result.colour = parseHexColour(colour.asString());

    const core::Json& align = style.get("align");
    const core::Json& h = align.get("h");
    // Repeats the choice made in cellDisplayText so that a CellText built in another way still
    // yields to the style.
    result.hAlign = isExplicitAlignment(h) ? parseHAlign(h.asString()) : text.hAlign;
    result.vAlign = readVAlign(style);
    readBool(align.get("wrap"), result.wrap);
    result.indent = layout::readIndent(align);
    result.rotation = layout::readRotation(align);
    return result;
}

bool canOverflow(const CellText& text, const TextStyle& style, bool suppress) {
    if (suppress || style.wrap || style.rotation != 0 || text.text.empty()) return false;
    return text.isText && !text.isLogicalOrError;
}

// Adds up the widths of the free columns next to `column`, which is itself not counted, and stops
// at the first occupied one.
float overflowExtent(int column, int direction, int lastColumn, const std::function<bool(int)>& isFree,
                     const std::function<float(int)>& widthOf) {
    if (direction == 0) return 0;
    // Only the sign of the direction matters; its size does not skip columns.
    const int step = direction > 0 ? 1 : -1;
    float extent = 0;
    int c = column + step;
    // The column range is checked before isFree, so neither callback is asked about a column below
    // 1 or past lastColumn. With columns 3 and 4 free and 5 occupied, a text in column 2 gets the
    // widths of 3 and 4.
    for (int taken = 0; taken < layout::kMaxSpillColumns && c >= 1 && c <= lastColumn && isFree(c); ++taken, c += step) extent += widthOf(c);
    return extent;
}

TextStyle printTextStyle(const layout::PrintCellStyle& style, const std::optional<edit::CfResult>& cf,
                         std::string_view shown) {
    TextStyle text;
    text.fontFamily = style.fontName.value_or("Aptos");
    text.fontSize = style.fontSize.value_or(11);
    text.bold = style.bold;
    text.italic = style.italic;
    text.underline = style.underline;
    text.strike = style.strike;
    text.colour = style.fontColor ? parseHexColour(*style.fontColor) : std::nullopt;
    text.hAlign = style.horizontalAlign == 1 ? HAlign::Centre : style.horizontalAlign == 2 ? HAlign::Right : HAlign::Left;
    // Overrides the alignment just read, but only for a cell aligned by its content: a Hebrew text
    // set to left stays left.
    if (style.alignedByContent && startsRightToLeft(shown)) text.hAlign = HAlign::Right;
    text.vAlign = style.verticalAlign == 0 ? VAlign::Top : style.verticalAlign == 1 ? VAlign::Middle : VAlign::Bottom;
    text.wrap = style.wrap;
    text.indent = style.indent;
    text.rotation = style.rotation;
    // Must follow the cell's own values, since a conditional format replaces them. Only the
    // members it sets count, and a bold set to false turns the cell's bold off.
    if (cf) {
        if (cf->fontColor) text.colour = parseHexColour(*cf->fontColor);
        if (cf->bold) text.bold = *cf->bold;
        if (cf->italic) text.italic = *cf->italic;
        if (cf->underline) text.underline = *cf->underline;
    }
    return text;
}

}  // namespace lumicel::render
