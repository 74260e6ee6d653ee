/*
 * Answers what the grid needs to paint a selection: which cells are selected, how each header
 * looks, and the small shapes drawn on cells. selectionFromSheet parses the sheet's stored address
 * texts into a GridSelection. The header queries read it back through selectionRanges, so a
 * selection without ranges still marks the active cell's row and column. The rectangle and
 * triangle helpers are pure geometry and keep no state.
 */
#include "render/grid/grid_selection.h"

#include "model/cell_address.h"

#include <algorithm>

namespace lumicel::render {
namespace {


// A range across the other axis from its first to its last index selects the header outright.
HeaderState headerState(const GridSelection& selection, int index, bool column) {
    HeaderState state = HeaderState::Normal;
    for (const auto& range : selectionRanges(selection)) {
        const model::CellRange r = range.normalized();
        const int first = column ? r.col1 : r.row1;
        const int last = column ? r.col2 : r.row2;
        if (index < first || index > last) continue;
        const int acrossFirst = column ? r.row1 : r.col1;
        const int acrossLast = column ? r.row2 : r.col2;
        // Indexes count from 1, so a full range runs from 1 to the maximum. Full cover returns at
        // once, while a partial hit keeps looking, because a later range may still select the
        // whole header.
        if (acrossFirst <= 1 && acrossLast > (column ? model::kMaxRows : model::kMaxColumns) - 1) return HeaderState::Selected;
        state = HeaderState::Highlighted;
    }
    return state;
}

}  // namespace

GridSelection selectionFromSheet(const model::Sheet& sheet) {
    GridSelection selection;
    if (const auto active = model::parseCellAddress(sheet.activeCell)) {
        selection.activeRow = active->row;
        selection.activeColumn = active->col;
    }
    // Text that does not parse is dropped; if nothing is left, selectionRanges falls back to the
    // active cell.
    for (const auto& text : sheet.selections)
        if (const auto range = model::parseRange(text)) selection.ranges.push_back(*range);
    return selection;
}

std::vector<model::CellRange> selectionRanges(const GridSelection& selection) {
    if (!selection.ranges.empty()) return selection.ranges;
    return {{selection.activeRow, selection.activeColumn, selection.activeRow, selection.activeColumn}};
}

HeaderState columnHeaderState(const GridSelection& selection, int column) {
    return headerState(selection, column, true);
}

HeaderState rowHeaderState(const GridSelection& selection, int row) { return headerState(selection, row, false); }

std::vector<juce::Rectangle<float>> subtractRect(juce::Rectangle<float> a, juce::Rectangle<float> b) {
    const float ix = std::max(a.getX(), b.getX());
    const float iw = std::min(a.getRight(), b.getRight()) - ix;
    const float iy = std::max(a.getY(), b.getY());
    const float ih = std::min(a.getBottom(), b.getBottom()) - iy;
    // Rectangles that merely share an edge do not overlap, so a comes back whole.
    if (iw <= 0 || ih <= 0) return {a};
    std::vector<juce::Rectangle<float>> strips;
    const auto add = [&](float x, float y, float w, float h) {
        if (w > 0 && h > 0) strips.emplace_back(x, y, w, h);
    };
    // The strips above and below take the full width, and the side strips just the overlap's
    // height, so no strips overlap. With a at 0,0 sized 10 x 10 and b at 4,4 sized 2 x 2, they are
    // 10 x 4, 10 x 4, 4 x 2 and 4 x 2.
    add(a.getX(), a.getY(), a.getWidth(), iy - a.getY());
    add(a.getX(), iy + ih, a.getWidth(), a.getBottom() - (iy + ih));
    add(a.getX(), iy, ix - a.getX(), ih);
    add(ix + iw, iy, a.getRight() - (ix + iw), ih);
    return strips;
}

juce::Rectangle<float> filterButtonRect(juce::Rectangle<float> cell) {
    // In a cell lower than 14 px the button stays at the top edge and sticks out below.
    return {cell.getRight() - 15, cell.getY() + std::max(0.0f, (cell.getHeight() - 14) / 2), 14, 14};
}

juce::Path cornerTrianglePath(float x, float y, float width, float size) {
    juce::Path path;
    path.addTriangle(x + width - size, y, x + width, y, x + width, y + size);
    return path;
}

}  // namespace lumicel::render
