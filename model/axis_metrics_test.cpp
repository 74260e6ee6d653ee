/*
 * Checks AxisMetrics against positions worked out by hand, and the size unit conversions against
 * known pairs. Two fixtures give each test a fresh axis, one of ten indices and one of a million
 * rows, so changes made in one test don't reach the next. Edits go in through setSize, hide and
 * show, and are then read back as totals, starts and indices under a position. A randomised test
 * repeats this against plain sums over several blocks.
 */
#include "model/axis_metrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumicel::model {
namespace {

// NaN is neither below, above nor equal to any number, so a check written as a plain comparison
// can let it through; hence it sits among the bad inputs below.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Ten indices of size 20 cover positions 0 to 200, so index i starts at (i - 1) * 20.
class SmallAxis : public ::testing::Test {
protected:
    AxisMetrics axis{10, 20};
};

// Starts are held to the axis: indices below 1 give 0 and 11 gives the total, 200. The end of
// index 11 is still one default size further, 220.
TEST_F(SmallAxis, StartsAndEndsOfDefaultIndices) {
    EXPECT_EQ(axis.total(), 200);
    EXPECT_EQ(axis.start(1), 0);
    EXPECT_EQ(axis.start(2), 20);
    EXPECT_EQ(axis.start(0), 0);
    EXPECT_EQ(axis.start(-3), 0);
    EXPECT_EQ(axis.start(11), 200);
    EXPECT_EQ(axis.end(10), 200);
    EXPECT_EQ(axis.end(11), 220);
}

// An index owns its start but not its end: 19.999 is in 1, while 20 is already in 2. Positions
// before the axis and NaN give the first index, and those at or past the total give the last.
TEST_F(SmallAxis, IndexUnderPosition) {
    const struct {
        double position;
        int index;
    } cases[] = {{-5, 1}, {0, 1}, {kNaN, 1}, {19.999, 1}, {20, 2}, {199.9, 10}, {200, 10}, {1000, 10}};
    for (const auto& c : cases) EXPECT_EQ(axis.indexAt(c.position), c.index) << c.position;
}

// A hidden index takes no room, so 2 and 3 both start at 20 and that position must go to 3, the
// one that can be seen.
TEST_F(SmallAxis, HiddenIndexKeepsRawSize) {
    axis.hide(2);
    EXPECT_TRUE(axis.isHidden(2));
    EXPECT_EQ(axis.size(2), 0);
    EXPECT_EQ(axis.rawSize(2), 20);
    EXPECT_EQ(axis.total(), 180);
    EXPECT_EQ(axis.start(3), 20);
    EXPECT_EQ(axis.indexAt(20), 3);
    EXPECT_EQ(axis.indexAt(19.9), 1);
}

// With 2 hidden and 3 at 50, index 4 starts at 20 + 0 + 50 = 70.
TEST_F(SmallAxis, ExplicitSizesAndShowingAgain) {
    axis.hide(2);
    axis.setSize(3, 50);
    EXPECT_EQ(axis.start(4), 70);
    EXPECT_EQ(axis.indexAt(69.9), 3);
    EXPECT_EQ(axis.indexAt(70), 4);

    // Setting the default size again must drop the override rather than store a difference of 0,
    // or the last check would still find one.
    axis.setSize(3, 20);
    EXPECT_EQ(axis.rawSize(3), 20);
    EXPECT_EQ(axis.start(4), 40);
    axis.show(2);
    EXPECT_EQ(axis.start(4), 60);
    EXPECT_FALSE(axis.hasOverridesIn(1, 10));
}

TEST_F(SmallAxis, HiddenIndexRemembersExplicitSize) {
    axis.setSize(4, 35);
    axis.hide(4);
    EXPECT_EQ(axis.size(4), 0);
    axis.show(4);
    EXPECT_EQ(axis.size(4), 35);
    EXPECT_EQ(axis.total(), 215);
}

// A size of zero and being hidden are separate states: the raw size is lost here, whereas hiding
// keeps it.
TEST_F(SmallAxis, UnusableSizeBecomesZeroWithoutHiding) {
    for (double bad : {-1.0, kNaN}) {
        axis.setSize(5, bad);
        EXPECT_EQ(axis.size(5), 0);
        EXPECT_EQ(axis.rawSize(5), 0);
        EXPECT_FALSE(axis.isHidden(5));
        EXPECT_EQ(axis.total(), 180);
    }
}

// The messages are compared in full, including the valid range, and the last total shows that
// refused calls changed nothing.
TEST_F(SmallAxis, ChangesCheckTheirIndex) {
    try {
        axis.setSize(0, 5);
        FAIL() << "setSize(0) did not throw";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "AxisMetrics: index out of range: 0 (1..10)");
    }
    try {
        axis.hide(11);
        FAIL() << "hide(11) did not throw";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "AxisMetrics: index out of range: 11 (1..10)");
    }
    EXPECT_THROW(axis.show(-1), std::out_of_range);
    EXPECT_EQ(axis.total(), 200);
}

