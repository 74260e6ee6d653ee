/*
 * Compares range reads with single cell lookups on a random sheet from a fixed seed. The context
 * gets no range cache, so each rangeValue call reads the sheet afresh and sees the changes made
 * between rounds.
 */
#include "formula/workbook_context.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>

#include "model/workbook.h"

namespace lumicel::formula {
namespace {

model::Cell randomCell(std::mt19937& random) {
    switch (random() % 8) {
        case 0: return model::Cell::makeNumber(static_cast<double>(random() % 1000) / 8, 0);
        case 1: return model::Cell::makeString(std::string(random() % 20, 'z'), 0);
        case 2: return model::Cell::makeBoolean(random() % 2 == 0, 0);
        case 3: return model::Cell::makeError("#N/D", 0);
        case 4: return model::Cell::makeEmpty(3);
        case 5: return model::Cell::makeDate(45000, 0);
        // Here and in the default case the kind and the stored value disagree: an error holding a
        // number, a number holding text. Range reads must treat both as valueFromCell does.
        case 6: return model::Cell{model::CellKind::Error, 0, 7.0, std::nullopt};
        default: return model::Cell{model::CellKind::Number, 0, std::string("12"), std::nullopt};
    }
}

// However the rectangle is read (looking up each position, walking its
// columns into a full block or into only its cells), each position reads as
// its cell, also after cells were erased and stored out of row order.
TEST(WorkbookContextRanges, EveryWayOfReadingMatchesTheCellsOneByOne) {
    model::Workbook book = model::Workbook::createDefault("Libro");
    model::Sheet& sheet = book.sheetAt(0);
    std::mt19937 random(9);
    for (int row = 1; row <= 60; ++row) {
        for (int col = 1; col <= 8; ++col) {
            // About a quarter of the positions stay without a cell.
            if (random() % 4 != 0) sheet.setCell(row, col, randomCell(random));
        }
    }
    const WorkbookContext context(&book, &sheet, 1, 1);
    // The first has 4 positions and is looked up one by one. The one of 400 by 30 has 12000
    // positions for at most 480 cells at first, so it reads as sparse. {20, 4, 1, 1} has its
    // corners reversed, and {1, 2, 300, 2} takes the single column walk.
    const model::CellRange rectangles[] = {
        {3, 2, 4, 3},   {1, 1, 60, 8}, {5, 1, 45, 8},  {1, 1, 400, 30},
        {58, 7, 70, 12}, {20, 4, 1, 1}, {1, 2, 300, 2}, {40, 3, 250, 5},
    };
    const auto expectReadCellByCell = [&](const model::CellRange& rectangle) {
        const Value read = context.rangeValue("", RangeArea{rectangle, false, false});
        const auto& range = std::get<Range>(read);
        const model::CellRange r = rectangle.normalized();
        ASSERT_EQ(range.rows, static_cast<std::uint64_t>(r.row2 - r.row1 + 1));
        ASSERT_EQ(range.cols, static_cast<std::uint64_t>(r.col2 - r.col1 + 1));
        EXPECT_EQ(range.sheet, sheet.name);
        EXPECT_EQ(range.originRow, r.row1);
        EXPECT_EQ(range.originCol, r.col1);
        std::uint64_t nonBlank = 0;
        for (std::uint64_t i = 0; i < range.rows; ++i) {
            for (std::uint64_t j = 0; j < range.cols; ++j) {
                const Value expected = valueFromCell(sheet.findCell(r.row1 + static_cast<int>(i), r.col1 + static_cast<int>(j)));
                nonBlank += expected.index() != 0;
                EXPECT_EQ(range.at(i, j), expected) << r.row1 + i << "," << r.col1 + j;
            }
        }
        std::uint64_t visitedNonBlank = 0;
        // Blank cells may be visited too, so only the others are counted. The count catches values
        // visited twice or left out, which reading by position would not show.
        range.forEachStored([&](std::uint64_t, const Value& v) { visitedNonBlank += v.index() != 0; });
        EXPECT_EQ(visitedNonBlank, nonBlank);
    };
    for (const model::CellRange& rectangle : rectangles) expectReadCellByCell(rectangle);
    for (int round = 0; round < 3; ++round) {
        // Changes reach down to row 280, past the first 60 rows, and an erase may hit a position
        // that holds nothing.
        for (int change = 0; change < 300; ++change) {
            const int row = 1 + static_cast<int>(random() % 280);
            const int col = 1 + static_cast<int>(random() % 6);
            if (random() % 3 == 0) {
                sheet.eraseCell(row, col);
            } else {
                sheet.setCell(row, col, randomCell(random));
            }
        }
        for (const model::CellRange& rectangle : rectangles) expectReadCellByCell(rectangle);
    }
}

}  // namespace
}  // namespace lumicel::formula
