/*
 * Draws cell borders as pixel-aligned filled bands, for a whole grid or for a single cell. Both
 * routes end in drawBorderBand, which turns a style and scale into a pixel width, centres the band
 * on its edge and hands it to fillDashedBand. drawBorderGrid first settles which of two
 * neighbouring cells' sides wins on a shared edge, while drawCellBorders draws the four sides as
 * given.
 */
#include "render/grid_borders.h"

#include <algorithm>
#include <cmath>

namespace lumicel::render {
namespace {

enum class Axis { Horizontal, Vertical };

// A horizontal band runs along x at row `across`; a vertical one swaps the axes.
void drawBorderBand(juce::Graphics& g, Axis axis, int from, int to, int at, const BorderLine& line, float scale) {
    if (line.style == BorderStyle::None || from > to) return;
    const int w = borderPixelWidth(line.style, scale);
    // The band is shifted back by half its width, rounded up, and lengthened by w so that bands
    // meeting at a corner fill it. From 10 to 20 with w = 3, o is 2 and the band covers pixels 8
    // to 20.
    const int o = (w + 1) / 2;
    const bool horizontal = axis == Axis::Horizontal;
    g.setColour(line.colour);
    if (line.style != BorderStyle::Double) {
        fillDashedBand(g, horizontal, from - o, (to - from) + w, at - o, w, borderDashPattern(line.style), w);
        return;
    }
    // Two thin lines lie at the outer sides of the band with the gap between them: 1 px each up to
    // a width of 5, then a third of it, so 9 gives 3, 3 and 3.
    const int t = w <= 5 ? 1 : w / 3;
    fillDashedBand(g, horizontal, from - o, (to - from) + w, at - o, t, {}, 1);
    fillDashedBand(g, horizontal, from - o, (to - from) + w, at - o + w - t, t, {}, 1);
}

}  // namespace

std::int32_t borderPixelWidth(BorderStyle style, float scale) {
    if (style == BorderStyle::None) return 0;
    // A zero, negative or NaN scale counts as 1.
    const float s = scale > 0 ? scale : 1.0f;
    const long width = std::lroundf(s * static_cast<float>(borderBaseWidth(style)));
    // A visible border keeps at least one pixel, however small the scale makes it.
    return width > 0 ? static_cast<std::int32_t>(width) : 1;
}

// Lengths are multiples of the unit given to fillDashedBand; drawBorderBand passes the line's
// width, so dashes grow with it. An empty pattern stands for an undashed line.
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

// xs and ys hold the edges of the columns and rows, one more than there are cells. bordersAt is
// called once per cell, row by row.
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
        for (std::size_t j = 0; j < nc; ++j) row[j] = bordersAt(static_cast<int>(i), static_cast<int>(j));
        for (std::size_t j = 0; j < nc; ++j) {
            // The top row has no neighbour above, so its own side stands.
            const BorderLine side = i == 0 ? row[j].top : strongerBorder(above[j].bottom, row[j].top);
            drawHorizontalBorder(g, xs[j], xs[j + 1], ys[i], side, scale);
        }
        // Each row takes nc + 1 slots, one per vertical edge; the two outer edges have a single
        // cell to ask.
        BorderLine* edges = &verticals[i * (nc + 1)];
        edges[0] = row[0].left;
        for (std::size_t k = 1; k < nc; ++k) edges[k] = strongerBorder(row[k - 1].right, row[k].left);
        edges[nc] = row[nc - 1].right;
        // This row becomes the one above the next, and the old buffer is reused for the next row's
        // sides.
        std::swap(above, row);
    }
    // After the last swap, above holds the bottom row, whose lower sides have no rival.
    for (std::size_t j = 0; j < nc; ++j) drawHorizontalBorder(g, xs[j], xs[j + 1], ys[nr], above[j].bottom, scale);
    for (std::size_t k = 0; k <= nc; ++k)
        for (std::size_t i = 0; i < nr; ++i)
            drawVerticalBorder(g, ys[i], ys[i + 1], xs[k], verticals[i * (nc + 1) + k], scale);
}

// Right and bottom sides lie on x + w and y + h, the same edges an adjoining cell uses for its
// left and top. Vertical sides come last and cover the corners.
void drawCellBorders(juce::Graphics& g, int x, int y, int w, int h, const CellBorders& borders, float scale) {
    drawHorizontalBorder(g, x, x + w, y, borders.top, scale);
    drawHorizontalBorder(g, x, x + w, y + h, borders.bottom, scale);
    drawVerticalBorder(g, y, y + h, x, borders.left, scale);
    drawVerticalBorder(g, y, y + h, x + w, borders.right, scale);
}

}  // namespace lumicel::render
