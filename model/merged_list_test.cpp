/*
 * Checks the lazily indexed list against known answers, after each way of changing it, and against
 * a plain scan of the same texts.
 */
#include "model/merged_list.h"

#include <gtest/gtest.h>

#include <random>

namespace lumicel::model {
namespace {

// The reference answer: parses each text anew and returns the first hit, so it depends on no index
// that could be stale.
std::optional<CellRange> firstContainingByScan(const MergedList& list, int row, int col) {
    for (const std::string& text : list) {
        auto range = parseRange(text);
        if (range && row >= range->row1 && row <= range->row2 && col >= range->col1 && col <= range->col2) {
            return range;
        }
    }
    return std::nullopt;
}

TEST(MergedList, SkipsTextsThatDoNotParse) {
    MergedList list{"A1:B2", "zz", "B2:C3"};
    EXPECT_EQ(list.ranges(), (std::vector<CellRange>{{1, 1, 2, 2}, {2, 2, 3, 3}}));
    // Cell B2 lies in both ranges, and the one stored first wins.
    EXPECT_EQ(list.firstContaining(2, 2), (CellRange{1, 1, 2, 2}));
    EXPECT_EQ(list.firstContaining(3, 3), (CellRange{2, 2, 3, 3}));
    EXPECT_EQ(list.firstContaining(4, 4), std::nullopt);
    EXPECT_EQ(list.firstContaining(0, 1), std::nullopt);
    EXPECT_EQ(MergedList().firstContaining(1, 1), std::nullopt);
}

TEST(MergedList, IndexFollowsEveryKindOfChange) {
    MergedList list;
    list.push_back("A1:B2");
    // This query builds the index, so the write through operator[] next has to make it stale
    // again.
    EXPECT_TRUE(list.firstContaining(1, 1));
    list[0] = "C3:D4";
    EXPECT_FALSE(list.firstContaining(1, 1));
    EXPECT_TRUE(list.firstContaining(4, 4));
    list.emplace_back("A:A");
    // A whole column spans rows 1 to 1048576; the members run first row, first column, last row,
    // last column.
    EXPECT_EQ(list.firstContaining(1048576, 1), (CellRange{1, 1, 1048576, 1}));
    list.erase(list.begin() + 1);
    EXPECT_FALSE(list.firstContaining(1048576, 1));
    *list.begin() = "E5";
    EXPECT_EQ(list.firstContaining(5, 5), (CellRange{5, 5, 5, 5}));
    list = std::vector<std::string>{"2:3"};
    EXPECT_EQ(list.firstContaining(3, 16384), (CellRange{2, 1, 3, 16384}));
    // The copy has its own texts, so clearing the original must not affect it.
    MergedList copy = list;
    list.clear();
    EXPECT_FALSE(list.firstContaining(3, 1));
    EXPECT_TRUE(copy.firstContaining(3, 1));
    copy = MergedList{"B2:C3"};
    EXPECT_FALSE(copy.firstContaining(3, 1));
    EXPECT_TRUE(copy.firstContaining(3, 3));
}

TEST(MergedList, AgreesWithALinearScanOnRandomRanges) {
    // The fixed seed makes a failure repeat with the same ranges.
    std::mt19937 random(11);
    MergedList list;
    auto cornerRow = [&] { return 1 + static_cast<int>(random() % 300); };
    auto cornerCol = [&] { return 1 + static_cast<int>(random() % 40); };
    for (int i = 0; i < 400; ++i) {
        // Mostly small blocks, some tall, wide and overlapping ones.
        int r = cornerRow(), c = cornerCol();
        int height = random() % 10 == 0 ? static_cast<int>(random() % 200) : static_cast<int>(random() % 3);
        int width = random() % 10 == 0 ? static_cast<int>(random() % 30) : static_cast<int>(random() % 3);
        list.push_back(*formatRange({r, c, r + height, c + width}));
    }
    // Whole columns and rows, and a text that does not parse, are mixed in after the blocks.
    list.push_back("C:C");
    list.push_back("not a range");
    list.push_back("250:260");
    // Blocks end by row 300 + 199 = 499 and column 40 + 29 = 69, so the walk also covers cells
    // beyond them.
    for (int row = 1; row <= 520; ++row) {
        for (int col = 1; col <= 75; ++col) {
            ASSERT_EQ(list.firstContaining(row, col), firstContainingByScan(list, row, col)) << row << "," << col;
        }
    }
}

}  // namespace
}  // namespace lumicel::model
