#pragma once

// The flat print style of one cell, read once from its style Json and its
// display result so that the print renderer never looks at Json again.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "formula/engine.h"
#include "model/page_setup_border.h"

namespace lumicel::layout {

struct BorderSide {
    std::int32_t width = 1;      // 1..3
    LinePattern lineStyle = LinePattern::Solid;
    std::string color = "#000";

    bool operator==(const BorderSide&) const = default;
};

struct PrintCellStyle {
    std::optional<std::string> fontName;  // absent for the default family
    std::optional<double> fontSize;       // absent for the default size, pt
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::optional<std::string> fontColor;
    std::optional<std::string> fillColor;
    std::optional<BorderSide> borderTop;
    std::optional<BorderSide> borderRight;
    std::optional<BorderSide> borderBottom;
    std::optional<BorderSide> borderLeft;
    std::int32_t horizontalAlign = 0;  // 0 left, 1 center, 2 right
    bool alignedByContent = true;      // general alignment of a text: a right-to-left one aligns right
    std::int32_t verticalAlign = 2;    // 0 top, 1 middle, 2 bottom
    bool wrap = false;
    std::int32_t indent = 0;    // steps of the text from its aligned edge
    std::int32_t rotation = 0;  // degrees, or 255 for stacked text

    bool operator==(const PrintCellStyle&) const = default;
};

// Never fails: members of the wrong type count as absent.
PrintCellStyle readPrintCellStyle(const core::Json& style, const formula::CellDisplay& display);
std::optional<BorderSide> readBorderSide(const core::Json& border, std::string_view side);
// "center" 1, "right" 2, anything else 0.
std::int32_t horizontalAlignCode(std::string_view text);

}  // namespace lumicel::layout
