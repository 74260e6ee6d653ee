/*
 * Checks the header strips, the selection rules behind them, and the marks painted over cells:
 * shading, outline, fill handle, comment marks and filter buttons. Tests of the strips paint the
 * whole view with paintView, where cells start at 46, 21 at zoom 1. The others use the inherited
 * paint, where A1 starts at 0, 0. Expected pixels assume cells of 64 by 20, and `stats` holds the
 * counts of the last painting.
 */
#include "render/grid/grid_paint_test_support.h"
#include "render/grid/grid_selection.h"

#include <gtest/gtest.h>

namespace lumicel::render {
namespace {

using testing::columnsOf;
using testing::pixel;
using testing::rowsOf;

constexpr juce::uint32 kHeader = 0xfff8f9fa;
constexpr juce::uint32 kAccent = 0xff217346;
constexpr juce::uint32 kHighlighted = 0xffe6f2ec;

// A test changes the inherited `sheet` first and paints afterwards.
class GridHeadersTest : public ::testing::Test, protected testing::GridFixture {
protected:
    // The whole view, header strips included.
    juce::Image paintView(int width, int height, GridPaintOptions options, double zoom = 1) {
        layout::GridViewport viewport;
        // Loaded anew on each call, so columns hidden just before are taken into account.
        viewport.loadSheet(sheet);
        viewport.setZoom(zoom);
        viewport.setViewportSize(width, height);
        juce::Image image = testing::whiteImage(width, height);
        juce::Graphics g(image);
        stats = painter.paint(g, sheet, viewport, options);
        return image;
    }
    static GridPaintOptions headers() {
        GridPaintOptions options;
        options.headers = true;
        return options;
    }
};

TEST_F(GridHeadersTest, StripSizesFollowTheZoom) {
    const juce::Image one = paintView(300, 100, headers());
    // Row 55 and column 100 miss the separators between headers, so the first line pixel met is
    // the strip's own edge: 46 - 1 and 21 - 1.
    EXPECT_EQ(columnsOf(one, 55, 0xffd9d9d9u).front(), 45);
    EXPECT_EQ(rowsOf(one, 100, 0xffd9d9d9u).front(), 20);
    EXPECT_EQ(pixel(one, 100, 10), kHeader);
    EXPECT_EQ(pixel(one, 100, 30), 0xffffffffu);
    // Beside the strips 254 by 79 pixels remain, which is just under four columns of 64 and four
    // rows of 20. Headers cut off at the edge count too.
    EXPECT_EQ(stats.columnHeadersDrawn, 4);
    EXPECT_EQ(stats.rowHeadersDrawn, 4);

    const juce::Image half = paintView(300, 100, headers(), 0.5);
    // 46 halves to 23. 21 halves to 10.5 and rounds up to 11, so its last row is 10.
    EXPECT_EQ(columnsOf(half, 55, 0xffd9d9d9u).front(), 22);
    EXPECT_EQ(rowsOf(half, 100, 0xffd9d9d9u).front(), 10);
}

TEST_F(GridHeadersTest, HiddenColumnsHaveNoHeaderCell) {
    sheet.hiddenCols.insert(2);
    // Wide enough for three columns; with B hidden these are A, C and D.
    paintView(46 + 64 * 3, 41, headers());
    EXPECT_EQ(stats.columnHeadersDrawn, 3);
}

TEST_F(GridHeadersTest, CornerTriangleKeepsItsSize) {
    for (double zoom : {1.0, 2.0}) {
        const juce::Image image = paintView(200, 100, headers(), zoom);
        const int hw = static_cast<int>(std::round(46 * zoom));
        const int hh = static_cast<int>(std::round(21 * zoom));
        // Legs of 10 px, 3 px in from the corner's right and bottom edges.
        EXPECT_EQ(pixel(image, hw - 4, hh - 4), 0xffa19f9du) << zoom;
        // A leg runs from hh - 13 to hh - 3. The slanted side just touches this pixel's top left
        // corner, so it is still filled completely, while hh - 15 is above the triangle.
        EXPECT_EQ(pixel(image, hw - 4, hh - 12), 0xffa19f9du) << zoom;
        EXPECT_EQ(pixel(image, hw - 4, hh - 15), kHeader) << zoom;
        EXPECT_EQ(pixel(image, hw - 16, hh - 4), kHeader) << zoom;
    }
}

TEST_F(GridHeadersTest, WholeColumnSelectionMarksItsHeaders) {
    GridPaintOptions options = headers();
    // A range is first row, first column, last row, last column. With 1048576 rows it is the whole
    // of column A.
    options.selection = GridSelection{1, 1, {{1, 1, 1048576, 1}}};
    const juce::Image image = paintView(46 + 128, 21 + 40, options);
    // Five pixels in from the edge, clear of the centred letter and of the separator.
    EXPECT_EQ(pixel(image, 46 + 5, 5), kAccent);
    EXPECT_EQ(pixel(image, 46 + 64 + 5, 5), kHeader);
    // Rows in view are highlighted, with the accent bar at their right edge.
    EXPECT_EQ(pixel(image, 5, 21 + 5), kHighlighted);
    EXPECT_EQ(pixel(image, 43, 21 + 5), kAccent);
    EXPECT_EQ(pixel(image, 42, 21 + 5), kHighlighted);
}

TEST(GridSelectionTest, HeaderStates) {
    // Only a range over the full height or width makes a header selected; one that merely crosses
    // the column or row highlights it. Thus the whole column 2 highlights row 500, and the block
    // highlights column 3 but leaves row 5, just below it, normal.
    const GridSelection column{1, 1, {{1, 2, 1048576, 2}}};
    const GridSelection block{1, 1, {{2, 2, 4, 3}}};
    const GridSelection row{1, 1, {{3, 1, 3, 16384}}};
    EXPECT_EQ(columnHeaderState(column, 2), HeaderState::Selected);
    EXPECT_EQ(columnHeaderState(column, 3), HeaderState::Normal);
    EXPECT_EQ(rowHeaderState(column, 500), HeaderState::Highlighted);
    EXPECT_EQ(columnHeaderState(block, 3), HeaderState::Highlighted);
    EXPECT_EQ(rowHeaderState(block, 5), HeaderState::Normal);
    EXPECT_EQ(rowHeaderState(row, 3), HeaderState::Selected);
    EXPECT_EQ(columnHeaderState(row, 9), HeaderState::Highlighted);
    // Without ranges the active cell counts.
    EXPECT_EQ(columnHeaderState(GridSelection{4, 5, {}}, 5), HeaderState::Highlighted);
}

TEST(GridSelectionTest, SelectionFromTheSheet) {
    model::Sheet sheet;
    sheet.activeCell = "C4";
    // "no" is not a cell reference and is dropped, which leaves two ranges. The single cell D5
    // becomes a range that starts and ends at row 5, column 4.
    sheet.selections = {"A1:B2", "no", "D5"};
    const GridSelection s = selectionFromSheet(sheet);
    EXPECT_EQ(s.activeRow, 4);
    EXPECT_EQ(s.activeColumn, 3);
    ASSERT_EQ(s.ranges.size(), 2u);
    EXPECT_EQ(s.ranges[1], (model::CellRange{5, 4, 5, 4}));
    // An active cell that can't be read falls back to row 1.
    sheet.activeCell = "??";
    EXPECT_EQ(selectionFromSheet(sheet).activeRow, 1);
    // Without ranges, the active cell stands in as a range of one cell.
    EXPECT_EQ(selectionRanges(GridSelection{2, 3, {}}), (std::vector<model::CellRange>{{2, 3, 2, 3}}));
}

TEST(GridSelectionTest, RectangleHelpers) {
    using R = juce::Rectangle<float>;
    EXPECT_EQ(subtractRect({0, 0, 10, 10}, {20, 20, 5, 5}), std::vector<R>{R(0, 0, 10, 10)});
    // The order is part of the result: above, below, left, right. The first two take the full
    // width, and the side pieces are only as high as the hole.
    EXPECT_EQ(subtractRect({0, 0, 10, 10}, {2, 3, 4, 5}),
              (std::vector<R>{R(0, 0, 10, 3), R(0, 8, 10, 2), R(0, 3, 2, 5), R(6, 3, 4, 5)}));
    // A hole that covers everything leaves no pieces.
    EXPECT_TRUE(subtractRect({0, 0, 10, 10}, {-1, -1, 20, 20}).empty());
    // The button is 14 wide and ends one pixel short of the cell's right edge: 64 - 1 - 14 is 49.
    // In a cell lower than the button its top stays at the cell's top.
    EXPECT_EQ(filterButtonRect({0, 0, 64, 20}), R(49, 3, 14, 14));
    EXPECT_EQ(filterButtonRect({10, 5, 128, 10}), R(123, 5, 14, 14));
    EXPECT_EQ(cornerTrianglePath(0, 0, 64, 6).getBounds(), R(58, 0, 6, 6));
}

TEST_F(GridHeadersTest, ActiveCellAloneHasOnlyItsOutline) {
    GridPaintOptions options;
    options.selection = GridSelection{1, 2, {{1, 2, 1, 2}}};
    const juce::Image image = paint(192, 40, options);
    // B1 spans rows 0 to 19, and the outline takes two pixels inside at either end. A lone active
    // cell gets no shading.
    EXPECT_EQ(rowsOf(image, 100, kAccent), (std::vector<int>{0, 1, 18, 19}));
    EXPECT_EQ(pixel(image, 100, 10), 0xffffffffu);
}

TEST_F(GridHeadersTest, EarlierRangesAreShadedAndTheLastOutlined) {
    GridPaintOptions options;
    // C3 comes first and A1:B2 last, with A1 active.
    options.selection = GridSelection{1, 1, {{3, 3, 3, 3}, {1, 1, 2, 2}}};
    options.fillHandle = true;
    const juce::Image image = paint(256, 80, options);
    const juce::uint32 shaded = pixel(image, 150, 50);
    EXPECT_NE(shaded, 0xffffffffu);
    // This is in B2: the last range is shaded like the earlier one, apart from its active cell.
    EXPECT_EQ(pixel(image, 100, 30), shaded);
    // The active cell inside the last range stays unshaded.
    EXPECT_EQ(pixel(image, 30, 10), 0xffffffffu);
    // The bottom edge of A1:B2, whose rows end at 40.
    EXPECT_EQ(pixel(image, 64, 39), kAccent);
    // Fill handle: an 8 x 8 square at the range's bottom-right corner, white outline.
    EXPECT_EQ(pixel(image, 123, 37), 0xffffffffu);
    EXPECT_EQ(pixel(image, 125, 35), 0xffffffffu);
    EXPECT_EQ(pixel(image, 125, 37), kAccent);
}

TEST_F(GridHeadersTest, CommentMarksByKind) {
    // Three entries give no mark: D1 is null, "nope" is no cell address, and E1 lies in a column
    // hidden below.
    sheet.comments = testing::json(R"({"A1": {"kind": "note", "text": "n"},
                                       "B1": {"kind": "thread", "text": "t", "replies": []},
                                       "C1": {"kind": "thread", "text": "r", "resolved": true},
                                       "D1": null, "nope": {"text": "x"}, "E1": {"text": "oculta"}})");
    sheet.hiddenCols.insert(5);
    GridPaintOptions options;
    options.commentMarks = true;
    const juce::Image image = paint(64 * 4, 20, options);
    EXPECT_EQ(stats.commentMarksDrawn, 3);
    // Marks sit in the top right corner. A note, an open thread and a resolved one each have their
    // own colour, and the pixels a little further left are still white.
    EXPECT_EQ(pixel(image, 62, 1), 0xffc00000u);
    EXPECT_EQ(pixel(image, 62 - 6, 4), 0xffffffffu);
    EXPECT_EQ(pixel(image, 127, 5), 0xff7719aau);
    EXPECT_EQ(pixel(image, 127 - 7, 6), 0xffffffffu);
    EXPECT_EQ(pixel(image, 191, 1), 0xffa0a0a0u);
    EXPECT_EQ(pixel(image, 250, 1), 0xffffffffu);
}

TEST_F(GridHeadersTest, FilterButtonsMarkActiveColumns) {
    // Filter keys count from the range's first column, starting at 0, so only column A has an
    // active filter.
    sheet.autofilter = testing::json(R"({"range": "A1:C5", "filters": {"0": {"type": "values", "values": ["x"]}}})");
    GridPaintOptions options;
    options.filterButtons = true;
    const juce::Image image = paint(64 * 4, 40, options);
    // One button per column of the range, in its first row.
    EXPECT_EQ(stats.filterButtonsDrawn, 3);
    // The active button is filled with the accent; the one in B has a grey edge and a white
    // inside.
    EXPECT_EQ(pixel(image, 49 + 2, 3 + 10), kAccent);
    EXPECT_EQ(pixel(image, 49, 3 + 7), kAccent);
    EXPECT_EQ(pixel(image, 64 + 49, 3 + 7), 0xffa19f9du);
    EXPECT_EQ(pixel(image, 64 + 49 + 2, 3 + 12), 0xffffffffu);
    // Column D is outside the range and has no button.
    EXPECT_EQ(pixel(image, 192 + 49, 3 + 7), 0xffffffffu);
}

}  // namespace
}  // namespace lumicel::render