// The last row is bad in both arguments and expects the count to be reported, which fixes the
// order of the checks.
TEST(AxisMetricsConstruction, RefusesBadArguments) {
    const struct {
        int count;
        double defaultSize;
        const char* message;
    } cases[] = {
        {0, 20, "AxisMetrics: invalid count (0)"},
        {5, 0, "AxisMetrics: invalid defaultSize"},
        {5, -1, "AxisMetrics: invalid defaultSize"},
        {5, kNaN, "AxisMetrics: invalid defaultSize"},
        {-3, kNaN, "AxisMetrics: invalid count (-3)"},
    };
    for (const auto& c : cases) {
        try {
            AxisMetrics axis(c.count, c.defaultSize);
            ADD_FAILURE() << "no exception for " << c.count << ", " << c.defaultSize;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// The first start must stay 0, although multiplying zero indices by an infinite size would give
// NaN.
TEST(AxisMetricsConstruction, AcceptsInfiniteDefaultSize) {
    AxisMetrics axis(5, kInf);
    EXPECT_EQ(axis.total(), kInf);
    EXPECT_EQ(axis.start(1), 0);
    EXPECT_EQ(axis.start(2), kInf);
    EXPECT_EQ(axis.indexAt(1e300), 1);
}

// The window's far edge is exclusive: 0 to 100 ends at index 5, though 6 starts at 100. For offset
// 45 and extent 10 both edges fall in index 3, and a margin of 1 widens that to 2..4. Margins are
// cut at both ends of the axis.
TEST_F(SmallAxis, VisibleWindow) {
    const struct {
        int margin;
        double offset;
        double extent;
        int first;
        int last;
    } cases[] = {
        {0, 0, 100, 1, 5},   {2, 0, 100, 1, 7},      {1, 45, 10, 2, 4},
        {0, 150, 1000, 8, 10}, {0, kNaN, -5, 1, 1}, {3, 190, 5, 7, 10},
    };
    for (const auto& c : cases) {
        const auto [first, last] = axis.visibleRange(c.margin, c.offset, c.extent);
        EXPECT_EQ(first, c.first) << c.margin << " " << c.offset << " " << c.extent;
        EXPECT_EQ(last, c.last) << c.margin << " " << c.offset << " " << c.extent;
    }
}

// Hiding alone counts as an override. A reversed range holds nothing, and one reaching past the
// axis is accepted rather than refused.
TEST_F(SmallAxis, OverridesInRange) {
    EXPECT_FALSE(axis.hasOverridesIn(1, 10));
    axis.hide(7);
    EXPECT_TRUE(axis.hasOverridesIn(1, 10));
    EXPECT_TRUE(axis.hasOverridesIn(7, 7));
    EXPECT_FALSE(axis.hasOverridesIn(8, 10));
    EXPECT_FALSE(axis.hasOverridesIn(10, 8));
    EXPECT_TRUE(axis.hasOverridesIn(-100, 100));
}

class RowAxis : public ::testing::Test {
protected:
    AxisMetrics axis{1048576, 20};
};

// Index 5000 lies in the second block, 4097..8192. It starts at 4999 * 20 = 99980 and ends at
// 100020, and the total grows by the extra 20.
TEST_F(RowAxis, SizeInSecondBlock) {
    axis.setSize(5000, 40);
    EXPECT_EQ(axis.start(5001), 100020);
    EXPECT_EQ(axis.total(), 20971540);
    EXPECT_EQ(axis.indexAt(100019.5), 5000);
    EXPECT_EQ(axis.indexAt(100020), 5001);
    EXPECT_TRUE(axis.hasOverridesIn(4097, 8192));
    EXPECT_FALSE(axis.hasOverridesIn(1, 4096));
    EXPECT_FALSE(axis.hasOverridesIn(5001, 1048576));
}

// 4096 ends the first block and 4097 opens the second. With both hidden, 4098 starts at 4095 * 20
// = 81900, and a position just before it has to skip back over the boundary to 4095.
TEST_F(RowAxis, HiddenIndicesAcrossBlockBoundary) {
    axis.hide(4096);
    axis.hide(4097);
    EXPECT_EQ(axis.indexAt(axis.start(4098)), 4098);
    EXPECT_EQ(axis.indexAt(axis.start(4098) - 0.5), 4095);
}

TEST_F(RowAxis, LastIndexAndBeyond) {
    EXPECT_EQ(axis.indexAt(axis.total() - 1), 1048576);
    EXPECT_EQ(axis.start(1048576), 20.0 * 1048575);
    EXPECT_EQ(axis.visibleRange(5, axis.total() - 30, 1000).second, 1048576);
}

// Taking the old difference out of a running block sum would compute infinity minus infinity,
// which is NaN and would stay; the sum has to be finite again here.
TEST(AxisMetricsInfiniteSizes, BlockSumRecoversFromInfinity) {
    AxisMetrics axis(100, 10);
    axis.setSize(3, kInf);
    axis.setSize(3, 30);
    EXPECT_EQ(axis.total(), 1020);
    EXPECT_EQ(axis.start(4), 50);
}

// Brute-force reference: every start is the plain sum of the sizes before it.
TEST(AxisMetricsRandomised, AgreesWithPlainSums) {
    constexpr int kCount = 9000;  // three blocks, the last one partial
    constexpr double kDefault = 15;
    AxisMetrics axis(kCount, kDefault);
    // Slot 0 is unused, so that the vectors share the axis's numbering from 1.
    std::vector<double> raw(kCount + 1, kDefault);
    std::vector<bool> hidden(kCount + 1, false);
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> pick(1, kCount);
    std::uniform_int_distribution<int> action(0, 3);
    std::uniform_int_distribution<int> length(0, 40);

    for (int step = 0; step < 600; ++step) {
        const int i = pick(random);
        switch (action(random)) {
            case 0: axis.hide(i); hidden[i] = true; break;
            case 1: axis.show(i); hidden[i] = false; break;
            case 2: {
                const double s = length(random);
                axis.setSize(i, s);
                raw[i] = s;
                break;
            }
            // Only the size goes back to the default; a hidden index stays hidden.
            default: axis.setSize(i, kDefault); raw[i] = kDefault; break;
        }
    }

    // One slot past the last index holds the total.
    std::vector<double> starts(kCount + 2, 0);
    for (int i = 1; i <= kCount; ++i) starts[i + 1] = starts[i] + (hidden[i] ? 0 : raw[i]);
    EXPECT_EQ(axis.total(), starts[kCount + 1]);
    for (int i = 1; i <= kCount; ++i) {
        // Exact comparison is sound because every size is a whole number and the sums are small
        // enough for a double to hold exactly.
        ASSERT_EQ(axis.start(i), starts[i]) << i;
        const double extent = hidden[i] ? 0 : raw[i];
        // An index without extent owns no position, so looking up its start rightly gives another
        // index.
        if (extent > 0) {
            ASSERT_EQ(axis.indexAt(starts[i]), i) << i;
            ASSERT_EQ(axis.indexAt(starts[i] + extent / 2), i) << i;
        }
    }
}

// 8.43 digits come to 8.43 * 7 + 5 = 64.01, so 64 pixels; back again, (64 - 5) / 7 is cut to two
// decimals. A width of 0.5 gives 6, not the 8.5 of that formula, so widths below one digit scale
// differently.
TEST(SizeUnitConversions, RoundHalfUp) {
    EXPECT_EQ(columnWidthToPixels(8.43), 64);
    EXPECT_EQ(columnWidthToPixels(0.5), 6);
    EXPECT_EQ(pixelsToColumnWidth(64), 8.43);
    EXPECT_EQ(pixelsToColumnWidth(6), 0.5);
    EXPECT_EQ(pointsToPixels(15), 20);
    EXPECT_EQ(pixelsToPoints(20), 15);
    EXPECT_EQ(pixelsToPoints(1), 0.75);
    for (double bad : {0.0, -1.0, kNaN}) {
        EXPECT_EQ(columnWidthToPixels(bad), 0);
        EXPECT_EQ(pixelsToColumnWidth(bad), 0);
        EXPECT_EQ(pointsToPixels(bad), 0);
        EXPECT_EQ(pixelsToPoints(bad), 0);
    }
}

// 11.625 points are exactly 15.5 pixels, which shows the tie going up to 16. The huge values must
// saturate, since converting a double outside int's range is undefined.
TEST(SizeUnitConversions, RowHeightsFromFilesAreWholeSaturatedPixels) {
    EXPECT_EQ(pointsToWholePixels(15), 20);
    EXPECT_EQ(pointsToWholePixels(30), 40);
    EXPECT_EQ(pointsToWholePixels(11.625), 16);
    EXPECT_EQ(pointsToWholePixels(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(pointsToWholePixels(-1e300), std::numeric_limits<int>::min());
    EXPECT_EQ(pointsToWholePixels(kNaN), 0);
}

}  // namespace
}  // namespace lumicel::model
