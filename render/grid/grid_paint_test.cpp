/*
 * Paints small sheets into images and checks single pixels, whole pixel lines and the painter's
 * counters. The fixture's paint() shifts the header strips out of the image, so with default cells
 * of 64 x 20 pixels A1 covers x 0 to 63 and y 0 to 19, and the expected positions follow from
 * that. Each paint() replaces stats, so the counters read afterwards belong to the latest
 * painting.
 */
#include "render/grid/grid_paint_test_support.h"

#include <gtest/gtest.h>

namespace lumicel::render {
namespace {

using testing::GridFixture;
using testing::pixel;
using testing::rowsOf;
using testing::columnsOf;

constexpr juce::uint32 kGrid = 0xffe1e1e1;
constexpr juce::uint32 kWhite = 0xffffffff;

// GoogleTest builds a new fixture for each test, so sheets, styles and the painter's caches do not
// leak from one to the next.
class GridPaintTest : public ::testing::Test, protected GridFixture {
protected:
    // Conditional formats are off by default, so tests that need them have to ask.
    static GridPaintOptions withConditionalFormats() {
        GridPaintOptions options;
        options.conditionalFormats = true;
        return options;
    }
};

TEST_F(GridPaintTest, OnePaneCountsItsPositionsAndTexts) {
    text(1, 1, "a");
    number(2, 2, 5);
    // A stored cell with an empty string is visited but draws no text, hence 2 texts below for 3
    // cells.
    sheet.setCell(3, 3, model::Cell::makeString("", 0));
    const juce::Image image = paint(192, 60);
    EXPECT_EQ(stats.panesPainted, 1);
    // 192 x 60 pixels hold 3 columns and 3 rows, and empty positions count too.
    EXPECT_EQ(stats.cellsVisited, 9);
    EXPECT_EQ(stats.mergedAreasPainted, 0);
    EXPECT_EQ(stats.textsDrawn, 2);
    EXPECT_EQ(stats.columnHeadersDrawn, 0);
}

TEST_F(GridPaintTest, GridlinesFillTheLastPixelOfEachCell) {
    const juce::Image image = paint(128, 40);
    // Scanned along pixel row 5, which lies clear of the horizontal gridlines: 64 - 1 = 63 and 128
    // - 1 = 127.
    EXPECT_EQ(columnsOf(image, 5, kGrid), (std::vector<int>{63, 127}));
    EXPECT_EQ(rowsOf(image, 5, kGrid), (std::vector<int>{19, 39}));
    // The pixel just before both gridlines of A1 is still white.
    EXPECT_EQ(pixel(image, 62, 18), kWhite);

    GridPaintOptions off;
    // The option is tried both ways against the sheet's flag: off beats a sheet with gridlines, on
    // beats one without, and when absent the sheet decides.
    off.gridlines = false;
    EXPECT_TRUE(columnsOf(paint(128, 40, off), 5, kGrid).empty());
    sheet.gridlines = false;
    EXPECT_TRUE(columnsOf(paint(128, 40), 5, kGrid).empty());
    GridPaintOptions on;
    on.gridlines = true;
    EXPECT_EQ(columnsOf(paint(128, 40, on), 5, kGrid).size(), 2u);
}

TEST_F(GridPaintTest, FillsCoverTheWholeCellAndExistOnlyForCells) {
    const int green = style(R"({"fill": {"type": "solid", "color": "#00FF00"}, "border": {"top": {"style": "thick"}}})");
    sheet.setCell(1, 2, model::Cell::makeEmpty(green));
    const juce::Image image = paint(192, 40);
    // 127 and row 19 are where B1's gridlines would be; the fill covers them.
    for (int x : {64, 100, 127}) EXPECT_EQ(pixel(image, x, 19), 0xff00ff00u) << x;
    // The line at 63 belongs to A1, which has no fill, so it stays.
    EXPECT_EQ(pixel(image, 63, 10), kGrid);
    EXPECT_EQ(stats.textsDrawn, 0);
    // The thick top of B1 at y 0 reaches the image's first row only.
    EXPECT_EQ(pixel(image, 100, 0), 0xff000000u);
    // A thick line is 3 pixels centred on the last pixel row above the cell, here y = -1, so it
    // covers -2 to 0 and leaves row 2 to the fill.
    EXPECT_EQ(pixel(image, 100, 2), 0xff00ff00u);
}

TEST_F(GridPaintTest, ConditionalFillsWithoutCellsGetNoBorders) {
    // The formula is a constant 1, so the rule holds in both cells of its range, neither of which
    // is stored.
    sheet.conditionalFormatting = testing::json(
        R"([{"type": "formula", "formula": "=1", "ranges": ["A1:A2"], "format": {"fill": "#FF0000",
             "border": {"style": "thin", "color": "#0000FF"}}}])");
    const juce::Image image = paint(128, 40, withConditionalFormats());
    EXPECT_EQ(pixel(image, 30, 10), 0xffff0000u);
    EXPECT_EQ(pixel(image, 30, 30), 0xffff0000u);
    // The conditional outline is drawn inside the cell, not as a grid border.
    EXPECT_EQ(pixel(image, 30, 0), 0xff0000ffu);
    // B1 lies outside the rule's range and stays white.
    EXPECT_EQ(pixel(image, 90, 10), kWhite);

