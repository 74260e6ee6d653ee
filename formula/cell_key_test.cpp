/*
 * Checks cell addresses against known texts, above all where the number of column letters changes.
 */
#include "formula/cell_key.h"

#include <gtest/gtest.h>

namespace lumicel::formula {
namespace {

TEST(CellAddressText, WritesColumnLettersThenRow) {
    struct Case {
        std::int32_t row;
        std::int32_t col;
        const char* text;
    };
    // Z to AA and ZZ to AAA are the steps to a longer name. Columns 0 and 16385 lie outside the
    // sheet and leave only the row; the row itself is not checked and may be negative.
    const Case cases[] = {
        {1, 1, "A1"},           {9, 26, "Z9"},        {10, 27, "AA10"},      {3, 52, "AZ3"},
        {4, 53, "BA4"},         {7, 702, "ZZ7"},      {8, 703, "AAA8"},      {1048576, 16384, "XFD1048576"},
        {5, 0, "5"},            {6, 16385, "6"},      {-2, 2, "B-2"},        {2147483647, 1, "A2147483647"},
    };
    for (const Case& c : cases) EXPECT_EQ(cellAddressText(c.row, c.col), c.text) << c.row << "," << c.col;
}

}  // namespace
}  // namespace lumicel::formula
