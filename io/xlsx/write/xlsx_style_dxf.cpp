/*
 * Builds the dxf element of one conditional-format rule style and registers it, returning its
 * position in the dxfs list. Font and fill parts are written only where the style sets them,
 * without the defaults fontXml adds, so a rule does not override the cell's font size or name.
 */
#include "io/xlsx/write/xlsx_style_dxf.h"

#include <string>

#include "io/xlsx/write/xlsx_style_elements.h"

namespace lumicel::io::xlsx {

std::size_t dxfXml(StyleRegistry& registry, const core::Json& style) {
    std::string dxf = "<dxf>";
    if (const core::Json& font = style.get("font"); font.isObject()) {
        std::string parts;
        if (jsonTruthy(font.get("bold"))) parts += "<b/>";
        if (jsonTruthy(font.get("italic"))) parts += "<i/>";
        if (jsonTruthy(font.get("strike"))) parts += "<strike/>";
        if (jsonTruthy(font.get("underline"))) parts += "<u/>";
        if (jsonTruthy(font.get("color"))) parts += "<color rgb=\"" + argbColor(jsonText(font.get("color"))) + "\"/>";
        if (!parts.empty()) dxf += "<font>" + parts + "</font>";
    }
    // A dxf fill carries its colour in bgColor, where solidFillXml uses fgColor.
    if (const core::Json& color = style.get("fill").get("color"); jsonTruthy(color)) {
        dxf += "<fill><patternFill><bgColor rgb=\"" + argbColor(jsonText(color)) + "\"/></patternFill></fill>";
    }
    if (const core::Json& border = style.get("border"); border.isObject()) dxf += borderXml(border);
    dxf += "</dxf>";
    return registry.addDxf(std::move(dxf));
}

}  // namespace lumicel::io::xlsx
