#pragma once

// Selection helpers shared by the grid's headers and selection painting.

#include "model/sheet.h"
#include "render/grid/grid_painter.h"

#include "render/juce_graphics_lean.h"

#include <cstdint>
#include <vector>

namespace lumicel::render {

enum class HeaderState : std::int32_t { Normal = 0, Highlighted = 1, Selected = 2 };

GridSelection selectionFromSheet(const model::Sheet& sheet);
// The ranges, or the active cell alone when there are none.
std::vector<model::CellRange> selectionRanges(const GridSelection& selection);
HeaderState columnHeaderState(const GridSelection& selection, int column);
HeaderState rowHeaderState(const GridSelection& selection, int row);
// The parts of a outside b: above, below, left and right of the overlap.
std::vector<juce::Rectangle<float>> subtractRect(juce::Rectangle<float> a, juce::Rectangle<float> b);
// 14 x 14 at any zoom, 15 px in from the cell's right edge, centred vertically.
juce::Rectangle<float> filterButtonRect(juce::Rectangle<float> cell);
juce::Path cornerTrianglePath(float x, float y, float width, float size);

}  // namespace lumicel::render
