/*
 * Exercises the viewport's geometry with plain numbers, without drawing anything. Most cases start
 * from sized, then set freeze, zoom and scroll, and compare panes, rectangles, hits or offsets
 * with values worked out by hand. Columns are 64 and rows 20 pixels unless a test changes them.
 * Exact comparison of doubles works for these sums because they use values that binary floating
 * point holds exactly.
 */
#include "layout/grid_viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumicel::layout {
namespace {

using Kind = GridViewport::HitKind;
using model::CellRange;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The usual 846 by 621 leaves a body of 800 by 600 at zoom 1, once the 46 and 21 pixel headers are
// taken off.
GridViewport sized(double width, double height) {
    GridViewport view;
    view.setViewportSize(width, height);
    return view;
}

TEST(GridViewport, LoadsSizesFreezeZoomAndMergedRangesFromTheSheet) {
    model::Sheet sheet("s1", "Hoja1");
    // A width of 0 and a height of NaN are unusable, so the default sizes of 64 and 20 are
    // expected further down.
    sheet.defaultColWidth = 0;
    sheet.defaultRowHeight = kNaN;
    // "C" and "3" both name column 3. "XFE" is one past the last column, XFD, and must do no harm.
    sheet.colWidths = {{"C", 100}, {"3", 120}, {"XFE", 5}};
    sheet.hiddenCols = {16385};
    // Row 0 does not exist and is ignored, while row 4 becomes hidden with size 0.
    sheet.hiddenRows = {0, 4};
    sheet.freezeRows = 2;
    sheet.freezeCols = 20000;
    sheet.zoom = 10;
    sheet.merged.push_back("B2:A1");
    GridViewport view;
    // Set before the load to show that loading keeps an offset that still fits.
    view.setScroll(50, 50);
    view.loadSheet(sheet);
    EXPECT_EQ(view.columns.size(1), 64);
    EXPECT_EQ(view.columns.size(3), 100);  // "C" comes after "3" in the map: the later entry wins
    EXPECT_EQ(view.rows.size(4), 0);
    EXPECT_EQ(view.rows.size(5), 20);
    EXPECT_EQ(view.frozenRows, 2);
    // 20000 is cut to one less than the 16384 columns, so a column remains to scroll.
    EXPECT_EQ(view.frozenColumns, 16383);
    EXPECT_EQ(view.zoom, 4);
    // Without a view size nothing is visible, so the whole sheet can be scrolled.
    EXPECT_EQ(view.scrollX, 50);
    // "B2:A1" was stored with its corners swapped and comes back in order.
    EXPECT_EQ(view.mergedRangeAt(2, 2), (CellRange{1, 1, 2, 2}));
}

TEST(GridViewport, SettersClampTheirValues) {
    struct ZoomCase {
        double in;
        double out;
    };
    // Zero and NaN fall back to 1, while infinities go to the nearer limit.
    for (ZoomCase c : {ZoomCase{0, 1}, {kNaN, 1}, {10, 4}, {0.01, 0.1}, {-2, 0.1},
                       {-std::numeric_limits<double>::infinity(), 0.1}, {std::numeric_limits<double>::infinity(), 4},
                       {1.5, 1.5}}) {
        GridViewport view;
        view.setZoom(c.in);
        EXPECT_EQ(view.zoom, c.out) << c.in;
    }
    GridViewport view = sized(kNaN, -5);
    EXPECT_EQ(view.viewportWidth, 0);
    EXPECT_EQ(view.viewportHeight, 0);
    view.setFrozen(-5, 20000);
    EXPECT_EQ(view.frozenRows, 0);
    EXPECT_EQ(view.frozenColumns, 16383);

    GridViewport scrolled = sized(846, 621);
    scrolled.setScroll(-10, 1e12);
    EXPECT_EQ(scrolled.scrollX, 0);
    EXPECT_EQ(scrolled.scrollY, scrolled.maxScrollY());
    // 1048576 rows of 20 pixels, less the 600 that the body shows.
    EXPECT_EQ(scrolled.maxScrollY(), 20.0 * 1048576 - 600);
    // Infinity resets the offset to 0, unlike the huge finite value above, which stops at the
    // maximum.
    scrolled.setScroll(kNaN, std::numeric_limits<double>::infinity());
    EXPECT_EQ(scrolled.scrollX, 0);
    EXPECT_EQ(scrolled.scrollY, 0);
}

TEST(GridViewport, PanesFollowFrozenRowsAndColumns) {
    GridViewport plain = sized(846, 621);
    auto panes = plain.panes(0);
    ASSERT_EQ(panes.size(), 1u);
    EXPECT_EQ(panes[0].kind, GridViewport::PaneKind::Main);
    EXPECT_EQ(panes[0].x, 46);
    EXPECT_EQ(panes[0].y, 21);
    EXPECT_EQ(panes[0].lastColumn, 13);  // 800 px of 64 px columns, the last one cut
    // 600 / 20 is exactly 30; row 31 would start on the body's edge and is not counted.
    EXPECT_EQ(panes[0].lastRow, 30);

    GridViewport narrow = sized(40, 300);
    // The 46-pixel header covers the whole width of 40, so no body is left for a pane.
    EXPECT_TRUE(narrow.panes(0).empty());
    EXPECT_EQ(narrow.bodyRect().x, 40);

    GridViewport frozen = sized(846, 621);
    frozen.setFrozen(2, 1);
    frozen.setScroll(640, 100);
    panes = frozen.panes(0);
    ASSERT_EQ(panes.size(), 4u);
    EXPECT_EQ(panes[0].kind, GridViewport::PaneKind::Main);
    EXPECT_EQ(panes[0].x, 46 + 64);
    EXPECT_EQ(panes[0].y, 21 + 40);
    EXPECT_EQ(panes[0].firstColumn, 12);  // 640 px scrolled past the frozen A
    // 40 frozen pixels plus 100 scrolled give 140, which is where row 8 starts.
    EXPECT_EQ(panes[0].firstRow, 8);
    EXPECT_EQ(panes[1].kind, GridViewport::PaneKind::FrozenRows);
    EXPECT_EQ(panes[1].firstRow, 1);
    EXPECT_EQ(panes[1].lastRow, 2);
    EXPECT_EQ(panes[1].height, 40);
    EXPECT_EQ(panes[2].kind, GridViewport::PaneKind::FrozenColumns);
    EXPECT_EQ(panes[2].lastColumn, 1);
    EXPECT_EQ(panes[3].kind, GridViewport::PaneKind::FrozenCorner);
    EXPECT_EQ(panes[3].width, 64);

    GridViewport hiddenFrozen = sized(846, 621);
    // Both frozen columns are hidden, so the frozen part has no width: only the main pane remains,
    // and it starts at the header with column 3.
    hiddenFrozen.columns.hide(1);
    hiddenFrozen.columns.hide(2);
    hiddenFrozen.setFrozen(0, 2);
    panes = hiddenFrozen.panes(0);
    ASSERT_EQ(panes.size(), 1u);
    EXPECT_EQ(panes[0].x, 46);
    EXPECT_EQ(panes[0].firstColumn, 3);
}

TEST(GridViewport, PositionsAndRectangles) {
    GridViewport view = sized(846, 621);
    view.setZoom(2);
    view.setFrozen(1, 1);
    view.setScroll(64, 20);
    // At zoom 2 the headers measure 92 and 42 view pixels.
    EXPECT_EQ(view.columnLeft(1), 92);
    EXPECT_EQ(view.columnLeft(3), (128 - 64) * 2 + 92);
    EXPECT_EQ(view.rowTop(1), 42);
    EXPECT_EQ(view.rowTop(2), (20 - 20) * 2 + 42);
    // The corners are given in reverse. Two columns make 2 * 64 * 2 = 256 and two rows 2 * 20 * 2
    // = 80.
    const auto rect = view.rangeRect({3, 3, 2, 2});
    EXPECT_EQ(rect.x, view.columnLeft(2));
    EXPECT_EQ(rect.y, view.rowTop(2));
    EXPECT_EQ(rect.width, 256);
    EXPECT_EQ(rect.height, 80);

    // The second range lies inside the first, and the one given first wins for the cells they
    // share.
    view.setMergedRanges({{5, 5, 1, 1}, {2, 2, 3, 3}});
    EXPECT_EQ(view.mergedRangeAt(2, 2), (CellRange{1, 1, 5, 5}));
    EXPECT_EQ(view.mergedRangeAt(3, 3), (CellRange{1, 1, 5, 5}));
    EXPECT_EQ(view.mergedRangeAt(9, 9), (CellRange{9, 9, 9, 9}));
    EXPECT_EQ(view.cellRect(4, 4).width, 5 * 64 * 2);
    // The stored list keeps the corners as given; only the lookup puts them in order.
    EXPECT_EQ(view.mergedRanges.ranges().front(), (CellRange{5, 5, 1, 1}));
}

TEST(GridViewport, PointsMapToCellsAndHeaders) {
    GridViewport view = sized(846, 621);
    view.setFrozen(0, 1);
    view.setScroll(128, 0);
    EXPECT_EQ(view.cellAt(46, 21), (GridViewport::CellPosition{1, 1}));
    // Just past the divider: 64 + 128 scrolled gives 192, the start of column 4.
    EXPECT_EQ(view.cellAt(46 + 64, 41), (GridViewport::CellPosition{2, 4}));
    EXPECT_EQ(view.cellAt(45.9, 30), std::nullopt);
    EXPECT_EQ(view.cellAt(846, 30), std::nullopt);

    struct Case {
        double x;
        double y;
        GridViewport::Hit hit;
    };
    // Edges are tried at exactly 3 pixels and just beyond. At y = 64 the pointer is over row 3,
    // yet row 2 ends at 61 and is the one resized.
    const Case cases[] = {
        {-1, 5, {}},
        {846, 5, {}},
        {10, 10, {Kind::Corner, 0, 0}},
        {10, 21 + 30, {Kind::RowHeader, 2, 0}},
        {10, 21 + 40 + 3, {Kind::RowResize, 2, 0}},
        {46 + 64 + 64 + 3, 10, {Kind::ColumnResize, 0, 4}},  // D ends 64 px after the frozen A
        {46 + 64 + 64 + 3.01, 10, {Kind::ColumnHeader, 0, 5}},
        {46 + 64 - 3, 10, {Kind::ColumnResize, 0, 1}},  // the frozen divider
        {46 + 32, 10, {Kind::ColumnHeader, 0, 1}},
        {200, 200, {Kind::Cell, 9, 5}},
    };
    for (const Case& c : cases) EXPECT_EQ(view.hitTest(c.x, c.y, std::nullopt), c.hit) << c.x << "," << c.y;

    // The fill handle of D2:E3 sits at the bottom-right corner of E3.
    const double cx = 46 + 64 + 128;
    const double cy = 21 + 60;
    // The box includes its top-left point, 5 pixels before the corner, and the selection's corners
    // may be mixed.
    EXPECT_EQ(view.hitTest(cx - 5, cy - 5, CellRange{3, 5, 2, 4}), (GridViewport::Hit{Kind::FillHandle, 3, 5}));
    // 3 pixels after the corner is the first x outside the 8-pixel box, so the cell beneath is
    // hit.
    EXPECT_EQ(view.hitTest(cx + 3, cy, CellRange{2, 4, 3, 5}), (GridViewport::Hit{Kind::Cell, 4, 6}));
    // B2's corner is scrolled under the frozen column: no handle where it would be drawn.
    EXPECT_EQ(view.hitTest(47, 61, CellRange{2, 2, 2, 2}), (GridViewport::Hit{Kind::Cell, 3, 1}));
}

TEST(GridViewport, EnsureCellVisibleScrollsOnlyWhenNeeded) {
    GridViewport view = sized(846, 621);
    view.setFrozen(1, 0);
    EXPECT_FALSE(view.ensureCellVisible(5, 5));
    // Both ends are aligned: column 20 ends at 1280 and row 100 at 2000.
    EXPECT_TRUE(view.ensureCellVisible(100, 20));
    EXPECT_EQ(view.scrollX, 20 * 64 - 800);
    EXPECT_EQ(view.scrollY, 100 * 20 - 600);
    // Row 2 comes right after the frozen row, so showing it means scrolling back to 0.
    EXPECT_TRUE(view.ensureCellVisible(2, 1));
    EXPECT_EQ(view.scrollX, 0);
    EXPECT_EQ(view.scrollY, 0);
    // Row 1 is frozen and column -4 is clamped to 1, which already shows.
    EXPECT_FALSE(view.ensureCellVisible(1, -4));
    view.columns.setSize(30, 5000);
    EXPECT_TRUE(view.ensureCellVisible(1, 30));
    EXPECT_EQ(view.scrollX, 29 * 64);  // wider than the view: its left edge wins
    // The row is clamped to the last one, whose end is the end of the scroll range.
    EXPECT_TRUE(view.ensureCellVisible(2000000, 1));
    EXPECT_EQ(view.scrollY, view.maxScrollY());
}

}  // namespace
}  // namespace lumicel::layout