    // The same rules with default options leave A1 white.
    GridPaintOptions withoutCf;
    EXPECT_EQ(pixel(paint(128, 40, withoutCf), 30, 10), kWhite);
}

TEST_F(GridPaintTest, SharedEdgesShowTheStrongerBorder) {
    // The bottom of A1 and the top of A2 are one edge with two different borders.
    const int thinBottom = style(R"({"border": {"bottom": {"style": "thin", "color": "#FF0000"}}})");
    const int thickTop = style(R"({"border": {"top": {"style": "thick", "color": "#0000FF"}}})");
    sheet.setCell(1, 1, model::Cell::makeEmpty(thinBottom));
    sheet.setCell(2, 1, model::Cell::makeEmpty(thickTop));
    const juce::Image image = paint(128, 60);
    // The thick line is centred on A1's last pixel row, 19, and so covers 18 to 20; the thin red
    // one leaves no trace.
    EXPECT_EQ(rowsOf(image, 30, 0xff0000ffu), (std::vector<int>{18, 19, 20}));
    EXPECT_TRUE(rowsOf(image, 30, 0xffff0000u).empty());
}

TEST_F(GridPaintTest, MergedAreasHideInnerGridlinesAndBorders) {
    const int boxed = style(R"({"border": {"top": {"style": "thin"}, "bottom": {"style": "thin"},
                                           "left": {"style": "thin"}, "right": {"style": "thin"}}})");
    // B2:C3 covers x 64 to 191 and y 20 to 59.
    sheet.merged.push_back("B2:C3");
    sheet.setCell(2, 2, model::Cell::makeString("Título", boxed));
    // The covered cells along the edges hold the area's other sides, as workbooks store them.
    for (const auto& [row, column] : {std::pair{2, 3}, {3, 2}, {3, 3}}) sheet.setCell(row, column, model::Cell::makeEmpty(boxed));
    const juce::Image image = paint(256, 80);
    EXPECT_EQ(stats.mergedAreasPainted, 1);
    // 4 columns by 4 rows, with the four merged positions counted as well.
    EXPECT_EQ(stats.cellsVisited, 16);
    EXPECT_EQ(stats.textsDrawn, 1);
    // No gridline nor border at the inner edges x = 127 and y = 39.
    EXPECT_EQ(pixel(image, 127, 25), kWhite);
    EXPECT_EQ(pixel(image, 100, 39), kWhite);
    // Borders along the outline: top at row 19, left at column 63, right at 191, bottom at 59.
    EXPECT_EQ(pixel(image, 100, 19), 0xff000000u);
    EXPECT_EQ(pixel(image, 63, 30), 0xff000000u);
    EXPECT_EQ(pixel(image, 191, 30), 0xff000000u);
    EXPECT_EQ(pixel(image, 150, 59), 0xff000000u);
    EXPECT_GT(testing::inkIn(image, {64, 20, 127, 39}), 10);
}

