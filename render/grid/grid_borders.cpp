/*
 * Draws cell borders as whole-pixel bands placed around an edge coordinate.
 * GridPainter::paintBorders turns a pane's visible rows and columns into edge lists and a lookup
 * of cell sides, and drawBorderGrid settles each shared edge and draws it once. All lines end in
 * drawBorderBand, which takes width and dash pattern from the border style and fills the pieces.
 * Horizontal lines go first and vertical ones over them, so the order of the passes decides the
 * colour at crossings.
 */
#include "render/grid/grid_borders.h"

#include "render/grid/grid_painter.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace lumicel::render {
namespace {

enum class Axis { Horizontal, Vertical };

// A horizontal band runs along x at row `across`; a vertical one swaps the axes.
void drawBorderBand(juce::Graphics& g, Axis axis, int from, int to, int at, const BorderLine& line, float scale) {
    if (line.style == BorderStyle::None || from > to) return;
    const int w = borderPixelWidth(line.style, scale);
    // The band starts o pixels before the edge and is w longer than the edge, so that lines
    // meeting at a corner overlap there. With w = 3 at edge 20, o is 2 and pixels 18 to 20 are
    // covered.
    const int o = bandReachBefore(w);
    const bool horizontal = axis == Axis::Horizontal;
    g.setColour(line.colour);
    if (line.style != BorderStyle::Double) {
        // The dash unit is the line width, so dashes grow with the zoom: {3, 2} at width 2 means 6
        // pixels on and 4 off.
        fillDashedBand(g, horizontal, from - o, (to - from) + w, at - o, w, borderDashPattern(line.style), w);
        return;
    }
    // Two solid strokes lie at the outer sides of the band. Width 3 gives strokes of 1 with a gap
    // of 1, width 6 strokes of 2 with a gap of 2; up to width 5 the strokes stay at 1 so the gap
    // takes the rest.
    const int t = w <= 5 ? 1 : w / 3;
    fillDashedBand(g, horizontal, from - o, (to - from) + w, at - o, t, {}, 1);
    fillDashedBand(g, horizontal, from - o, (to - from) + w, at - o + w - t, t, {}, 1);
}

using StyleBorders = std::unordered_map<const core::Json*, CellBorders>;

// Fills the map with the borders of the whole style table and tells whether one of them has a
// line. It does not stop at the first hit, since the map serves the later lookups. Keys are the
// addresses of the styles, so the table must not move them while the map is in use.
bool anyStyleHasBorders(const model::StyleTable& styles, StyleBorders& map) {
    bool present = false;
    for (std::size_t id = 0; id < styles.size(); ++id) {
        const core::Json& style = styles.style(id);
        const CellBorders borders = readCellBorders(style);
        present = present || !borders.isEmpty();
        map.emplace(&style, borders);
    }
    return present;
}

}  // namespace

std::int32_t borderPixelWidth(BorderStyle style, float scale) {
    if (style == BorderStyle::None) return 0;
    // A zero, negative or NaN scale counts as 1.
    const float s = scale > 0 ? scale : 1.0f;
    const long width = std::lroundf(s * static_cast<float>(borderBaseWidth(style)));
    // A line never vanishes when zoomed out: thin at 0.4 rounds to 0 and is raised to 1.
    return width > 0 ? static_cast<std::int32_t>(width) : 1;
}

// Clears the sides inside the area. In an area of rows 2 to 3 and columns 1 to 2, cell (2, 1)
// keeps its top and left.
CellBorders areaEdgeSides(CellBorders sides, const model::CellRange& area, int row, int column) {
    if (row != area.row1) sides.top = {};
    if (row != area.row2) sides.bottom = {};
    if (column != area.col1) sides.left = {};
    if (column != area.col2) sides.right = {};
    return sides;
}

std::vector<std::int32_t> borderDashPattern(BorderStyle style) {
    switch (style) {
        case BorderStyle::Dashed:
        case BorderStyle::MediumDashed: return {3, 2};
        case BorderStyle::Dotted: return {1, 1};
        case BorderStyle::DashDot:
        case BorderStyle::MediumDashDot:
        case BorderStyle::SlantDashDot: return {3, 1, 1, 1};
        case BorderStyle::DashDotDot:
        case BorderStyle::MediumDashDotDot: return {3, 1, 1, 1, 1, 1};
        // Double lands here too, as its two strokes are solid and are laid out by drawBorderBand.
        default: return {};
    }
}

void fillDashedBand(juce::Graphics& g, bool horizontal, int start, int length, int across, int thickness,
                    const std::vector<std::int32_t>& pattern, int unit) {
    forEachDashPiece(horizontal, start, length, across, thickness, pattern, unit,
                     [&](juce::Rectangle<int> piece) { g.fillRect(piece); });
}

void drawHorizontalBorder(juce::Graphics& g, int x1, int x2, int y, const BorderLine& line, float scale) {
    drawBorderBand(g, Axis::Horizontal, x1, x2, y, line, scale);
}

void drawVerticalBorder(juce::Graphics& g, int y1, int y2, int x, const BorderLine& line, float scale) {
    drawBorderBand(g, Axis::Vertical, y1, y2, x, line, scale);
}

