/*
 * Checks the range index on hand-picked cells and against a plain linear scan. The fixed cases
 * cover stored order, reversed corners and the sheet's first and last rows, and the random case
 * compares each cell of a grid with the scan's answer.
 */
#include "model/merged_range_index.h"

#include <gtest/gtest.h>

#include <random>

namespace lumicel::model {
namespace {

// Reference answer: walks the list in stored order and returns the first normalised range that
// holds the cell.
std::optional<CellRange> firstContainingByScan(const std::vector<CellRange>& ranges, int row, int col) {
    for (const CellRange& stored : ranges) {
        CellRange r = stored.normalized();
        if (row >= r.row1 && row <= r.row2 && col >= r.col1 && col <= r.col2) return r;
    }
    return std::nullopt;
}

TEST(MergedRangeIndex, FirstStoredRangeWinsAndComesBackNormalised) {
    // Cell (2, 2) lies in all three ranges, so only the stored order decides. The first is given
    // with its corners reversed, and ranges() must still return it that way.
    MergedRangeIndex index({{3, 3, 1, 1}, {1, 1, 2, 2}, {2, 5, 2, 2}});
    EXPECT_EQ(index.firstContaining(2, 2), (CellRange{1, 1, 3, 3}));
    EXPECT_EQ(index.firstContaining(2, 4), (CellRange{2, 2, 2, 5}));
    EXPECT_EQ(index.firstContaining(4, 1), std::nullopt);
    EXPECT_EQ(index.ranges().front(), (CellRange{3, 3, 1, 1}));
}

TEST(MergedRangeIndex, RowsOutsideTheSheetAreNeitherIndexedNorFound) {
    // The first range ends at row 0 and is dropped. The other two are clipped for indexing only,
    // so the results still show rows 0 and 2000000.
    MergedRangeIndex index({{-5, 1, 0, 4}, {0, 2, 3, 2}, {1048570, 1, 2000000, 1}});
    EXPECT_EQ(index.firstContaining(0, 1), std::nullopt);
    EXPECT_EQ(index.firstContaining(1, 1), std::nullopt);
    EXPECT_EQ(index.firstContaining(1, 2), (CellRange{0, 2, 3, 2}));
    EXPECT_EQ(index.firstContaining(kMaxRows, 1), (CellRange{1048570, 1, 2000000, 1}));
    EXPECT_EQ(index.firstContaining(kMaxRows + 1, 1), std::nullopt);
    EXPECT_EQ(MergedRangeIndex().firstContaining(1, 1), std::nullopt);
}

TEST(MergedRangeIndex, AgreesWithALinearScanOnRandomOverlappingAndReversedRanges) {
    std::mt19937 random(29);
    std::vector<CellRange> ranges;
    auto pick = [&](unsigned limit) { return 1 + static_cast<int>(random() % limit); };
    for (int i = 0; i < 600; ++i) {
        int r = pick(400), c = pick(50);
        // One range in eight may be tall. The last possible row is 400 + 249 = 649 and the last
        // column 50 + 39 = 89, so the grid below also probes cells beyond all ranges.
        int height = random() % 8 == 0 ? static_cast<int>(random() % 250) : static_cast<int>(random() % 4);
        int width = random() % 8 == 0 ? static_cast<int>(random() % 40) : static_cast<int>(random() % 4);
        CellRange range{r, c, r + height, c + width};
        if (random() % 3 == 0) range = {range.row2, range.col2, range.row1, range.col1};
        ranges.push_back(range);
    }
    MergedRangeIndex index(ranges);
    for (int row = 1; row <= 700; ++row) {
        for (int col = 1; col <= 95; ++col) {
            ASSERT_EQ(index.firstContaining(row, col), firstContainingByScan(ranges, row, col)) << row << "," << col;
        }
    }
}

}  // namespace
}  // namespace lumicel::model
