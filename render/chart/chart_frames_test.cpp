/*
 * Checks which charts belong to a sheet and which cells their frames cover, using a default
 * workbook with cells of 64 by 20 pixels. Expected ranges list first row, first column, last row
 * and last column.
 */
#include "render/chart/chart_frames.h"

#include <gtest/gtest.h>

namespace lumicel::render {
namespace {

using model::CellRange;

core::Json chartAt(const std::string& sheetId, double x, double y, double w, double h) {
    return core::Json::object({{"sheetId", sheetId},
                               {"range", "A1:B3"},
                               {"pos", core::Json::object({{"x", x}, {"y", y}, {"w", w}, {"h", h}})}});
}

class ChartFrames : public ::testing::Test {
protected:
    model::Sheet& sheet() { return book.sheetAt(0); }
    void add(core::Json chart) { book.charts.push(std::move(chart)); }

    model::Workbook book = model::Workbook::createDefault("Libro");
};

TEST_F(ChartFrames, ChartsMatchTheirSheetById) {
    EXPECT_TRUE(chartCellAreas(book, sheet()).empty());
    add(chartAt("otra", 0, 0, 200, 100));
    add(core::Json::object({{"sheetId", 7}}));
    EXPECT_TRUE(sheetCharts(book, sheet()).empty());
    EXPECT_TRUE(chartCellAreas(book, sheet()).empty());
    add(chartAt(sheet().id, 0, 0, 200, 100));
    ASSERT_EQ(sheetCharts(book, sheet()).size(), 1u);
    // Comparing addresses shows that the result points at the workbook's own third chart, not at a
    // copy.
    EXPECT_EQ(sheetCharts(book, sheet())[0], &book.charts.at(2));
}

TEST_F(ChartFrames, FramesCoverTheCellsTheyOverlap) {
    struct Case {
        const char* name;
        core::Json pos;
        std::vector<CellRange> cells;
    };
    // For the default position, x 400 / 64 = 6.25 falls in column 7 and the right edge 880 / 64 =
    // 13.75 in column 14; y 150 to 450 gives rows 8 to 23. An edge exactly on a boundary does not
    // take in the next cell, so 128 ends in column 2. The 1 by 1 chart grows to 120 by 80 first
    // and so reaches column 3 and row 5.
    const Case cases[] = {
        // Default position 400, 150 and size 480 x 300 over 64 x 20 cells.
        {"default position", core::Json(), {CellRange{8, 7, 23, 14}}},
        {"edges on cell boundaries", core::Json::object({{"x", 0}, {"y", 0}, {"w", 128}, {"h", 80}}),
         {CellRange{1, 1, 4, 2}}},
        {"partly left of the sheet", core::Json::object({{"x", -100}, {"y", 0}, {"w", 228}, {"h", 80}}),
         {CellRange{1, 1, 4, 2}}},
        {"wholly left of the sheet", core::Json::object({{"x", -500}, {"y", 0}, {"w", 228}, {"h", 80}}), {}},
        {"minimum size", core::Json::object({{"x", 64}, {"y", 20}, {"w", 1}, {"h", 1}}), {CellRange{2, 2, 5, 3}}},
    };
    for (const Case& c : cases) {
        // Starts each case with an empty array; otherwise charts from earlier cases would add
        // their areas.
        book.charts = core::Json(core::Json::Type::Array);
        add(core::Json::object({{"sheetId", sheet().id}, {"pos", c.pos}}));
        EXPECT_EQ(chartCellAreas(book, sheet()), c.cells) << c.name;
    }
}

TEST_F(ChartFrames, HiddenRowsTakeNoRoomAndEachFrameKeepsItsCells) {
    for (int row = 2; row <= 5; ++row) sheet().hiddenRows.insert(row);
    sheet().colWidths["A"] = 200;
    add(chartAt(sheet().id, 150, 100, 120, 80));
    // Rows 2 to 5 are hidden, so y 100 starts row 10 and 180 ends row 13;
    // column A is 200 px wide, so x 270 lies in column C.
    EXPECT_EQ(chartCellAreas(book, sheet()), (std::vector<CellRange>{{10, 1, 13, 3}}));
    add(chartAt(sheet().id, 1000, 2000, 120, 80));
    // Past the 200 px of column A, x 1000 is 12.5 columns further on, in column 14. The four
    // hidden rows shift y 2000 from row 101 to row 105.
    EXPECT_EQ(chartCellAreas(book, sheet()), (std::vector<CellRange>{{10, 1, 13, 3}, {105, 14, 108, 16}}));
}

}  // namespace
}  // namespace lumicel::render
