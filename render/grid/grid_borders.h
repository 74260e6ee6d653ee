#pragma once

// Grid border lines as whole-pixel rectangles: widths by zoom, dash
// patterns, double lines, and a pane's grid where each shared edge is drawn
// once with the stronger side.

#include "model/cell_range.h"
#include "render/grid/grid_cell_style.h"

#include "render/juce_graphics_lean.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace lumicel::render {

// How far lines drawn along the edges of an area reach out of it, in whole pixels.
struct EdgeLines {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    bool operator==(const EdgeLines&) const = default;
};

std::int32_t borderPixelWidth(BorderStyle style, float scale);
// A band of `width` pixels drawn at an edge covers (width + 1) / 2 of them
// before the edge and the rest after it.
inline int bandReachBefore(int width) { return (width + 1) / 2; }
inline int bandReachAfter(int width) { return width - bandReachBefore(width); }
// A merged area's sides are stored on the cells along its edges: of a cell
// in the area, only the sides that lie on the area's edges are drawn.
CellBorders areaEdgeSides(CellBorders sides, const model::CellRange& area, int row, int column);
// On, off, ... lengths in line widths; empty for a solid line.
std::vector<std::int32_t> borderDashPattern(BorderStyle style);

// Hands each whole-pixel piece of a band, dashed by the pattern, to fill(juce::Rectangle<int>).
template <typename Fill>
void forEachDashPiece(bool horizontal, int start, int length, int across, int thickness,
                      const std::vector<std::int32_t>& pattern, int unit, const Fill& fill) {
    if (length < 1 || thickness < 1) return;
    const auto piece = [&](int pos, int size) {
        fill(horizontal ? juce::Rectangle<int>(start + pos, across, size, thickness)
                        : juce::Rectangle<int>(across, start + pos, thickness, size));
    };
    if (pattern.empty()) {
        piece(0, length);
        return;
    }
    // 64 bits: a huge unit must not wrap the position around.
    std::int64_t pos = 0;
    for (std::size_t i = 0; pos < length; ++i) {
        std::int64_t seg = std::int64_t{pattern[i % pattern.size()]} * unit;
        const bool on = i % 2 == 0;
        if (seg <= 1) {
            seg = 1;
            if (on) piece(static_cast<int>(pos), 1);
        } else if (on) {
            piece(static_cast<int>(pos), static_cast<int>(std::min<std::int64_t>(seg, length - pos)));
        }
        pos += seg;
    }
}

void fillDashedBand(juce::Graphics& g, bool horizontal, int start, int length, int across, int thickness,
                    const std::vector<std::int32_t>& pattern, int unit);
void drawHorizontalBorder(juce::Graphics& g, int x1, int x2, int y, const BorderLine& line, float scale);
void drawVerticalBorder(juce::Graphics& g, int y1, int y2, int x, const BorderLine& line, float scale);

// Column and row edges of consecutive cells (one more edge than cells).
void drawBorderGrid(juce::Graphics& g, const std::vector<int>& xs, const std::vector<int>& ys,
                    const std::function<CellBorders(int rowIndex, int columnIndex)>& bordersAt, float scale);
void drawCellBorders(juce::Graphics& g, int x, int y, int w, int h, const CellBorders& borders, float scale);

}  // namespace lumicel::render
