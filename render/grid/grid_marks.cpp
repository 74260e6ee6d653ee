/*
 * Draws the marks that lie over a pane's cells: the selection's tint and frames, the fill handle,
 * comment corners and filter buttons. paintPane calls these methods once the cells and texts are
 * down: selection first, then comments, filter buttons and the active cell, so that the active
 * frame ends on top. All of them take their geometry from the same PaneContext as the cells, and
 * paintPane has already clipped to the pane. The comment and filter methods also count what they
 * draw in the stats.
 */
#include "render/grid/grid_painter.h"

#include "edit/cell_comment.h"
#include "edit/column_filter.h"
#include "model/cell_address.h"
#include "render/grid/grid_selection.h"
#include "render/juce_named_colours.h"

#include <algorithm>
#include <cmath>

namespace lumicel::render {
namespace {

// The accent is opaque; the selection fill has alpha 0x59, about 35 %, so cells show through it
// and overlapping ranges look darker.
constexpr juce::uint32 kAccent = 0xff217346;
constexpr juce::uint32 kSelectionFill = 0x599bc2e6;

// Bounds for ranges that run past the pane. Cutting a range 4 pixels outside the pane puts the
// frame of the cut side, when no thicker than that, beyond the clip, so a range that continues off
// screen shows no false edge.
juce::Rectangle<float> grownBy4(juce::Rectangle<float> r) {
    return {r.getX() - 4, r.getY() - 4, std::max(0.0f, r.getWidth() + 8), std::max(0.0f, r.getHeight() + 8)};
}

// Normalizing first makes a range dragged upwards, such as C3:A1, equal to A1:C3.
bool sameRange(const model::CellRange& a, const model::CellRange& b) {
    return a.normalized() == b.normalized();
}

}  // namespace

void GridPainter::paintSelection(juce::Graphics& g, const PaneContext& context, const GridSelection& selection) {
    const model::CellRange active = context.viewport->mergedRangeAt(selection.activeRow, selection.activeColumn);
    const juce::Rectangle<float> activeRect = context.rangeRect(active);
    const juce::Rectangle<float> around = grownBy4(context.rect);
    const std::vector<model::CellRange> ranges = selectionRanges(selection);
    const float z = static_cast<float>(context.zoom);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const juce::Rectangle<float> v = context.rangeRect(ranges[i]).getIntersection(around);
        if (v.getWidth() <= 0 || v.getHeight() <= 0) continue;
        g.setColour(juce::Colour(kSelectionFill));
        // Earlier ranges get the tint without a frame; the last one, which is the current range,
        // goes on to the steps below.
        if (i + 1 < ranges.size()) {
            g.fillRect(v);
            continue;
        }
        // A current range that is just the active cell, or its merged area, gets neither tint nor
        // frame here: paintActiveCell frames it.
        if (sameRange(ranges[i], active)) continue;
        // The active cell is cut out of the tint, so within the current range it keeps its own
        // colours.
        for (const auto& strip : subtractRect(v, activeRect)) g.fillRect(strip);
        g.setColour(juce::Colour(kAccent));
        // A whole-pixel thickness of at least 1: zoom 0.4 gives 1, zoom 1.6 gives 2.
        fillFrame(g, v, std::max(1.0f, std::round(z)));
    }
}

void GridPainter::paintActiveCell(juce::Graphics& g, const PaneContext& context, const GridSelection& selection,
                                  bool fillHandle) {
    const float z = static_cast<float>(context.zoom);
    // The handle comes before the early return below, so it still shows where the range's corner
    // is in this pane and the active cell is not.
    if (fillHandle) {
        const juce::Rectangle<float> last = context.rangeRect(selectionRanges(selection).back());
        // Sits across the corner of the current range: at zoom 1 it starts 5 pixels before the
        // corner and ends 3 past it, 8 in all.
        const juce::Rectangle<float> handle{last.getRight() - 5 * z, last.getBottom() - 5 * z, 8 * z, 8 * z};
        if (handle.intersects(context.rect)) {
            g.setColour(juce::Colour(kAccent));
            g.fillRect(handle);
            g.setColour(juce::Colours::white);
            fillFrame(g, handle, std::max(1.0f, z));
        }
    }
    const model::CellRange active = context.viewport->mergedRangeAt(selection.activeRow, selection.activeColumn);
    const juce::Rectangle<float> a = context.rangeRect(active);
    const juce::Rectangle<float> around = grownBy4(context.rect);
    if (a.getWidth() <= 0 || a.getHeight() <= 0 || !a.intersects(around)) return;
    g.setColour(juce::Colour(kAccent));
    fillFrame(g, a.getIntersection(around), std::max(1.0f, std::round(2 * z)));
}

