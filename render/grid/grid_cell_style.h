#pragma once

// What a grid cell's style and its conditional formats put under its text:
// the solid fill, the four border sides, a conditional outline, a data bar
// and an icon. Reading only; drawing lives in grid_borders and grid_decoration.

#include "core/json.h"
#include "edit/cf_evaluate.h"
#include "render/text/cell_text_style.h"

#include "render/juce_graphics_lean.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumicel::render {

enum class BorderStyle : std::int32_t {
    None = 0,
    Hair = 1,
    Thin = 2,
    Medium = 3,
    Thick = 4,
    Double = 5,
    Dashed = 6,
    Dotted = 7,
    MediumDashed = 8,
    DashDot = 9,
    MediumDashDot = 10,
    DashDotDot = 11,
    MediumDashDotDot = 12,
    SlantDashDot = 13,
};

struct BorderLine {
    BorderStyle style = BorderStyle::None;
    juce::Colour colour{0xff000000};

    bool operator==(const BorderLine&) const = default;
};

struct CellBorders {
    BorderLine top;
    BorderLine right;
    BorderLine bottom;
    BorderLine left;

    bool isEmpty() const;
    bool operator==(const CellBorders&) const = default;
};

struct CellDataBar {
    double fraction = 0;
    std::string color;
    bool gradient = false;
    bool negative = false;
    bool axis = false;
    std::string negColor;
};

struct CellIcon {
    std::string set;
    std::int32_t index = 0;
    std::int32_t count = 0;
    VAlign vAlign = VAlign::Bottom;  // the cell's, which the icon follows
};

struct CellDecoration {
    std::optional<juce::Colour> fill;
    std::optional<BorderLine> cfBorder;
    std::optional<CellDataBar> dataBar;
    std::optional<CellIcon> icon;

    bool isEmpty() const;
};

// Exact names; "none" and "" are None, any other unknown name Thin.
BorderStyle borderStyleFromName(std::string_view name);
std::int32_t borderBaseWidth(BorderStyle style);
std::int32_t borderPrecedence(BorderStyle style);
// The side with the higher precedence; a wins a tie.
BorderLine strongerBorder(const BorderLine& a, const BorderLine& b);

BorderLine readBorderLine(const core::Json& side);
CellBorders readCellBorders(const core::Json& style);
std::optional<juce::Colour> readSolidFill(const core::Json& style);
std::optional<BorderLine> readCfBorder(const core::Json& border);
// Backgrounds: the conditional fill, then the colour-scale colour, then the style's own.
CellDecoration makeCellDecoration(const core::Json& style, const edit::CfResult* cf);

}  // namespace lumicel::render
