/*
 * Turns the JSON of a cell style, and the result of conditional formatting, into typed borders,
 * fills and decorations. One table ties border names to styles, base widths and weights; reading a
 * name, sizing a line and choosing between two competing lines all go through it. Input that does
 * not fit falls back to a default or to nothing instead of failing. makeCellDecoration joins the
 * two sources, with conditional formatting ahead of the cell's own fill.
 */
#include "render/grid/grid_cell_style.h"

#include "render/text/cell_text_style.h"

#include <array>
#include <cmath>

namespace lumicel::render {
namespace {

// The width is in pixels at scale 1. The weight ranks styles of equal width and must stay below
// 10, or it would outweigh a step in width in borderPrecedence.
struct BorderStyleRow {
    std::string_view name;
    BorderStyle style;
    std::int32_t width;
    std::int32_t weight;
};

constexpr std::array<BorderStyleRow, 13> kBorderStyles{{
    {"hair", BorderStyle::Hair, 1, 0},
    {"thin", BorderStyle::Thin, 1, 5},
    {"medium", BorderStyle::Medium, 2, 5},
    {"thick", BorderStyle::Thick, 3, 5},
    {"double", BorderStyle::Double, 3, 6},
    {"dashed", BorderStyle::Dashed, 1, 2},
    {"dotted", BorderStyle::Dotted, 1, 1},
    {"mediumDashed", BorderStyle::MediumDashed, 2, 2},
    {"dashDot", BorderStyle::DashDot, 1, 4},
    {"mediumDashDot", BorderStyle::MediumDashDot, 2, 4},
    {"dashDotDot", BorderStyle::DashDotDot, 1, 3},
    {"mediumDashDotDot", BorderStyle::MediumDashDotDot, 2, 3},
    {"slantDashDot", BorderStyle::SlantDashDot, 2, 4},
}};

// Null for None, which has no row, and for values outside the enum; callers supply their own
// fallback.
const BorderStyleRow* styleRow(BorderStyle style) {
    for (const auto& row : kBorderStyles)
        if (row.style == style) return &row;
    return nullptr;
}

std::optional<juce::Colour> colourMember(const core::Json& object, std::string_view key) {
    const core::Json& value = object.get(key);
    if (!value.isString()) return std::nullopt;
    return parseHexColour(value.asString());
}

// Whether a style value that is not a string still asks for a line. Strings end in the default
// branch as false, because readBorderLine deals with them first.
bool isTruthyStyle(const core::Json& value) {
    switch (value.type()) {
        case core::Json::Type::Bool: return value.asBool(false);
        case core::Json::Type::Number: {
            const double number = value.asNumber(0);
            // NaN compares unequal to 0, so without its own test it would count as true.
            return !std::isnan(number) && number != 0;
        }
        case core::Json::Type::Array:
        case core::Json::Type::Object: return true;
        default: return false;
    }
}

}  // namespace

// Looks at the styles alone; a colour without a style does not make a border.
bool CellBorders::isEmpty() const {
    return top.style == BorderStyle::None && right.style == BorderStyle::None && bottom.style == BorderStyle::None &&
           left.style == BorderStyle::None;
}

bool CellDecoration::isEmpty() const { return !fill && !cfBorder && !dataBar && !icon; }

BorderStyle borderStyleFromName(std::string_view name) {
    if (name.empty() || name == "none") return BorderStyle::None;
    for (const auto& row : kBorderStyles)
        if (row.name == name) return row.style;
    // An unknown name still draws a line. Names are compared exactly, so a different letter case
    // ends here too.
    return BorderStyle::Thin;
}

std::int32_t borderBaseWidth(BorderStyle style) {
    if (style == BorderStyle::None) return 0;
    const BorderStyleRow* row = styleRow(style);
    return row ? row->width : 1;
}

std::int32_t borderPrecedence(BorderStyle style) {
    if (style == BorderStyle::None) return 0;
    const BorderStyleRow* row = styleRow(style);
    // Width decides first, weight second: hair is 10, thin 15, medium 25, thick 35 and double 36,
    // so double beats thick although both are 3 wide. A style without a row ranks with hair.
    return row ? row->width * 10 + row->weight : 10;
}

BorderLine strongerBorder(const BorderLine& a, const BorderLine& b) {
    // The strict comparison makes a win ties, so the order of the arguments matters to callers.
    return borderPrecedence(b.style) > borderPrecedence(a.style) ? b : a;
}

// A side needs a style to be drawn; a colour alone gives no line, unlike in readCfBorder. A value
// such as true or 1 means thin, and a missing colour becomes opaque black.
BorderLine readBorderLine(const core::Json& side) {
    if (!side.isObject()) return {};
    const core::Json& styleValue = side.get("style");
    BorderStyle style = BorderStyle::None;
    if (styleValue.isString())
        style = borderStyleFromName(styleValue.asString());
    else if (isTruthyStyle(styleValue))
        style = BorderStyle::Thin;
    if (style == BorderStyle::None) return {};
    return {style, colourMember(side, "color").value_or(juce::Colour(0xff000000))};
}

CellBorders readCellBorders(const core::Json& style) {
    const core::Json& border = style.get("border");
    // The values are positional: top, right, bottom, left.
    return {readBorderLine(border.get("top")), readBorderLine(border.get("right")),
            readBorderLine(border.get("bottom")), readBorderLine(border.get("left"))};
}

std::optional<juce::Colour> readSolidFill(const core::Json& style) {
    const core::Json& fill = style.get("fill");
    const core::Json& type = fill.get("type");
    if (!type.isString() || type.asString() != "solid") return std::nullopt;
    return colourMember(fill, "color");
}

// Conditional formatting knows two looks: "dashed", and thin for any other non-empty name. A
// non-empty colour text without a style is enough for a thin line. An empty result means no such
// border, so the caller can tell it from a line.
std::optional<BorderLine> readCfBorder(const core::Json& border) {
    if (!border.isObject()) return std::nullopt;
    const juce::Colour colour = colourMember(border, "color").value_or(juce::Colour(0xff000000));
    const core::Json& style = border.get("style");
    if (style.isString() && !style.asString().empty())
        return BorderLine{style.asString() == "dashed" ? BorderStyle::Dashed : BorderStyle::Thin, colour};
    const core::Json& color = border.get("color");
    if (color.isString() && !color.asString().empty()) return BorderLine{BorderStyle::Thin, colour};
    return std::nullopt;
}

CellDecoration makeCellDecoration(const core::Json& style, const edit::CfResult* cf) {
    CellDecoration decoration;
    if (cf) {
        if (cf->fill) decoration.fill = parseHexColour(*cf->fill);
        // The colour scale steps in when the rule's own fill is absent or gave no colour.
        if (!decoration.fill && cf->scaleColor) decoration.fill = parseHexColour(*cf->scaleColor);
        decoration.cfBorder = readCfBorder(cf->border);
        if (cf->dataBar) {
            const edit::CfDataBar& bar = *cf->dataBar;
            decoration.dataBar =
                CellDataBar{bar.length, bar.color, bar.gradient, bar.isNegative, bar.centerAxis, bar.negColor};
        }
        // The icon takes its vertical alignment from the cell's style, as the formatting result
        // supplies just the set, index and count.
        if (cf->icon) decoration.icon = CellIcon{cf->icon->set, cf->icon->index, cf->icon->count, readVAlign(style)};
    }
    // Last in line, so the cell's own solid fill shows when conditional formatting left none; with
    // a null cf it is the sole thing read.
    if (!decoration.fill) decoration.fill = readSolidFill(style);
    return decoration;
}

}  // namespace lumicel::render
