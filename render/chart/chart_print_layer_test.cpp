#include "render/chart/chart_print_layer.h"

#include <gtest/gtest.h>

#include "layout/print_pages.h"
#include "render/chart/chart_frames.h"
#include "render/font/font_cache.h"

namespace lumicel::render {
namespace {

using model::Cell;

class PrintedChartsTest : public ::testing::Test {
protected:
    PrintedChartsTest() {
        sheet().setCell(1, 2, Cell::makeString("Ventas", 0));
        for (int row = 2; row <= 100; ++row) {
            sheet().setCell(row, 1, Cell::makeString("F" + std::to_string(row), 0));
            sheet().setCell(row, 2, Cell::makeNumber(row, 0));
        }
    }

    model::Sheet& sheet() { return book.sheetAt(0); }

    void addChart(double x, double y, double w, double h, const char* range = "A1:B5") {
        book.charts.push(core::Json::object({{"sheetId", sheet().id},
                                             {"range", range},
                                             {"pos", core::Json::object({{"x", x}, {"y", y}, {"w", w}, {"h", h}})}}));
    }

    void build(const char* printArea = nullptr, const char* titleRows = nullptr) {
        core::Json options = core::Json::object({});
        if (printArea) options.set("printArea", printArea);
        if (titleRows) options.set("titleRows", titleRows);
        model = layout::buildPrintModel(sheet(), nullptr, options, {chartCellAreas(book, sheet()), {}});
        pages = layout::buildPageList(model);
        charts = std::make_unique<PrintedCharts>(painter, &book, nullptr, sheet(), model);
    }

    FontCache fonts = FontCache::loadSystemFamilies();
    ChartPainter painter{fonts};
    model::Workbook book = model::Workbook::createDefault("Libro");
    layout::PrintModel model;
    std::vector<layout::PrintPage> pages;
    std::unique_ptr<PrintedCharts> charts;
};

TEST_F(PrintedChartsTest, AChartIsRasterisedOnceAtThreeTimesItsFrame) {
    addChart(64, 20, 240, 150);
    build();
    ASSERT_GE(pages.size(), 2u);
    const std::vector<PlacedChart> first = charts->onPage(pages[0], 3);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].frame, juce::Rectangle<float>(64, 20, 240, 150));
    EXPECT_EQ(first[0].image.getWidth(), 720);
    EXPECT_EQ(first[0].image.getHeight(), 450);
    // The bars, low in the plot (which ends at chart y 124), in the first palette colour.
    bool paletteFound = false;
    for (int x = 0; x < 720 && !paletteFound; ++x) {
        paletteFound = first[0].image.getPixelAt(x, 110 * 3).getARGB() == seriesColour(0).getARGB();
    }
    EXPECT_TRUE(paletteFound);
    // A chart on the first page only is not on the second, and its raster is
    // not kept for later pages: asking again draws it anew.
    EXPECT_TRUE(charts->onPage(pages[1], 3).empty());
    const juce::Image again = charts->onPage(pages[0], 3).at(0).image;
    EXPECT_NE(again, first[0].image);
    EXPECT_EQ(again.getBounds(), first[0].image.getBounds());
}

TEST_F(PrintedChartsTest, ChartsSpanningPagesShowOnEachBelowTheTitleRows) {
    addChart(0, 1200, 200, 800);
    build();
    ASSERT_GE(pages.size(), 3u);
    const double secondTop = [&] {
        double y = 0;
        for (std::size_t i = 0; i < pages[1].firstRow; ++i) y += model.bodyRows[i].heightPx;
        return y;
    }();
    const std::vector<PlacedChart> onSecond = charts->onPage(pages[1], 3);
    ASSERT_EQ(onSecond.size(), 1u);
    EXPECT_FLOAT_EQ(onSecond[0].frame.getY(), static_cast<float>(1200 - secondTop));
    const std::vector<PlacedChart> onThird = charts->onPage(pages[2], 3);
    ASSERT_EQ(onThird.size(), 1u);
    EXPECT_EQ(onThird[0].image, onSecond[0].image);
    EXPECT_LT(onThird[0].frame.getY(), 0);
    EXPECT_EQ(PrintedCharts::bodyArea(pages[1]),
              juce::Rectangle<float>(0, 0, static_cast<float>(pages[1].widthPx),
                                     static_cast<float>(pages[1].bodyHeightPx)));
}