void GridPainter::paintCommentMarks(juce::Graphics& g, const PaneContext& context, GridPaintStats& stats) {
    const core::Json& comments = context.sheet->comments;
    if (!comments.isObject() || comments.size() == 0) return;
    const auto& pane = *context.pane;
    const auto& viewport = *context.viewport;
    // Walks the sheet's comments rather than the pane's cells; null entries and keys that are no
    // cell address are passed over.
    for (const auto& [key, comment] : comments.asObject()) {
        if (comment.isNull()) continue;
        const auto address = model::parseCellAddress(key);
        if (!address) continue;
        if (address->row < pane.firstRow || address->row > pane.lastRow || address->col < pane.firstColumn ||
            address->col > pane.lastColumn)
            continue;
        // A hidden row or column has size 0, and its cell gets no mark.
        if (!(viewport.rows.size(address->row) > 0) || !(viewport.columns.size(address->col) > 0)) continue;
        const juce::Rectangle<float> cell = context.cellRect(address->row, address->col);
        juce::Colour colour(0xffc00000);
        float size = 6;
        // A thread gets a larger corner than a plain comment, 8 against 6 at zoom 1, grey once
        // resolved and purple until then.
        if (edit::isThreadComment(comment)) {
            colour = juce::Colour(edit::commentFromJson(comment).resolved ? 0xffa0a0a0 : 0xff7719aa);
            size = 8;
        }
        g.setColour(colour);
        g.fillPath(cornerTrianglePath(cell.getX(), cell.getY(), cell.getWidth(), size * static_cast<float>(context.zoom)));
        ++stats.commentMarksDrawn;
    }
}

void GridPainter::paintFilterButtons(juce::Graphics& g, const PaneContext& context, GridPaintStats& stats) {
    if (!context.sheet->autofilter.isObject()) return;
    core::Json filter = context.sheet->autofilter;
    const auto range = edit::autoFilterRange(filter);
    if (!range) return;
    const auto& pane = *context.pane;
    const auto& viewport = *context.viewport;
    const model::CellRange r = range->normalized();
    const int headerRow = r.row1;
    if (headerRow < pane.firstRow || headerRow > pane.lastRow || !(viewport.rows.size(headerRow) > 0)) return;
    const auto filters = edit::columnFilters(filter);
    // The filter range and the pane's columns are intersected: a filter over B:H in a pane showing
    // D:F visits D, E and F.
    for (int c = std::max(r.col1, pane.firstColumn); c <= std::min(r.col2, pane.lastColumn); ++c) {
        if (!(viewport.columns.size(c) > 0)) continue;
        // A header within a merged area has its button placed by the whole area, not by the single
        // cell.
        const juce::Rectangle<float> cell = context.rangeRect(viewport.mergedRangeAt(headerRow, c));
        if (cell.getWidth() <= 0 || cell.getHeight() <= 0) continue;
        const juce::Rectangle<float> button = filterButtonRect(cell);
        // Filters are keyed by the offset from the range's first column: for C1:F9, column E is 5
        // - 3 = 2.
        const bool active = filters.count(c - r.col1) > 0;
        g.setColour(active ? juce::Colour(kAccent) : juce::Colours::white);
        g.fillRect(button);
        g.setColour(juce::Colour(active ? kAccent : 0xffa19f9d));
        fillFrame(g, button, 1);
        const float cx = button.getX() + 7;
        const float cy = button.getY() + 7;
        juce::Path arrow;
        // A triangle pointing down, 6 wide and 3.5 high, in pixels that do not follow the zoom.
        arrow.addTriangle(cx - 3, cy - 1.5f, cx + 3, cy - 1.5f, cx, cy + 2);
        g.setColour(active ? juce::Colours::white : juce::Colour(0xff605e5c));
        g.fillPath(arrow);
        ++stats.filterButtonsDrawn;
    }
}

}  // namespace lumicel::render
