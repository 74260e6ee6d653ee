/*
 * Checks the page index against a plain scan of all charts, over several page layouts and random
 * frames. pagesOf and startsOf build a layout from a PageGrid, framesOver scatters charts over it,
 * and the main test expects the same charts in the same order from both ways. A second test covers
 * pages the index was not built from.
 */
#include "render/chart/chart_print_layer_pages.h"

#include <gtest/gtest.h>

#include <random>

namespace lumicel::render {
namespace {

// A grid of pages over columns and rows of equal size.
struct PageGrid {
    const char* name;
    std::size_t columns;
    double columnWidth;
    std::size_t columnsPerPage;
    std::size_t rows;
    double rowHeight;
    std::size_t rowsPerPage;
    double titleHeight;
    std::size_t leadingRows;  // on the second row band only
    // Band ids then fall as pages go right and down, so a search relying on ids following position
    // would fail.
    bool bandsNumberedBackwards = false;
};

// Gives count + 1 entries, like the starts used in printing: 3 columns of 64 give 0, 64, 128 and
// 192.
std::vector<double> startsOf(std::size_t count, double size) {
    std::vector<double> starts;
    for (std::size_t i = 0; i <= count; ++i) starts.push_back(static_cast<double>(i) * size);
    return starts;
}

// Pages run left to right, then down, and the last band on each axis takes what remains: 23
// columns at 5 per page make five column bands, the last with 3 columns, 144 px wide at 48 each.
std::vector<layout::PrintPage> pagesOf(const PageGrid& grid) {
    std::vector<layout::PrintPage> pages;
    std::size_t rowBand = 0;
    for (std::size_t row = 0; row < grid.rows; row += grid.rowsPerPage, ++rowBand) {
        std::size_t columnBand = 0;
        for (std::size_t column = 0; column < grid.columns; column += grid.columnsPerPage, ++columnBand) {
            layout::PrintPage page;
            page.pageNumber = static_cast<std::int32_t>(pages.size() + 1);
            // The ids are unsigned, so a grid using this must stay within 1000 bands per axis or
            // the subtraction wraps round.
            page.columnBand = grid.bandsNumberedBackwards ? 1000 - columnBand : columnBand;
            page.rowBand = grid.bandsNumberedBackwards ? 1000 - rowBand : rowBand;
            page.firstRow = row;
            page.rowCount = std::min(grid.rowsPerPage, grid.rows - row);
            page.firstColumn = column;
            page.columnCount = std::min(grid.columnsPerPage, grid.columns - column);
            page.widthPx = static_cast<double>(page.columnCount) * grid.columnWidth;
            page.titleHeightPx = grid.titleHeight;
            page.bodyHeightPx = static_cast<double>(page.rowCount) * grid.rowHeight;
            // Leading rows make the body area start at the page's top and take in the title
            // height, so this row band tests the other branch of bodyArea.
            page.leadingRows = rowBand == 1 ? grid.leadingRows : 0;
            pages.push_back(page);
        }
    }
    return pages;
}

// Frames at random, many on the grid lines themselves, some empty, some
// reaching beyond the sheet and some over every page.
std::vector<juce::Rectangle<double>> framesOver(const PageGrid& grid, std::mt19937& random) {
    const double width = static_cast<double>(grid.columns) * grid.columnWidth;
    const double height = static_cast<double>(grid.rows) * grid.rowHeight;
    // Left edges run from a quarter of the sheet's width before it to a tenth beyond it, so some
    // charts miss every page.
    std::uniform_real_distribution<double> x(-width / 4, width * 1.1);
    std::uniform_real_distribution<double> y(-height / 4, height * 1.1);
    std::uniform_int_distribution<std::size_t> column(0, grid.columns);
    std::uniform_int_distribution<std::size_t> row(0, grid.rows);
    std::uniform_int_distribution<int> kind(0, 9);
    std::vector<juce::Rectangle<double>> frames;
    for (int i = 0; i < 400; ++i) {
        switch (kind(random)) {
            case 0: frames.push_back({-10, -10, width + 20, height + 20}); break;
            // A frame without width must be found on no page, wherever it lies.
            case 1: frames.push_back({x(random), y(random), 0, 40}); break;
            case 2:
            case 3: {
                // The corners are drawn independently, so the width or height may come out zero or
                // negative, which the exact test rejects. The others have edges right on column
                // and row lines, where a page edge may also lie.
                const double left = static_cast<double>(column(random)) * grid.columnWidth;
                const double top = static_cast<double>(row(random)) * grid.rowHeight;
                const double right = static_cast<double>(column(random)) * grid.columnWidth;
                const double bottom = static_cast<double>(row(random)) * grid.rowHeight;
                frames.push_back(juce::Rectangle<double>(left, top, right - left, bottom - top));
                break;
            }
            default:
                // The size uses fresh draws, giving a width between about a sixth and 0.62 of the
                // sheet's, so these frames are never empty and often cross several pages.
                frames.push_back({x(random), y(random), x(random) / 3 + width / 4, y(random) / 3 + height / 4});
        }
    }
    return frames;
}

// Values follow the field order of PageGrid. The fractional sizes give page extents that are not
// whole pixels, such as 493.5 for 7 columns of 70.5.
const PageGrid kGrids[] = {
    {"one page", 5, 64, 10, 20, 20, 50, 0, 0},
    {"one column of pages", 4, 64, 4, 300, 20, 40, 0, 0},
    {"one row of pages", 200, 64, 9, 12, 20, 40, 0, 0},
    {"grid with title rows", 60, 70.5, 7, 400, 17.25, 45, 34.5, 0},
    {"titles below leading rows", 30, 64, 6, 200, 20, 30, 40, 3},
    {"uneven last pages", 23, 48, 5, 97, 21, 10, 0, 0},
    {"bands numbered backwards", 40, 64, 6, 150, 20, 25, 0, 0, true},
};

TEST(ChartPageIndexTest, FindsTheChartsEachPageWouldFindAmongAllInTheirOrder) {
    // The fixed seed repeats the frames from run to run, though the distributions may give other
    // values with another standard library. One generator serves all grids, so adding or moving a
    // grid changes the frames of those after it.
    std::mt19937 random(20261216);
    for (const PageGrid& grid : kGrids) {
        SCOPED_TRACE(grid.name);
        const std::vector<double> columnStarts = startsOf(grid.columns, grid.columnWidth);
        const std::vector<double> rowStarts = startsOf(grid.rows, grid.rowHeight);
        const std::vector<layout::PrintPage> pages = pagesOf(grid);
        const std::vector<juce::Rectangle<double>> frames = framesOver(grid, random);
        const ChartPageIndex index(frames, pages, columnStarts, rowStarts);
        for (const layout::PrintPage& page : pages) {
            SCOPED_TRACE(page.pageNumber);
            const std::optional<juce::Point<double>> origin = chartPageOrigin(page, columnStarts, rowStarts);
            // An assertion, not an expectation, because the origin is dereferenced below.
            ASSERT_TRUE(origin);
            std::vector<std::size_t> everyChart;
            // The reference answer: every chart tried in frame order, so the comparison below also
            // catches a wrong order or a duplicate.
            for (std::size_t chart = 0; chart < frames.size(); ++chart)
                if (chartFrameOnPage(frames[chart], page, *origin)) everyChart.push_back(chart);
            const std::vector<std::size_t>* found = index.chartsOn(page);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(*found, everyChart);
        }
    }
}

TEST(ChartPageIndexTest, APageNotInTheListIsNotAnswered) {
    // Chosen by position in kGrids. It has nine bands on each axis, so column band 99 below does
    // not exist.
    const PageGrid grid = kGrids[3];
    const std::vector<layout::PrintPage> pages = pagesOf(grid);
    const ChartPageIndex index({{0, 0, 100, 100}}, pages, startsOf(grid.columns, grid.columnWidth),
                               startsOf(grid.rows, grid.rowHeight));
    layout::PrintPage moved = pages[0];
    // The bands still match a listed page, so the refusal has to come from comparing the first
    // row.
    moved.firstRow += 1;
    EXPECT_EQ(index.chartsOn(moved), nullptr);
    layout::PrintPage elsewhere = pages[0];
    // Here the lookup by band pair already finds nothing.
    elsewhere.columnBand = 99;
    EXPECT_EQ(index.chartsOn(elsewhere), nullptr);
    ASSERT_NE(index.chartsOn(pages[0]), nullptr);
    // The first page is 493.5 px wide with 776.25 px of body, so the single 100 by 100 chart at
    // the corner, number 0, lies on it.
    EXPECT_EQ(*index.chartsOn(pages[0]), std::vector<std::size_t>{0});
}

}  // namespace
}  // namespace lumicel::render
