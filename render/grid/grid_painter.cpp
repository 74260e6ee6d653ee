/*
 * Turns sheet positions into whole view pixels and manages what the painter keeps between
 * paintings. PaneContext's edges and rectangles all go through viewPosition, and so does the
 * choice of rows for a band, so the two agree on where a row lies. The painter creates its
 * conditional format cache on construction and destroys it at the end.
 */
#include "render/grid/grid_painter.h"

#include <algorithm>
#include <cmath>

namespace lumicel::render {
namespace {

constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

// Rounds edges rather than sizes, so cells that share a sheet position share a pixel edge, with no
// gap or overlap. Scroll and header are in unzoomed units: position 64, no scroll, zoom 1.25 and
// header 46 give 137.5, rounded to 138.
float viewPosition(double sheetPosition, double scroll, double zoom, double header) {
    return static_cast<float>(std::round((sheetPosition - scroll) * zoom + header * zoom));
}

}  // namespace

void fillFrame(juce::Graphics& g, juce::Rectangle<float> r, float t) {
    const float w = r.getWidth();
    const float h = r.getHeight();
    if (w <= 0 || h <= 0) return;
    // Keeps opposite sides from crossing: in a 10 x 4 rectangle a thickness of 3 becomes 2, and
    // the frame fills it whole.
    t = std::min({t, w * 0.5f, h * 0.5f});
    const float x = r.getX();
    const float y = r.getY();
    g.fillRect(juce::Rectangle<float>{x, y, w, t});
    g.fillRect(juce::Rectangle<float>{x, y + h - t, w, t});
    // The sides run between the top and bottom strips, so a translucent colour is not laid twice
    // at the corners.
    g.fillRect(juce::Rectangle<float>{x, y + t, t, h - 2 * t});
    g.fillRect(juce::Rectangle<float>{x + w - t, y + t, t, h - 2 * t});
}

// The header strip's width, 46, is added whether or not headers are painted.
float GridPainter::PaneContext::left(int column) const {
    return viewPosition(viewport->columns.start(column), scrollX, zoom, 46);
}

float GridPainter::PaneContext::right(int column) const {
    return viewPosition(viewport->columns.end(column), scrollX, zoom, 46);
}

float GridPainter::PaneContext::top(int row) const { return viewPosition(viewport->rows.start(row), scrollY, zoom, 21); }

float GridPainter::PaneContext::bottom(int row) const {
    return viewPosition(viewport->rows.end(row), scrollY, zoom, 21);
}

juce::Rectangle<float> GridPainter::PaneContext::cellRect(int row, int column) const {
    const float x = left(column);
    const float y = top(row);
    return {x, y, right(column) - x, bottom(row) - y};
}

// Takes corners in any order and clamps them to the sheet: columns 5 and 2 give 2 to 5, and row 0
// becomes row 1.
juce::Rectangle<float> GridPainter::PaneContext::rangeRect(int r1, int c1, int r2, int c2) const {
    const int firstColumn = std::max(1, std::min(c1, c2));
    const int lastColumn = std::min(std::max(c1, c2), kMaxColumn);
    const int firstRow = std::max(1, std::min(r1, r2));
    const int lastRow = std::min(std::max(r1, r2), kMaxRow);
    const float x = left(firstColumn);
    const float y = top(firstRow);
    return {x, y, right(lastColumn) - x, bottom(lastRow) - y};
}

juce::Rectangle<float> GridPainter::PaneContext::rangeRect(const model::CellRange& range) const {
    return rangeRect(range.row1, range.col1, range.row2, range.col2);
}

std::optional<model::CellRange> GridPainter::PaneContext::mergedRangeAt(int row, int column) const {
    return mergedIndex.firstContaining(row, column);
}

void GridPainter::narrowToBand(layout::GridViewport::Pane& pane, const layout::GridViewport& viewport,
                               const ViewBand& band) {
    const bool frozenRows =
        pane.kind == layout::GridViewport::PaneKind::FrozenRows || pane.kind == layout::GridViewport::PaneKind::FrozenCorner;
    const double scrollY = frozenRows ? 0 : viewport.scrollY;
    const double reach = bandReach(viewport.zoom);
    // Row edges only grow down the pane: the first row ending past the band's
    // top and the first starting past its bottom bound the rows that reach it.
    const auto firstRowWhere = [&](auto reaches) {
        int low = pane.firstRow;
        // One past the last row stands for "no such row", which leaves an empty pane when the band
        // misses it.
        int high = pane.lastRow + 1;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (reaches(middle)) high = middle;
            else low = middle + 1;
        }
        return low;
    };
    // With zoom 1, no scroll and rows of 20, a band from 100 to 200 has a reach of 28: row 3,
    // ending at 81, is the first past 72, and row 12, starting at 241, the first at or past 228,
    // so rows 3 to 11 remain.
    const int first = firstRowWhere(
        [&](int row) { return viewPosition(viewport.rows.end(row), scrollY, viewport.zoom, 21) > band.top - reach; });
    const int past = firstRowWhere(
        [&](int row) { return viewPosition(viewport.rows.start(row), scrollY, viewport.zoom, 21) >= band.bottom + reach; });
    pane.firstRow = first;
    pane.lastRow = past - 1;
}

// Style borders are keyed by the address of the style, so they must not outlive the image they
// were read for.
void GridPainter::startBandedImage() {
    earlierBandTexts.clear();
    bandStyleBorders.clear();
    bandStylesHaveBorders.reset();
}

// Keeps a pointer to the font cache, which must outlive the painter.
GridPainter::GridPainter(FontCache& fonts) : fonts(&fonts), textRenderer(fonts) {
    textCache.max_load_factor(1.0f);
    edit::makeCfCache(cfCache);
}

GridPainter::~GridPainter() { edit::destroyCfCache(cfCache); }

// For rules changed within the sheet being shown; paint clears the cache by itself just when it
// gets another sheet.
void GridPainter::clearCfCache() { edit::clearCfCache(cfCache); }

}  // namespace lumicel::render
