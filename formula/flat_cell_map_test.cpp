/*
 * Fills the map with 5000 entries, erases each third one and checks that the rest are still found
 * with their own values, and that size and forEach agree on how many are left.
 */
#include "formula/flat_cell_map.h"

#include <gtest/gtest.h>

namespace lumicel::formula {
namespace {

TEST(FlatCellMapTest, ErasingKeepsEveryOtherEntryReachable) {
    FlatCellMap<int> map;
    constexpr int kCount = 5000;
    for (int i = 0; i < kCount; ++i) map[{0, i, i % 7}] = i;
    for (int i = 0; i < kCount; i += 3) EXPECT_TRUE(map.erase({0, i, i % 7}));
    EXPECT_FALSE(map.erase({0, 0, 0}));
    for (int i = 0; i < kCount; ++i) {
        const int* found = map.find({0, i, i % 7});
        if (i % 3 == 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr) << i;
            EXPECT_EQ(*found, i);
        }
    }
    // Rounded up, 5002 / 3 gives the 1667 multiples of three from 0 to 4998, so 3333 entries
    // remain.
    EXPECT_EQ(map.size(), static_cast<std::size_t>(kCount - (kCount + 2) / 3));
    int visited = 0;
    map.forEach([&](const PackedCellKey&, int) { ++visited; });
    EXPECT_EQ(static_cast<std::size_t>(visited), map.size());
}

}  // namespace
}  // namespace lumicel::formula
