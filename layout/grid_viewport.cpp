/*
 * Converts between sheet pixels and view pixels for a scrolled, zoomed grid with frozen rows and
 * columns. The setters store sanitised values and end in clampScroll, so the offsets fit the
 * current axes, zoom and view size; code that changes the public fields or axes directly has to
 * call it itself. Drawing takes panes and rectangles, while pointer input goes back through
 * viewToContentX and viewToContentY to the axes. In both directions the scroll offset applies only
 * to entries after the frozen ones.
 */
#include "layout/grid_viewport.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "layout/sheet_axes.h"

namespace lumicel::layout {

namespace {

constexpr double kRowHeaderWidth = 46;
constexpr double kColumnHeaderHeight = 21;
// Subtracted from an edge position so that a lookup lands in the entry that ends there, not in the
// one that starts there.
constexpr double kEdgeSlack = 0.000001;
// In view pixels and not scaled by zoom, so a boundary is equally easy to grab at every zoom.
constexpr double kGrabDistance = 3;

double finiteOrZero(double value) { return std::isfinite(value) ? value : 0; }

// The entries one pane shows along one axis: the frozen ones, or the
// scrolled ones after them; none when every entry is frozen.
std::optional<std::pair<int, int>> paneSpan(model::AxisMetrics& axis, bool frozenPane, int frozen, int count,
                                            double frozenExtent, double scroll, double bodyExtent, int margin) {
    // Frozen entries beyond the body are left out: with 50 rows frozen and room for 30, the span
    // ends at the last row that shows.
    if (frozenPane) return std::pair{1, std::min(frozen, axis.visibleRange(0, 0, bodyExtent).second)};
    if (frozen >= count) return std::nullopt;
    auto [f, l] = axis.visibleRange(margin, frozenExtent + scroll, std::max(0.0, bodyExtent - frozenExtent));
    // The margin can reach back into the frozen entries, which belong to another pane, so the span
    // starts after them at the earliest.
    const int first = std::max(frozen + 1, f);
    return std::pair{first, std::max(l, first)};
}

}  // namespace

GridViewport::GridViewport() : columns(model::kMaxColumns, 64), rows(model::kMaxRows, 20) {}

// The axes are replaced first because the setters clamp the scroll offsets against their totals.
// Offsets from before the load are clamped, not reset.
void GridViewport::loadSheet(const model::Sheet& sheet) {
    SheetAxes axes = loadSheetAxes(sheet);
    columns = std::move(axes.columns);
    rows = std::move(axes.rows);
    mergedRanges = sheet.merged.index();
    setFrozen(sheet.freezeRows, sheet.freezeCols);
    setZoom(sheet.zoom);
    clampScroll();
}

void GridViewport::setViewportSize(double width, double height) {
    viewportWidth = std::isfinite(width) && width > 0 ? width : 0;
    viewportHeight = std::isfinite(height) && height > 0 ? height : 0;
    clampScroll();
}

void GridViewport::setScroll(double x, double y) {
    // Infinity counts as 0 here, not as the far end; a large finite value is what scrolls to the
    // end.
    scrollX = finiteOrZero(x);
    scrollY = finiteOrZero(y);
    clampScroll();
}

void GridViewport::setZoom(double value) {
    // NaN and 0 mean no usable zoom and give 1. Other values are clamped, so a negative one gives
    // 0.1 and infinity gives 4.
    zoom = std::isnan(value) || value == 0 ? 1.0 : std::clamp(value, 0.1, 4.0);
    clampScroll();
}

void GridViewport::setFrozen(int rowCount, int columnCount) {
    // One row and one column at least stay unfrozen, so there is something left to scroll.
    frozenRows = std::clamp(rowCount, 0, model::kMaxRows - 1);
    frozenColumns = std::clamp(columnCount, 0, model::kMaxColumns - 1);
    clampScroll();
}

void GridViewport::setMergedRanges(std::vector<model::CellRange> ranges) {
    mergedRanges = model::MergedRangeIndex(std::move(ranges));
    clampScroll();
}

void GridViewport::clampScroll() {
    // The lower bound is applied first; the maximum is never negative, so the result stays at 0 or
    // above.
    scrollX = std::min(maxScrollX(), std::max(0.0, scrollX));
    scrollY = std::min(maxScrollY(), std::max(0.0, scrollY));
}

double GridViewport::frozenColumnsExtent() const {
    // The start of the first unfrozen column equals the summed widths of the frozen ones, in sheet
    // pixels.
    return frozenColumns <= 0 ? 0 : columns.start(frozenColumns + 1);
}

double GridViewport::frozenRowsExtent() const { return frozenRows <= 0 ? 0 : rows.start(frozenRows + 1); }

// The header strip grows with the zoom, so it is taken off before dividing: 846 view pixels at
// zoom 2 leave (846 - 92) / 2 = 377 sheet pixels.
double GridViewport::visibleWidth() const { return std::max(0.0, viewportWidth - kRowHeaderWidth * zoom) / zoom; }

double GridViewport::visibleHeight() const {
    return std::max(0.0, viewportHeight - kColumnHeaderHeight * zoom) / zoom;
}

// Frozen columns count in both the total and the visible width, so at the maximum the last column
// ends exactly at the right edge of the view.
double GridViewport::maxScrollX() const { return std::max(0.0, columns.total() - visibleWidth()); }

double GridViewport::maxScrollY() const { return std::max(0.0, rows.total() - visibleHeight()); }

GridViewport::Rect GridViewport::bodyRect() const {
    // In a view smaller than the headers the strip is cut to the view, which makes the body size 0
    // and not negative.
    const double x = std::min(viewportWidth, kRowHeaderWidth * zoom);
    const double y = std::min(viewportHeight, kColumnHeaderHeight * zoom);
    return {x, y, viewportWidth - x, viewportHeight - y};
}

std::optional<GridViewport::Pane> GridViewport::paneGeometry(PaneKind kind, int margin) const {
    const Rect body = bodyRect();
    if (!(body.width > 0) || !(body.height > 0)) return std::nullopt;
    // Frozen entries may be larger than the body. They then take all of it, and the panes beside
    // them end up with no area and are dropped below.
    const double fw = std::min(body.width, frozenColumnsExtent() * zoom);
    const double fh = std::min(body.height, frozenRowsExtent() * zoom);
    // Rows can be frozen and yet all hidden; their extent is 0 and they get no pane.
    const bool rowsShown = frozenRows > 0 && fh > 0;
    const bool columnsShown = frozenColumns > 0 && fw > 0;

    Pane pane;
    pane.kind = kind;
    switch (kind) {
        case PaneKind::Main:
            pane.x = body.x + fw, pane.y = body.y + fh, pane.width = body.width - fw, pane.height = body.height - fh;
            break;
        case PaneKind::FrozenRows:
            if (!rowsShown) return std::nullopt;
            pane.x = body.x + fw, pane.y = body.y, pane.width = body.width - fw, pane.height = fh;
            break;
        case PaneKind::FrozenColumns:
            if (!columnsShown) return std::nullopt;
            pane.x = body.x, pane.y = body.y + fh, pane.width = fw, pane.height = body.height - fh;
            break;
        case PaneKind::FrozenCorner:
            if (!columnsShown || !rowsShown) return std::nullopt;
            pane.x = body.x, pane.y = body.y, pane.width = fw, pane.height = fh;
            break;
    }
    if (!(pane.width > 0) || !(pane.height > 0)) return std::nullopt;

    const bool frozenRowPane = kind == PaneKind::FrozenRows || kind == PaneKind::FrozenCorner;
    const bool frozenColumnPane = kind == PaneKind::FrozenColumns || kind == PaneKind::FrozenCorner;
    // Axis positions are unzoomed, so the body size is divided by the zoom before it is passed on.
    const auto rowSpan = paneSpan(rows, frozenRowPane, frozenRows, model::kMaxRows, frozenRowsExtent(), scrollY,
                                  body.height / zoom, margin);
    const auto columnSpan = paneSpan(columns, frozenColumnPane, frozenColumns, model::kMaxColumns,
                                     frozenColumnsExtent(), scrollX, body.width / zoom, margin);
    if (!rowSpan || !columnSpan) return std::nullopt;
    std::tie(pane.firstRow, pane.lastRow) = *rowSpan;
    std::tie(pane.firstColumn, pane.lastColumn) = *columnSpan;
    return pane;
}

std::vector<GridViewport::Pane> GridViewport::panes(int margin) const {
    std::vector<Pane> result;
    for (PaneKind kind : {PaneKind::Main, PaneKind::FrozenRows, PaneKind::FrozenColumns, PaneKind::FrozenCorner}) {
        if (auto pane = paneGeometry(kind, margin)) result.push_back(*pane);
    }
    return result;
}

// At zoom 2 with one frozen column and scrollX 64, column 3 of 64-pixel columns lies at (128 - 64)
// * 2 + 92 = 220.
double GridViewport::columnLeft(int column) const {
    return (columns.start(column) - (column > frozenColumns ? scrollX : 0)) * zoom + kRowHeaderWidth * zoom;
}

double GridViewport::rowTop(int row) const {
    return (rows.start(row) - (row > frozenRows ? scrollY : 0)) * zoom + kColumnHeaderHeight * zoom;
}

GridViewport::Rect GridViewport::rangeRect(const model::CellRange& range) const {
    const model::CellRange r = range.normalized();
    // Only the top-left corner takes the scroll into account. The size comes from unscrolled
    // positions, so a range across the frozen divider keeps its full size even where part of it is
    // scrolled out of sight.
    return {columnLeft(r.col1), rowTop(r.row1), (columns.start(r.col2 + 1) - columns.start(r.col1)) * zoom,
            (rows.start(r.row2 + 1) - rows.start(r.row1)) * zoom};
}

model::CellRange GridViewport::mergedRangeAt(int row, int column) const {
    if (auto found = mergedRanges.firstContaining(row, column)) return *found;
    return {row, column, row, column};
}

GridViewport::Rect GridViewport::cellRect(int row, int column) const { return rangeRect(mergedRangeAt(row, column)); }

// Undoes columnLeft. With 64 frozen pixels, scrollX 128 and zoom 1, x = 110 gives c = 64, which is
// past the frozen part and becomes 192, the start of column 4.
double GridViewport::viewToContentX(double x) const {
    const double c = (x - kRowHeaderWidth * zoom) / zoom;
    return c < frozenColumnsExtent() ? c : c + scrollX;
}

double GridViewport::viewToContentY(double y) const {
    const double c = (y - kColumnHeaderHeight * zoom) / zoom;
    return c < frozenRowsExtent() ? c : c + scrollY;
}

std::optional<GridViewport::CellPosition> GridViewport::cellAt(double x, double y) const {
    const Rect body = bodyRect();
    // The right and bottom edges are outside. The negated test also turns NaN coordinates away, as
    // comparisons with NaN are false.
    if (!(x >= body.x && x < body.x + body.width && y >= body.y && y < body.y + body.height)) return std::nullopt;
    return CellPosition{rows.indexAt(viewToContentY(y)), columns.indexAt(viewToContentX(x))};
}

// Finds the entry whose far edge lies nearest to the pointer, trying the entry under it, the one
// before and the last frozen one. The position is in view pixels, and the result is empty when no
// edge is within reach.
std::optional<int> GridViewport::boundaryNear(model::AxisMetrics& axis, int index, bool isColumn,
                                              double position) const {
    const double header = (isColumn ? kRowHeaderWidth : kColumnHeaderHeight) * zoom;
    const double scroll = isColumn ? scrollX : scrollY;
    const int frozen = isColumn ? frozenColumns : frozenRows;
    const double extent = isColumn ? frozenColumnsExtent() : frozenRowsExtent();
    auto farEdge = [&](int i) { return (axis.end(i) - (i > frozen ? scroll : 0)) * zoom + header; };

    std::optional<int> best;
    double bestDistance = kGrabDistance;
    auto consider = [&](int i) {
        const double d = std::fabs(farEdge(i) - position);
        // An edge at exactly the grab distance counts, but only if nothing was found before. On a
        // tie the earlier candidate stays.
        if (d < bestDistance || (d == bestDistance && !best)) {
            bestDistance = d;
            best = i;
        }
    };

    consider(index);
    if (const double start = axis.start(index); start > 0) {
        // Looked up by position and not as index - 1, because hidden entries have no size and no
        // edge of their own to grab.
        const int p = axis.indexAt(start - kEdgeSlack);
        if (p > frozen) {
            // A scrolled predecessor counts only if its far edge shows beyond the frozen divider;
            // otherwise it is covered by the frozen entries.
            if (index > p && axis.end(p) - scroll > extent + kEdgeSlack) consider(p);
        } else if (p < index && index <= frozen) {
            consider(p);
        }
    }
    // Lets the divider be grabbed from its scrolled side too. With column A frozen at 64 pixels
    // and scrollX 128, x = 111 is over column 4, but the edge at 110 belongs to A.
    if (frozen > 0 && extent > 0) {
        const int q = axis.indexAt(extent - kEdgeSlack);
        if (q != index && q <= frozen) consider(q);
    }
    return best;
}

// The order of the tests sets the priority: the corner, then the header strips, where a nearby
// edge beats the header itself, then the fill handle, which lies over cells, and last the cell.
GridViewport::Hit GridViewport::hitTest(double x, double y, std::optional<model::CellRange> selection) const {
    if (x < 0 || y < 0 || x >= viewportWidth || y >= viewportHeight) return {};
    const double headerWidth = kRowHeaderWidth * zoom;
    const double headerHeight = kColumnHeaderHeight * zoom;
    if (x < headerWidth && y < headerHeight) return {HitKind::Corner, 0, 0};
    if (x < headerWidth) {
        const int row = rows.indexAt(viewToContentY(y));
        if (auto edge = boundaryNear(rows, row, false, y)) return {HitKind::RowResize, *edge, 0};
        return {HitKind::RowHeader, row, 0};
    }
    if (y < headerHeight) {
        const int column = columns.indexAt(viewToContentX(x));
        if (auto edge = boundaryNear(columns, column, true, x)) return {HitKind::ColumnResize, 0, *edge};
        return {HitKind::ColumnHeader, 0, column};
    }
    if (selection) {
        // The selection's corners may come in any order, so the larger row and column are picked
        // here.
        const int lastRow = std::max(selection->row1, selection->row2);
        const int lastColumn = std::max(selection->col1, selection->col2);
        const double sx = columns.start(lastColumn + 1);
        const double sy = rows.start(lastRow + 1);
        const double fx = frozenColumnsExtent();
        const double fy = frozenRowsExtent();
        // The selection's corner must be in sight: inside the frozen part for a frozen column,
        // else between the divider and the right edge. Without this a handle scrolled under the
        // frozen columns would still take clicks.
        const bool seenX = lastColumn <= frozenColumns ? sx <= fx : fx + scrollX <= sx && sx <= scrollX + visibleWidth();
        const bool seenY = lastRow <= frozenRows ? sy <= fy : fy + scrollY <= sy && sy <= scrollY + visibleHeight();
        if (seenX && seenY) {
            const double cx = (sx - (lastColumn > frozenColumns ? scrollX : 0)) * zoom + headerWidth;
            const double cy = (sy - (lastRow > frozenRows ? scrollY : 0)) * zoom + headerHeight;
            // The box reaches from 5 pixels before the corner to 3 after it, times the zoom; its
            // far sides are excluded.
            const double left = cx - 5 * zoom;
            const double top = cy - 5 * zoom;
            const double side = 8 * zoom;
            if (x >= left && x < left + side && y >= top && y < top + side) {
                return {HitKind::FillHandle, lastRow, lastColumn};
            }
        }
    }
    if (auto cell = cellAt(x, y)) return {HitKind::Cell, cell->row, cell->column};
    return {};
}

bool GridViewport::ensureCellVisible(int row, int column) {
    row = std::clamp(row, 1, model::kMaxRows);
    column = std::clamp(column, 1, model::kMaxColumns);
    // Where one axis must scroll to so that the entry [s, e) shows.
    auto scrollFor = [](double s, double e, double frozenExtent, double scroll, double visible) {
        // The entry starts before the scrolled area or under the frozen part, so its start is
        // brought right behind the divider.
        if (s < frozenExtent + scroll) return s - frozenExtent;
        // Aligns the entry's end with the view's end, unless it is larger than the free space;
        // then its start wins. For column 20 at 64 pixels and 800 visible, min(1216, 1280 - 800)
        // gives 480.
        if (e > scroll + visible) return std::max(0.0, std::min(s - frozenExtent, e - visible));
        return scroll;
    };
    double x = scrollX;
    double y = scrollY;
    // Frozen entries do not move with the scroll, so the offset of that axis is left alone.
    if (column > frozenColumns) {
        x = scrollFor(columns.start(column), columns.end(column), frozenColumnsExtent(), scrollX, visibleWidth());
    }
    if (row > frozenRows) {
        y = scrollFor(rows.start(row), rows.end(row), frozenRowsExtent(), scrollY, visibleHeight());
    }
    const double oldX = scrollX;
    const double oldY = scrollY;
    setScroll(std::max(0.0, x), std::max(0.0, y));
    // Compared after setScroll has clamped, so a request that changes nothing in the end reports
    // false.
    return scrollX != oldX || scrollY != oldY;
}

}  // namespace lumicel::layout
