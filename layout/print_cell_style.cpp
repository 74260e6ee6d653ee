/*
 * Flattens one cell's style Json and its display result into a PrintCellStyle. readPrintCellStyle
 * goes through font, fill, border and align in turn, and a member that is missing, falsy or of an
 * unusable type leaves the default look for its field. Two inputs can compete: a colour in the
 * display beats the font's colour, while an explicit horizontal alignment in the style beats the
 * display's.
 */
#include "layout/print_cell_style.h"

#include <algorithm>

#include "core/number_text.h"
#include "layout/cell_alignment.h"
#include "model/numfmt/format_locale.h"
#include "model/page_setup.h"

namespace lumicel::layout {

namespace {

// Unlike the page setup's jsonToText, arrays and objects print as compact
// JSON: a style member holding one shows what was stored.
std::string styleValueText(const core::Json& value) {
    switch (value.type()) {
        case core::Json::Type::String:
            return value.asString();
        case core::Json::Type::Number:
            return core::numberToString(value.asNumber(0));
        case core::Json::Type::Bool:
            return value.asBool(false) ? "true" : "false";
        default:
            return value.dump(-1);
    }
}

// Truthiness stands for presence: null, false, 0 and "" count as absent, while an empty object
// counts as present.
bool present(const core::Json& value) { return jsonTruthy(&value); }

// A name stored as an array arrives here as JSON text and loses its quotes too: ["A",1] becomes
// [A,1].
std::string withoutQuotesAndSemicolons(std::string text) {
    std::erase_if(text, [](char c) { return c == '"' || c == '\'' || c == ';'; });
    return text;
}

// Words match by exact case, so "TOP" falls through to 2, bottom, as does a value that is no
// string.
std::int32_t verticalAlignCode(const core::Json& v) {
    if (!v.isString()) return 2;
    const std::string& word = v.asString();
    if (word == "top") return 0;
    if (word == "middle" || word == "center") return 1;
    return 2;
}

}  // namespace

std::int32_t horizontalAlignCode(std::string_view text) {
    if (text == "center") return 1;
    if (text == "right") return 2;
    return 0;
}

std::optional<BorderSide> readBorderSide(const core::Json& border, std::string_view side) {
    const core::Json& s = border.get(side);
    // A side stored as a bare word such as "thin" is no object and gives no border.
    if (!s.isObject() || !present(s.get("style"))) return std::nullopt;
    BorderSide result;
    if (const core::Json& color = s.get("color"); present(color)) result.color = styleValueText(color);
    const BorderLine line = borderLineStyle(s.get("style").asString());
    result.width = line.width;
    result.lineStyle = line.pattern;
    return result;
}

PrintCellStyle readPrintCellStyle(const core::Json& style, const formula::CellDisplay& display) {
    PrintCellStyle result;
    const core::Json& font = style.get("font");

    const core::Json& name = font.get("name");
    // The default family stays absent, so naming it gives the same look as naming nothing. The
    // match is exact: "aptos" is kept as a name.
    if (present(name) && !(name.isString() && name.asString() == "Aptos")) {
        result.fontName = withoutQuotesAndSemicolons(styleValueText(name));
    }
    const core::Json& size = font.get("size");
    // The string "14" is not a size; 0 and the default 11 leave the field absent.
    if (size.isNumber() && present(size) && size.asNumber(0) != 11) result.fontSize = size.asNumber(0);

    result.bold = present(font.get("bold"));
    result.italic = present(font.get("italic"));
    result.underline = present(font.get("underline"));
    result.strike = present(font.get("strike"));

    if (display.color) {
        result.fontColor = model::numfmt::rgbToHex(*display.color);
    } else if (const core::Json& color = font.get("color");
               present(color) && !(color.isString() && color.asString() == "#000000")) {
        // Only the spelling "#000000" counts as the default colour; "#000" is kept as written.
        result.fontColor = styleValueText(color);
    }

    const core::Json& fill = style.get("fill");
    const core::Json& fillType = fill.get("type");
    if (fillType.isString() && fillType.asString() == "solid" && present(fill.get("color"))) {
        result.fillColor = styleValueText(fill.get("color"));
    }

    const core::Json& border = style.get("border");
    result.borderTop = readBorderSide(border, "top");
    result.borderRight = readBorderSide(border, "right");
    result.borderBottom = readBorderSide(border, "bottom");
    result.borderLeft = readBorderSide(border, "left");

    const core::Json& align = style.get("align");
    const core::Json& h = align.get("h");
    // An unknown word such as "justify" is still explicit: it gives 0, left, and the display's
    // alignment is ignored.
    if (present(h) && !(h.isString() && h.asString() == "general")) {
        result.horizontalAlign = horizontalAlignCode(styleValueText(h));
        result.alignedByContent = false;
    } else {
        result.horizontalAlign = horizontalAlignCode(display.align.empty() ? "left" : display.align);
        result.alignedByContent = display.align.empty() || display.align == "left";
    }
    result.verticalAlign = verticalAlignCode(align.get("v"));
    result.wrap = present(align.get("wrap"));
    result.indent = readIndent(align);
    result.rotation = readRotation(align);
    return result;
}

}  // namespace lumicel::layout
