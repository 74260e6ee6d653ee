/*
 * Checks that large ranges are shared through the cache until a cell inside them changes, that
 * reading a rectangle matches reading its cells one by one, and that formulas see cells recomputed
 * in the same pass. Sharing is judged by comparing storage, freshness by comparing values. The
 * first fixture attaches a cache to a bare context and has to report writes to it itself, while
 * the last one goes through the engine.
 */
#include "formula/range_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "formula/engine.h"
#include "formula/workbook_context.h"
#include "model/workbook.h"

namespace lumicel::formula {
namespace {

constexpr int kTableRows = 3000;

class RangeCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Column 1 holds the row number and column 2 holds 1, so the last cell of column 2 starts
        // as 1.
        for (int row = 1; row <= kTableRows; ++row) {
            sheet().setCell(row, 1, model::Cell::makeNumber(row, 0));
            sheet().setCell(row, 2, model::Cell::makeNumber(1, 0));
        }
        context.rangeCache = &cache;
    }

    model::Sheet& sheet() { return book.sheetAt(0); }
    Range read(const RangeArea& area, std::string_view sheetName = "") {
        return std::get<Range>(context.rangeValue(sheetName, area));
    }
    // Writes the cell as a recalculation does: the sheet, then the cache.
    void write(int row, int col, double number) {
        sheet().setCell(row, col, model::Cell::makeNumber(number, 0));
        cache.cellChanged(&sheet(), row, col);
    }

    model::Workbook book = model::Workbook::createDefault("Libro");
    RangeCache cache;
    WorkbookContext context{&book, &book.sheetAt(0), 1, 10};
};

struct SharedAreaCase {
    const char* label;
    RangeArea area;
};

const std::vector<SharedAreaCase> kSharedAreas = {
    {"large rectangle", {{1, 1, kTableRows, 2}, false, false}},
    {"reversed large rectangle", {{kTableRows, 2, 1, 1}, false, false}},
    {"whole columns", {{1, 1, model::kMaxRows, 2}, true, false}},
};

TEST_F(RangeCacheTest, LargeAreasAreSharedUntilACellInsideChanges) {
    for (const SharedAreaCase& c : kSharedAreas) {
        const Range first = read(c.area);
        EXPECT_EQ(read(c.area).storage, first.storage) << c.label;

        // Column 3 lies just right of the shared areas, which all end at column 2.
        write(kTableRows, 3, 7);
        EXPECT_EQ(read(c.area).storage, first.storage) << c.label << ": a change outside keeps the range";

        write(kTableRows, 2, 42);
        const Range after = read(c.area);
        EXPECT_NE(after.storage, first.storage) << c.label;
        // at counts from zero inside the range, so row 3000, column 2 is at(2999, 1).
        EXPECT_EQ(after.at(kTableRows - 1, 1), Value(42.0)) << c.label;
        EXPECT_EQ(first.at(kTableRows - 1, 1), Value(1.0)) << c.label << ": values already handed out stay";
        // The next case reads the same sheet and expects 1 here before its own write.
        write(kTableRows, 2, 1);
    }
}

TEST_F(RangeCacheTest, SmallRectanglesAreReadFreshEveryTime) {
    const RangeArea small{{1, 1, 10, 2}, false, false};
    const Range first = read(small);
    // The cache is not told of this write, so a range kept from the first read would still give 1
    // at row 5, column 2.
    sheet().setCell(5, 2, model::Cell::makeNumber(9, 0));
    EXPECT_EQ(read(small).at(4, 1), Value(9.0));
    EXPECT_EQ(first.at(4, 1), Value(1.0));
}

TEST_F(RangeCacheTest, TheSameRectangleOnAnotherSheetIsItsOwnRange) {
    const RangeArea area{{1, 1, kTableRows, 2}, false, false};
    const Range here = read(area);
    // Same corners, other sheet: the lookup must compare the sheet too, or this read would return
    // the first sheet's numbers, with 1 instead of blank at the top left.
    const Range there = read(area, book.sheetAt(1).name);
    EXPECT_NE(here.storage, there.storage);
    EXPECT_EQ(here.at(0, 0), Value(1.0));
    EXPECT_EQ(there.at(0, 0), Value(Blank{}));
}

// The rectangle's cells read as a sheet of few cells, of many cells
// elsewhere and with the rectangle mostly empty: every way of reading
// gives the same positions.
struct ReadCase {
    const char* label;
    int fillerCells;
    int filledEvery;
};