TEST_F(GridPaintTest, AMergedAreaTakesEachSideFromTheCellsAlongIt) {
    const int right = style(R"({"border": {"right": {"style": "thin"}}})");
    const int boxed = style(R"({"border": {"top": {"style": "thin"}, "bottom": {"style": "thin"},
                                           "left": {"style": "thin"}, "right": {"style": "thin"}}})");
    sheet.merged.push_back("B2:C3");
    // The anchor's right and bottom sides lie inside the area; C2 gives the right side beside row 2 only.
    sheet.setCell(2, 2, model::Cell::makeString("Título", boxed));
    // C3 and B3 are not stored, so they add no sides of their own.
    sheet.setCell(2, 3, model::Cell::makeEmpty(right));
    const juce::Image image = paint(256, 80);
    EXPECT_EQ(pixel(image, 100, 19), 0xff000000u);
    EXPECT_EQ(pixel(image, 63, 30), 0xff000000u);
    // y = 30 is beside row 2, where C2 gives the border; y = 50 is beside row 3, where just the
    // gridline is left.
    EXPECT_EQ(pixel(image, 191, 30), 0xff000000u);
    EXPECT_EQ(pixel(image, 191, 50), kGrid);
    // The anchor's bottom side would lie at y = 39, inside the area, so it is not drawn at the
    // area's own bottom.
    EXPECT_EQ(pixel(image, 150, 59), kGrid);
    EXPECT_EQ(pixel(image, 100, 39), kWhite);
}

TEST_F(GridPaintTest, MergedFillCoversTheWholeArea) {
    const int blue = style(R"({"fill": {"type": "solid", "color": "#0000FF"}})");
    sheet.merged.push_back("A1:B2");
    sheet.setCell(1, 1, model::Cell::makeEmpty(blue));
    const juce::Image image = paint(192, 60);
    // The points include the places of the inner gridlines, x = 63 and y = 19, and the area's last
    // pixel at (127, 39).
    for (const auto& [x, y] : {std::pair{63, 10}, {127, 39}, {100, 19}, {0, 0}}) EXPECT_EQ(pixel(image, x, y), 0xff0000ffu);
    EXPECT_EQ(pixel(image, 150, 10), kWhite);
}

TEST_F(GridPaintTest, FrozenPanesPaintInOrderWithDividers) {
    sheet.freezeRows = 1;
    sheet.freezeCols = 1;
    layout::GridViewport viewport;
    viewport.loadSheet(sheet);
    // Painted without the fixture's shift, so the header strips, 46 wide and 21 high, stay in the
    // image as offsets.
    viewport.setViewportSize(46 + 200, 21 + 100);
    viewport.setScroll(64 * 3, 20 * 3);
    juce::Image image = testing::whiteImage(246, 121);
    {
        juce::Graphics g(image);
        stats = painter.paint(g, sheet, viewport, {});
    }
    // The corner, the frozen row, the frozen column and the scrolling rest.
    EXPECT_EQ(stats.panesPainted, 4);
    // The last pixel column of A and the last pixel row of row 1.
    EXPECT_EQ(rowsOf(image, 46 + 63, 0xff605e5cu).size(), 100u);
    // The scroll of three cells must not move the divider: row 1 still ends at 21 + 20 - 1 = 40.
    EXPECT_EQ(rowsOf(image, 46 + 100, 0xff605e5cu), std::vector<int>{21 + 19});

    // paint() loads the sheet into a new viewport, so the lifted freeze takes effect at once.
    sheet.freezeRows = 0;
    sheet.freezeCols = 0;
    paint(200, 100);
    EXPECT_EQ(stats.panesPainted, 1);
}

TEST_F(GridPaintTest, ConditionalRulesAreReadAgainAfterAnotherSheet) {
    const auto rule = [](const char* colour) {
        return testing::json(std::string(R"([{"type": "formula", "formula": "=1", "ranges": ["A1"],
                                               "format": {"fill": ")") + colour + R"("}}])");
    };
    sheet.conditionalFormatting = rule("#FF0000");
    EXPECT_EQ(pixel(paint(64, 20, withConditionalFormats()), 10, 10), 0xffff0000u);
    sheet.conditionalFormatting = rule("#00FF00");
    // Still red: the same sheet is painted again, so the rules cached by the first painting are
    // used.
    EXPECT_EQ(pixel(paint(64, 20, withConditionalFormats()), 10, 10), 0xffff0000u);

    model::Sheet other;
    layout::GridViewport viewport;
    viewport.loadSheet(other);
    viewport.setViewportSize(100, 100);
    juce::Image scratch = testing::whiteImage(100, 100);
    {
        juce::Graphics g(scratch);
        // A different sheet makes the painter clear its cache, and returning to the first one
        // clears it again.
        painter.paint(g, other, viewport, withConditionalFormats());
    }
    // Now the replaced rule is read and the cell turns green.
    EXPECT_EQ(pixel(paint(64, 20, withConditionalFormats()), 10, 10), 0xff00ff00u);
}

}  // namespace
}  // namespace lumicel::render