TEST_F(PrintedChartsTest, HiddenRowsBeforeThePrintedRangeTakeNoRoom) {
    for (int row = 2; row <= 5; ++row) sheet().hiddenRows.insert(row);
    addChart(0, 300, 200, 100);
    build("A10:D40");
    ASSERT_FALSE(pages.empty());
    const std::vector<PlacedChart> placed = charts->onPage(pages[0], 1);
    ASSERT_EQ(placed.size(), 1u);
    // Rows 1 and 6 to 9 lie above the range: 100 px, not 180.
    EXPECT_FLOAT_EQ(placed[0].frame.getY(), 200);
}

// Rows are 20 px. A chart keeps its place among the rows: title rows inside
// the range take their room where they lie, and on the page where they fall
// below printed rows the page is the sheet in order.
TEST_F(PrintedChartsTest, ChartsKeepTheirRowsWithTitleRowsInsideTheRange) {
    struct Case {
        const char* titles;
        float firstBodyTop;  // where page 1's charts may show from
    };
    const Case cases[] = {{"1:1", 20}, {"2:2", 0}, {"3:4", 0}};
    addChart(0, 100, 100, 60);   // rows 6 to 8
    addChart(0, 1200, 100, 60);  // rows 61 to 63, on page 2
    for (const Case& c : cases) {
        build(nullptr, c.titles);
        ASSERT_GE(pages.size(), 2u) << c.titles;
        // Page 1 shows rows 1 on in sheet order: the chart sits where its rows do.
        const std::vector<PlacedChart> first = charts->onPage(pages[0], 1);
        ASSERT_EQ(first.size(), 1u) << c.titles;
        EXPECT_FLOAT_EQ(first[0].frame.getY(), 100) << c.titles;
        const juce::Rectangle<float> body = PrintedCharts::bodyArea(pages[0]);
        EXPECT_FLOAT_EQ(body.getY(), c.firstBodyTop) << c.titles;
        EXPECT_FLOAT_EQ(body.getBottom(), static_cast<float>(pages[0].titleHeightPx + pages[0].bodyHeightPx)) << c.titles;
        // Page 2 repeats the titles on top, then its body rows from their sheet row on.
        const std::vector<PlacedChart> second = charts->onPage(pages[1], 1);
        ASSERT_EQ(second.size(), 1u) << c.titles;
        const double firstRowTop = 20.0 * (model.bodyRows[pages[1].firstRow].row - 1);
        EXPECT_FLOAT_EQ(second[0].frame.getY(), static_cast<float>(pages[1].titleHeightPx + 1200 - firstRowTop))
            << c.titles;
    }
}

TEST_F(PrintedChartsTest, AChartBelowTheCellsWidensThePrintedRange) {
    addChart(0, 2400, 200, 100);
    build();
    ASSERT_TRUE(model.range);
    EXPECT_GE(model.range->row2, 125);
    std::size_t found = 0;
    for (const layout::PrintPage& page : pages) found += charts->onPage(page, 1).size();
    EXPECT_EQ(found, 1u);
}

TEST_F(PrintedChartsTest, BudgetsLowerTheScaleThenLeaveTheFrameOnly) {
    ChartBudget budget;
    budget.pixels = 720 * 450 + 240 * 150 + 100;
    addChart(0, 0, 240, 150);
    addChart(300, 0, 240, 150);
    addChart(0, 200, 240, 150);
    build();
    charts->shareBudget(budget);
    const std::vector<PlacedChart> placed = charts->onPage(pages[0], 3);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].image.getWidth(), 720);
    EXPECT_EQ(placed[1].image.getWidth(), 240);  // at scale 1
    EXPECT_FALSE(placed[2].image.isValid());     // frame only
    EXPECT_EQ(budget.pixels, 100);
}

TEST_F(PrintedChartsTest, ACellBudgetSpentLeavesTheFrameOnly) {
    ChartBudget budget;
    budget.cells = 10;
    addChart(0, 0, 240, 150, "A1:B5");  // 10 cells
    addChart(0, 200, 240, 150, "A1:B2");
    build();
    charts->shareBudget(budget);
    const std::vector<PlacedChart> placed = charts->onPage(pages[0], 1);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_TRUE(placed[0].image.isValid());
    EXPECT_FALSE(placed[1].image.isValid());
    EXPECT_EQ(budget.cells, 0);
}

}  // namespace
}  // namespace lumicel::render
