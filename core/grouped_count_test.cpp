/*
 * Checks the grouping of digits on both sides of the first separator, for either sign.
 */
#include "core/grouped_count.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace lumicel::core {
namespace {

TEST(GroupedCountTest, ThousandsGroupedWithDots) {
    // The minus sign is not counted as a digit, so -999 gets no dot; the last case has a magnitude
    // one above the largest int64_t.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0"},
        {999, "999"},
        {1000, "1.000"},
        {3000000, "3.000.000"},
        {-1500, "-1.500"},
        {-999, "-999"},
        {std::numeric_limits<std::int64_t>::min(), "-9.223.372.036.854.775.808"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(groupThousands(value), expected) << value;
}

}  // namespace
}  // namespace lumicel::core
