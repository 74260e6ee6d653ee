/*
 * Paints the column and row header strips and the corner where they meet. The backgrounds go down
 * first, then the header cells of the panes under a clip, and last the dividing lines and the
 * corner, which cover what was painted there before. A position is the sheet coordinate less the
 * scroll offset, times the zoom, plus the zoomed strip size; a frozen axis takes no scroll offset.
 * The selection decides each header's state, and the cells drawn are counted in `stats`.
 */
#include "render/grid/grid_painter.h"

#include "model/cell_address.h"
#include "render/grid/grid_selection.h"
#include "render/juce_named_colours.h"

#include <cmath>
#include <set>

namespace lumicel::render {
namespace {

using Pane = layout::GridViewport::Pane;
using PaneKind = layout::GridViewport::PaneKind;

constexpr juce::uint32 kHeaderBackground = 0xfff8f9fa;
constexpr juce::uint32 kHeaderLine = 0xffd9d9d9;
// Fills a selected header, and colours the text and bar of a highlighted one.
constexpr juce::uint32 kAccent = 0xff217346;
constexpr juce::uint32 kHighlighted = 0xffe6f2ec;
constexpr juce::uint32 kNormalText = 0xff323130;
constexpr juce::uint32 kCornerTriangle = 0xffa19f9d;

// Goes with textColour: white on the accent when selected, the accent on a pale tint when
// highlighted. Change the two together or the text may become unreadable.
juce::Colour cellColour(HeaderState state) {
    if (state == HeaderState::Selected) return juce::Colour(kAccent);
    return juce::Colour(state == HeaderState::Highlighted ? kHighlighted : kHeaderBackground);
}

juce::Colour textColour(HeaderState state) {
    if (state == HeaderState::Selected) return juce::Colours::white;
    return juce::Colour(state == HeaderState::Highlighted ? kAccent : kNormalText);
}

// The separator lies inside the cell's rectangle, so it has to follow the fill. The bar comes
// after both and runs across the separator.
void drawHeaderCell(juce::Graphics& g, const juce::Font& font, juce::Rectangle<float> cell, HeaderState state,
                    juce::Rectangle<float> separator, juce::Rectangle<float> bar, const juce::String& text) {
    g.setColour(cellColour(state));
    g.fillRect(cell);
    g.setColour(juce::Colour(kHeaderLine));
    g.fillRect(separator);
    if (state == HeaderState::Highlighted) {
        g.setColour(juce::Colour(kAccent));
        g.fillRect(bar);
    }
    // Laid out as Graphics::drawText does, but drawn even when the cell lies
    // outside the clip: the number of a low row reaches into its neighbours,
    // and an image painted in bands clips next to it. No glyph reaches
    // further from its cell than the font's height.
    if (!g.clipRegionIntersects(cell.expanded(font.getHeight()).getSmallestIntegerContainer())) return;
    g.setColour(textColour(state));
    juce::GlyphArrangement glyphs;
    // The line is cut to the cell's width without an ellipsis. It is laid out at the origin, and
    // justifyGlyphs then moves it to the middle of the cell.
    glyphs.addCurtailedLineOfText(font, text, 0.0f, 0.0f, cell.getWidth(), false);
    glyphs.justifyGlyphs(0, glyphs.getNumGlyphs(), cell.getX(), cell.getY(), cell.getWidth(), cell.getHeight(),
                         juce::Justification::centred);
    glyphs.draw(g);
}

}  // namespace

// A null `selection` leaves the headers in the normal state.
void GridPainter::paintHeaders(juce::Graphics& g, const layout::GridViewport& viewport, const std::vector<Pane>& panes,
                               const GridSelection* selection, GridPaintStats& stats) {
    const double z = viewport.zoom;
    // Whole pixels keep the strip edges sharp. At zoom 0.5 the strips are 23 wide and, from 10.5,
    // 11 high.
    const float hw = static_cast<float>(std::round(46 * z));
    const float hh = static_cast<float>(std::round(21 * z));
    const float w = static_cast<float>(viewport.viewportWidth);
    const float h = static_cast<float>(viewport.viewportHeight);
    const juce::Font font = fonts->getFont("Segoe UI", false, false, 11 * 0.75 * z);

    g.setColour(juce::Colour(kHeaderBackground));
    g.fillRect(juce::Rectangle<float>{0, 0, w, hh});
    // A view lower than the column strip would otherwise give a negative height.
    g.fillRect(juce::Rectangle<float>{0, hh, hw, std::max(0.0f, h - hh)});
    g.setFont(font);

    // Panes above one another share their x, and panes side by side their y. These sets let the
    // first such pane draw the headers, so that none is drawn or counted twice. The values are
    // compared exactly.
    std::set<double> columnPanes;
    std::set<double> rowPanes;
    for (const Pane& pane : panes) {
        const bool frozenColumns = pane.kind == PaneKind::FrozenColumns || pane.kind == PaneKind::FrozenCorner;
        const bool frozenRows = pane.kind == PaneKind::FrozenRows || pane.kind == PaneKind::FrozenCorner;
        // Frozen columns ignore only the horizontal scroll and frozen rows only the vertical one;
        // the corner ignores both.
        const double scrollX = frozenColumns ? 0 : viewport.scrollX;
        const double scrollY = frozenRows ? 0 : viewport.scrollY;

        if (columnPanes.insert(pane.x).second) {
            g.saveState();
            // Rounded outwards so that a pane edge within a pixel keeps that pixel. The clip stops
            // a partly scrolled column from painting over the headers of a neighbouring pane.
            const int x0 = static_cast<int>(std::floor(pane.x));
            const int x1 = static_cast<int>(std::ceil(pane.x + pane.width));
            g.reduceClipRegion(x0, 0, x1 - x0, static_cast<int>(hh));
            for (int c = pane.firstColumn; c <= pane.lastColumn; ++c) {
                // Written this way round, the test skips NaN as well as zero and negative sizes.
                if (!(viewport.columns.size(c) > 0)) continue;
                // Each edge is rounded by itself, not as left plus width, so one column's right is
                // the next one's left and no gap opens. Unscrolled at zoom 0.5, a column from 64
                // to 128 runs from 55 to 87.
                const float left = static_cast<float>(std::round((viewport.columns.start(c) - scrollX) * z + 46 * z));
                const float right = static_cast<float>(std::round((viewport.columns.end(c) - scrollX) * z + 46 * z));
                // At a small zoom both edges can round to the same pixel; such a column is neither
                // drawn nor counted.
                if (!(right - left > 0)) continue;
                const HeaderState state = selection ? columnHeaderState(*selection, c) : HeaderState::Normal;
                // The cell stops one pixel above the strip's end, where the dividing line goes,
                // and the two-pixel bar sits right above that line.
                drawHeaderCell(g, font, {left, 0, right - left, hh - 1}, state, {right - 1, 0, 1, hh - 1},
                               {left, hh - 3, right - left, 2}, juce::String(model::columnLetters(c)));
                ++stats.columnHeadersDrawn;
            }
            // A clip can only be narrowed, so the next strip needs the old one back.
            g.restoreState();
        }
        if (rowPanes.insert(pane.y).second) {
            g.saveState();
            const int y0 = static_cast<int>(std::floor(pane.y));
            const int y1 = static_cast<int>(std::ceil(pane.y + pane.height));
            g.reduceClipRegion(0, y0, static_cast<int>(hw), y1 - y0);
            for (int r = pane.firstRow; r <= pane.lastRow; ++r) {
                if (!(viewport.rows.size(r) > 0)) continue;
                const float top = static_cast<float>(std::round((viewport.rows.start(r) - scrollY) * z + 21 * z));
                const float bottom = static_cast<float>(std::round((viewport.rows.end(r) - scrollY) * z + 21 * z));
                if (!(bottom - top > 0)) continue;
                const HeaderState state = selection ? rowHeaderState(*selection, r) : HeaderState::Normal;
                // As for columns, turned by 90 degrees: the last pixel column is left to the
                // dividing line. The row index itself is the label.
                drawHeaderCell(g, font, {0, top, hw - 1, bottom - top}, state, {0, bottom - 1, hw - 1, 1},
                               {hw - 3, top, 2, bottom - top}, juce::String(r));
                ++stats.rowHeadersDrawn;
            }
            g.restoreState();
        }
    }

    // Drawn once the pane clips are gone, since these lines run along the whole strips.
    g.setColour(juce::Colour(kHeaderLine));
    g.fillRect(juce::Rectangle<float>{hw, hh - 1, std::max(0.0f, w - hw), 1});
    g.fillRect(juce::Rectangle<float>{hw - 1, hh, 1, std::max(0.0f, h - hh)});
    g.setColour(juce::Colour(kHeaderBackground));
    g.fillRect(juce::Rectangle<float>{0, 0, hw, hh});
    g.setColour(juce::Colour(kHeaderLine));
    g.fillRect(juce::Rectangle<float>{hw - 1, 0, 1, hh});
    g.fillRect(juce::Rectangle<float>{0, hh - 1, hw, 1});
    juce::Path triangle;
    // The legs are 10 pixels at any zoom; only the corner they hang from moves. At zoom 1 the
    // points are 33, 18 then 43, 18 and 43, 8.
    triangle.addTriangle(hw - 13, hh - 3, hw - 3, hh - 3, hw - 3, hh - 13);
    g.setColour(juce::Colour(kCornerTriangle));
    g.fillPath(triangle);
}

}  // namespace lumicel::render
