#pragma once

// What a cell's value and style make of its text: the text shown, its font,
// colour and alignment, and whether it may spill into empty neighbours. The
// grid and the printed page read it alike.

#include "core/json.h"
#include "edit/cf_evaluate.h"
#include "layout/print_cell_style.h"
#include "model/cell.h"
#include "model/numfmt/format_locale.h"

#include "render/juce_graphics_lean.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lumicel::render {

enum class HAlign : std::int32_t { Left = 0, Centre = 1, Right = 2 };
enum class VAlign : std::int32_t { Top = 0, Middle = 1, Bottom = 2 };

struct TextStyle {
    std::string fontFamily;
    double fontSize = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::optional<juce::Colour> colour;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    std::int32_t indent = 0;
    // Degrees from -90 to 90, or 255 for vertical stacked text.
    std::int32_t rotation = 0;
};

// The display text of one grid cell.
struct CellText {
    std::string text;
    std::optional<juce::Colour> formatColour;
    HAlign hAlign = HAlign::Left;
    bool isNumber = false;
    bool isText = false;
    // Booleans and errors never spill and turn to "#" fill when too wide, as numbers do.
    bool isLogicalOrError = false;
    // The value of a number shown in General.
    std::optional<double> generalNumber;
};

std::optional<juce::Colour> parseHexColour(std::string_view text);
HAlign parseHAlign(std::string_view text);
// The "v" of a style's "align": bottom unless top, middle or center.
VAlign readVAlign(const core::Json& style);
std::string cellValueText(const model::CellValue& value);
CellText cellDisplayText(const model::Cell& cell, const core::Json& style, const model::numfmt::FormatLocale& locale);
// The flags the value gives a cell's text: a number shown through its format (dates and times too), in
// General or not, a boolean or error, or a text.
void markValueKind(CellText& text, const model::Cell& cell, const core::Json& style);
TextStyle readTextStyle(const core::Json& style, const CellText& text);
// The style of a printed cell showing `shown`: a text aligned by its content
// aligns right when it starts right to left.
TextStyle printTextStyle(const layout::PrintCellStyle& style, const std::optional<edit::CfResult>& cf,
                         std::string_view shown);

// Px a cell keeps between each side and its text at 100 %: a column another
// program fitted to its widest value leaves just this room.
inline constexpr float kCellTextMargin = 2;

// Whether a cell's text may spill into empty neighbours, and how far (px).
bool canOverflow(const CellText& text, const TextStyle& style, bool suppress);
float overflowExtent(int column, int direction, int lastColumn, const std::function<bool(int)>& isFree,
                     const std::function<float(int)>& widthOf);

}  // namespace lumicel::render