void drawBorderGrid(juce::Graphics& g, const std::vector<int>& xs, const std::vector<int>& ys,
                    const std::function<CellBorders(int rowIndex, int columnIndex)>& bordersAt, float scale) {
    if (xs.size() < 2 || ys.size() < 2 || !bordersAt) return;
    const std::size_t nc = xs.size() - 1;
    const std::size_t nr = ys.size() - 1;
    // Horizontal edges need two rows of sides at a time; the vertical ones,
    // drawn over them afterwards, are kept resolved (one line per edge).
    std::vector<BorderLine> verticals(nr * (nc + 1));
    std::vector<CellBorders> above(nc);
    std::vector<CellBorders> row(nc);
    for (std::size_t i = 0; i < nr; ++i) {
        // The whole row is fetched before drawing, so bordersAt is called once per cell, and the
        // sides can be compared with both neighbours.
        for (std::size_t j = 0; j < nc; ++j) row[j] = bordersAt(static_cast<int>(i), static_cast<int>(j));
        for (std::size_t j = 0; j < nc; ++j) {
            // The first row has no cell above to compete with. Elsewhere the upper cell goes
            // first, because strongerBorder returns its first argument on a tie; the left cell
            // wins in the same way below.
            const BorderLine side = i == 0 ? row[j].top : strongerBorder(above[j].bottom, row[j].top);
            drawHorizontalBorder(g, xs[j], xs[j + 1], ys[i], side, scale);
        }
        // Row i owns nc + 1 consecutive entries, one per vertical edge including both outer ones;
        // the drawing loop at the end uses the same index.
        BorderLine* edges = &verticals[i * (nc + 1)];
        edges[0] = row[0].left;
        for (std::size_t k = 1; k < nc; ++k) edges[k] = strongerBorder(row[k - 1].right, row[k].left);
        edges[nc] = row[nc - 1].right;
        // Swapping reuses both buffers: the old sides left in row are overwritten in the next
        // round.
        std::swap(above, row);
    }
    // After the last swap, above holds the bottom row, whose lower edge has no cell beneath it.
    for (std::size_t j = 0; j < nc; ++j) drawHorizontalBorder(g, xs[j], xs[j + 1], ys[nr], above[j].bottom, scale);
    for (std::size_t k = 0; k <= nc; ++k)
        for (std::size_t i = 0; i < nr; ++i)
            drawVerticalBorder(g, ys[i], ys[i + 1], xs[k], verticals[i * (nc + 1) + k], scale);
}

void drawCellBorders(juce::Graphics& g, int x, int y, int w, int h, const CellBorders& borders, float scale) {
    drawHorizontalBorder(g, x, x + w, y, borders.top, scale);
    drawHorizontalBorder(g, x, x + w, y + h, borders.bottom, scale);
    drawVerticalBorder(g, y, y + h, x, borders.left, scale);
    drawVerticalBorder(g, y, y + h, x + w, borders.right, scale);
}

void GridPainter::paintBorders(juce::Graphics& g, const PaneContext& context) {
    if (context.visibleRows.empty() || context.visibleColumns.empty()) return;
    const model::Sheet& sheet = *context.sheet;
    StyleBorders paneBorders;
    const bool banded = context.options->band.has_value();
    // Without bands the map lives for this call; with them it is the painter's own, so it outlasts
    // the call together with the flag saying whether it holds any border.
    StyleBorders& bordersOfStyle = banded ? bandStyleBorders : paneBorders;
    // The bands of one image read the styles' borders once between them.
    bool anyBorders = false;
    if (banded && bandStylesHaveBorders) {
        anyBorders = *bandStylesHaveBorders;
    } else {
        anyBorders = anyStyleHasBorders(sheet.styles, bordersOfStyle);
        if (banded) bandStylesHaveBorders = anyBorders;
    }
    if (!anyBorders) return;
    const auto bordersOf = [&](const core::Json& style) {
        auto found = bordersOfStyle.find(&style);
        // A style that is not in the map yet is read on first use and kept.
        if (found == bordersOfStyle.end()) found = bordersOfStyle.emplace(&style, readCellBorders(style)).first;
        return found->second;
    };
    // One edge more than columns: the left of the first, then the right of each. Neighbours share
    // an entry, so their lines land on the same pixels.
    std::vector<int> xs{static_cast<int>(context.left(context.visibleColumns.front()))};
    for (int c : context.visibleColumns) xs.push_back(static_cast<int>(context.right(c)));
    std::vector<int> ys{static_cast<int>(context.top(context.visibleRows.front()))};
    for (int r : context.visibleRows) ys.push_back(static_cast<int>(context.bottom(r)));
    const auto bordersAt = [&](int i, int j) -> CellBorders {
        const int r = context.visibleRows[static_cast<std::size_t>(i)];
        const int c = context.visibleColumns[static_cast<std::size_t>(j)];
        // Merged areas are handled before the test for a stored cell, so a position in an area
        // takes its sides from styleAt even where findCell finds nothing.
        if (const auto range = context.mergedRanges.empty() ? std::nullopt : context.mergedRangeAt(r, c)) {
            return areaEdgeSides(bordersOf(sheet.styleAt(r, c)), *range, r, c);
        }
        if (!sheet.findCell(r, c)) return {};
        return bordersOf(sheet.styleAt(r, c));
    };
    drawBorderGrid(g, xs, ys, bordersAt, static_cast<float>(context.zoom));
}

}  // namespace lumicel::render
