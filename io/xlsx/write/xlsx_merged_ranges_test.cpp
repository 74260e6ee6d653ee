/*
 * Checks which merged ranges survive export, in three ways: a table of hand-made overlaps, a
 * comparison with a plain pairwise check on random ranges, and grids built to be disjoint. All go
 * through one helper that returns the exported references. Exact lists are compared nearly
 * throughout, so order matters as well as content.
 */
#include "io/xlsx/write/xlsx_merged_ranges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model/cell_address.h"

namespace lumicel::io::xlsx {
namespace {

std::vector<std::string> kept(const std::vector<std::string>& stored) {
    WarningList warnings;
    return exportableMergedRanges(stored, &warnings);
}

// In the whole-row case, 3:3 is dropped because it shares A3 with the first column, and the
// columns come back with explicit rows. In the case about dropped ranges, D4:F6 overlaps only
// B2:E5, which has already lost to A1:C3, so it stays.
TEST(ExportableMergedRanges, LaterRangesSharingACellAreDropped) {
    struct Case {
        const char* name;
        std::vector<std::string> stored;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"covers the first row", {"B2:D4", "A3:C5"}, {"B2:D4"}},
        {"covers the first column", {"B2:D4", "C1:E2"}, {"B2:D4"}},
        {"starts inside", {"C3:D4", "A1:E9"}, {"C3:D4"}},
        {"crosses without a corner inside", {"A5:Z5", "M:M"}, {"A5:Z5"}},
        {"whole row over whole columns", {"A:A", "C:C", "3:3", "B:B"}, {"A1:A1048576", "C1:C1048576", "B1:B1048576"}},
        {"touching edges", {"A1:B2", "C1:D2", "A3:B4", "C3:D4"}, {"A1:B2", "C1:D2", "A3:B4", "C3:D4"}},
        {"dropped ranges do not block", {"A1:C3", "B2:E5", "D4:F6"}, {"A1:C3", "D4:F6"}},
        {"a corner far down", {"XFD1048575:XFD1048576", "XFC1:XFD1048575"}, {"XFD1048575:XFD1048576"}},
    };
    for (const Case& c : cases) EXPECT_EQ(kept(c.stored), c.kept) << c.name;
}

TEST(ExportableMergedRanges, AgreesWithPairwiseChecksOnRandomRanges) {
    // A fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 random(7);
    auto coordinate = [&](int most) { return std::uniform_int_distribution<int>(1, most)(random); };
    for (int round = 0; round < 50; ++round) {
        std::vector<std::string> stored;
        std::vector<model::CellRange> expected;
        for (int i = 0; i < 200; ++i) {
            // Even rounds spread 200 tries over 40 by 40 cells, odd rounds over 12 by 12, where
            // clashes are far more frequent.
            const int size = round % 2 == 0 ? 40 : 12;
            model::CellRange range{coordinate(size), coordinate(size), coordinate(size), coordinate(size)};
            range = range.normalized();
            // Single cells are never exported, so they stay out of both lists.
            if (range.row1 == range.row2 && range.col1 == range.col2) continue;
            stored.push_back(*model::formatRange(range));
            bool clash = false;
            for (const model::CellRange& other : expected) {
                // Two ranges share a cell exactly when their row spans and their column spans both
                // meet. Testing against accepted ranges alone mirrors the rule that dropped ones
                // do not block.
                clash = clash || (range.row1 <= other.row2 && other.row1 <= range.row2 && range.col1 <= other.col2 &&
                                  other.col1 <= range.col2);
            }
            if (!clash) expected.push_back(range);
        }
        std::vector<std::string> texts;
        for (const model::CellRange& range : expected) texts.push_back(*model::formatRange(range));
        EXPECT_EQ(kept(stored), texts) << round;
    }
}

TEST(ExportableMergedRanges, DisjointRangesAreAllKeptInTheirOrder) {
    std::mt19937 random(11);
    auto offset = [&](int most) { return std::uniform_int_distribution<int>(0, most)(random); };
    for (int round = 0; round < 20; ++round) {
        // One range inside each tile of a grid, touching its neighbours now and then.
        std::vector<std::string> stored;
        for (int tileRow = 0; tileRow < 12; ++tileRow) {
            for (int tileCol = 0; tileCol < 12; ++tileCol) {
                // Tiles are 4 by 4. In the first, a range starts at row 1 or 2 and ends at row 2,
                // 3 or 4, while the next tile begins at row 5, so ranges can touch but never
                // overlap.
                const int row = tileRow * 4 + 1 + offset(1);
                const int col = tileCol * 4 + 1 + offset(1);
                stored.push_back(*model::formatRange({row, col, row + 1 + offset(1), col + 1 + offset(1)}));
            }
        }
        // Shuffling shows that the result follows stored order and not position on the sheet.
        std::shuffle(stored.begin(), stored.end(), random);
        EXPECT_EQ(kept(stored), stored) << round;
        // Every first tile's range covers B2, so one more range there is the only one dropped.
        stored.push_back("B2:C2");
        EXPECT_EQ(kept(stored).size(), stored.size() - 1) << round;
    }
}

}  // namespace
}  // namespace lumicel::io::xlsx