TEST(RectangleReadTest, EveryWayOfReadingGivesTheSheetsCells) {
    const std::vector<ReadCase> cases = {
        {"walking a sheet of few cells", 0, 1},
        {"probing a sheet of many cells", 200000, 1},
        {"keeping only the cells of a sparse rectangle", 0, 7},
        {"walking a sheet with some cells elsewhere", 20000, 2},
    };
    const model::CellRange r{3, 2, 2002, 6};
    for (const ReadCase& c : cases) {
        model::Workbook book = model::Workbook::createDefault("Libro");
        model::Sheet& sheet = book.sheetAt(0);
        for (int filler = 0; filler < c.fillerCells; ++filler) {
            // Filler starts at row 5000 and column 20, so it adds to the sheet's cell count
            // without entering the rectangle; 200000 cells fill rows 5000 to 24999.
            sheet.setCell(5000 + filler / 10, 20 + filler % 10, model::Cell::makeNumber(-1, 0));
        }
        int position = 0;
        // The loops go one cell beyond the rectangle on each side, so a read off by one row or
        // column can pick up a value that belongs outside.
        for (int row = r.row1 - 1; row <= r.row2 + 1; ++row) {
            for (int col = r.col1 - 1; col <= r.col2 + 1; ++col, ++position) {
                if (position % c.filledEvery != 0) continue;
                // Text and numbers are mixed: position 6 becomes t6 and position 8 the number 8.
                if (position % 3 == 0) {
                    sheet.setCell(row, col, model::Cell::makeString("t" + std::to_string(position), 0));
                } else {
                    sheet.setCell(row, col, model::Cell::makeNumber(position, 0));
                }
            }
        }
        WorkbookContext context(&book, &sheet, 1, 1);
        const Range range = std::get<Range>(context.rangeValue("", {r, false, false}));
        // The shape is asserted, not just expected, because the loops below index by it.
        ASSERT_EQ(range.rows, 2000u) << c.label;
        ASSERT_EQ(range.cols, 5u) << c.label;
        EXPECT_EQ(range.originRow, r.row1) << c.label;
        EXPECT_EQ(range.originCol, r.col1) << c.label;
        for (int row = r.row1; row <= r.row2; ++row) {
            for (int col = r.col1; col <= r.col2; ++col) {
                ASSERT_EQ(range.at(row - r.row1, col - r.col1), valueFromCell(sheet.findCell(row, col)))
                    << c.label << " at " << row << "," << col;
            }
        }
    }
}

class RangeCacheInEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int row = 1; row <= kTableRows; ++row) sheet().setCell(row, 1, model::Cell::makeNumber(1, 0));
    }

    void input(std::string_view address, const std::string& text) { engine.setCellInputAt(sheet(), address, text); }
    model::CellValue valueAt(std::string_view address) { return sheet().findCellAt(address)->value; }
    model::Sheet& sheet() { return book.sheetAt(0); }

    model::Workbook book = model::Workbook::createDefault("Libro");
    Engine engine{book};
};

TEST_F(RangeCacheInEngineTest, ReadersAfterARecomputedCellInsideTheRectangleSeeItsNewValue) {
    input("B2", "=A1*10");
    input("D1", "=SUMA(A1:B3000)");
    input("D2", "=SUMA(A1:B3000)+1");
    // B2 lies inside the summed rectangle and becomes 50 in the same recalculation, so D1 must be
    // 2999 + 5 + 50 = 3054; with the old B2 of 10 it would be 3014.
    engine.setCellInputAt(sheet(), "A1", 5.0);
    EXPECT_EQ(valueAt("B2"), model::CellValue(50.0));
    EXPECT_EQ(valueAt("D1"), model::CellValue(2999 + 5 + 50.0));
    EXPECT_EQ(valueAt("D2"), model::CellValue(2999 + 5 + 50 + 1.0));
    engine.setCellInputAt(sheet(), "A1", 2.0);
    EXPECT_EQ(valueAt("D1"), model::CellValue(2999 + 2 + 20.0));
    EXPECT_EQ(valueAt("D2"), model::CellValue(2999 + 2 + 20 + 1.0));
}

// INDIRECTO registers no dependency on the rectangle, so C1 reads it
// before B2, which follows C1, is recomputed; D2, which follows B2, must
// not get that earlier copy.
TEST_F(RangeCacheInEngineTest, ARectangleReadBeforeACellInsideItIsRecomputedIsNotReusedAfter) {
    input("C1", "=SUMA(INDIRECTO(\"A1:B3000\"))");
    // C1*0 adds nothing to the value but makes B2 follow C1.
    input("B2", "=C1*0+A1*10");
    input("D2", "=SUMA(A1:B3000)");
    const CellInputResult result = engine.setCellInputAt(sheet(), "A1", 5.0);
    const auto at = [&](std::string_view address) {
        // An address absent from changed gets the list's size as its position.
        return std::find(result.changed.begin(), result.changed.end(), address) - result.changed.begin();
    };
    ASSERT_LT(at("C1"), at("B2"));
    // A copy taken while B2 still held 10 would give 3014 here instead of 3054.
    EXPECT_EQ(valueAt("D2"), model::CellValue(2999 + 5 + 50.0));
}

}  // namespace
}  // namespace lumicel::formula
