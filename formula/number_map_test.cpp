/*
 * Checks NumberMap against std::map as a reference, then the special keys: both zeros, NaN and a
 * lookup in a map without slots.
 */
#include "formula/number_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace lumicel::formula {
namespace {

TEST(NumberMapTest, AgreesWithAnOrderedMapOverManyKeys) {
    NumberMap<int> map;
    std::map<double, int> reference;
    // Near neighbours, negatives, huge and tiny magnitudes: keys that differ
    // only in a few bits must not collide into one.
    for (int i = 0; i < 20000; ++i) {
        // The sequences overlap on purpose: 1.0 comes up in the first, the third and the fourth,
        // so counts above one are tested too.
        const double keys[] = {static_cast<double>(i), -0.5 * i, std::ldexp(1.0, i % 2000 - 1000),
                               1.0 + i * std::numeric_limits<double>::epsilon()};
        for (const double key : keys) {
            int* value = map.insert(key, 0);
            ASSERT_NE(value, nullptr);
            // The pointer is used before the next insertion, which may move the slots.
            ++*value;
            ++reference[key];
        }
    }
    EXPECT_EQ(map.size(), reference.size());
    for (const auto& [key, count] : reference) {
        const int* value = map.find(key);
        ASSERT_NE(value, nullptr) << key;
        EXPECT_EQ(*value, count) << key;
    }
    EXPECT_EQ(map.find(0.3), nullptr);
    // The negative keys end at -0.5 * 19999 = -9999.5, so this one was never inserted.
    EXPECT_EQ(map.find(-20000.5), nullptr);
}

TEST(NumberMapTest, ZeroAndMinusZeroAreOneKeyAndNaNIsNeverKept) {
    NumberMap<int> map;
    map.reserve(3);
    *map.insert(0.0, 0) = 7;
    // The key exists, so the initial value 1 is ignored.
    EXPECT_EQ(*map.insert(-0.0, 1), 7);
    ASSERT_NE(map.find(-0.0), nullptr);
    EXPECT_EQ(*map.find(-0.0), 7);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(map.insert(nan, 1), nullptr);
    EXPECT_EQ(map.find(nan), nullptr);
    EXPECT_EQ(map.size(), 1u);
    const NumberMap<int> empty;
    EXPECT_EQ(empty.find(0.0), nullptr);
}

}  // namespace
}  // namespace lumicel::formula
