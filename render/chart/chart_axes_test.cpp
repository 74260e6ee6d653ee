/*
 * Pins the chart geometry to worked numbers: margins, nice steps, scales with their ticks, value
 * mapping, category slots and label widths. No canvas is needed, since the functions take plain
 * values and return plain values. Where decimal rounding is the point, the checks compare exactly;
 * elsewhere they mostly allow the few units in the last place of EXPECT_DOUBLE_EQ. Degenerate
 * input such as NaN, infinity, reversed bounds and zero counts is tested beside the normal cases.
 */
#include "render/chart/chart_axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumicel::render {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

void expectPlot(const PlotRect& plot, double x, double y, double width, double height) {
    EXPECT_DOUBLE_EQ(plot.x, x);
    EXPECT_DOUBLE_EQ(plot.y, y);
    EXPECT_DOUBLE_EQ(plot.width, width);
    EXPECT_DOUBLE_EQ(plot.height, height);
}

TEST(ChartPlotArea, MarginsFollowTitleLegendAndLabels) {
    const PlotAreaOptions everything{.hasTitle = true, .hasLegend = true, .yLabels = true, .xLabels = true};
    // Width is 480 - 46 - 12 = 422; height is 300 - 32 - 26 - 18 = 224.
    expectPlot(chartPlotArea(everything, 480, 300), 46, 32, 422, 224);
    expectPlot(chartPlotArea({}, 480, 300), 10, 10, 458, 282);

    PlotAreaOptions threeRows = everything;
    threeRows.legendRows = 3;
    // Three legend rows take 26 + 2 * 14 = 54 in place of 26.
    expectPlot(chartPlotArea(threeRows, 480, 300), 46, 32, 422, 300 - 32 - 54 - 18);
    PlotAreaOptions noRows = everything;
    noRows.legendRows = 0;  // counted as one row
    expectPlot(chartPlotArea(noRows, 480, 300), 46, 32, 422, 224);

    // The margins leave 2 by -36 here, and both sides are raised to 10.
    expectPlot(chartPlotArea(everything, 60, 40), 46, 32, 10, 10);
    expectPlot(chartPlotArea({}, kNaN, kNaN), 10, 10, 10, 10);
}

TEST(ChartScale, NiceStepsAndTheirDecimals) {
    // The raw steps cover each outcome of the ladder. For 0.07 the power is 0.01 and the ratio 7,
    // which goes past 5 to 10 * 0.01 = 0.1.
    const std::pair<double, double> steps[] = {{1, 1}, {1.5, 2}, {3, 5}, {7, 10}, {0.07, 0.1}, {42, 50}, {0.5, 0.5}};
    for (auto [raw, nice] : steps) EXPECT_DOUBLE_EQ(niceTickStep(raw), nice) << raw;

    // Steps below 10 show one decimal more than their leading digit needs: 0.5 gives 1 - (-1) = 2
    // and 1 gives 1. Steps that are zero, negative or not finite give 0.
    const std::pair<double, int> decimals[] = {{1, 1}, {10, 0}, {100, 0}, {0.5, 2}, {0.2, 2},
                                               {0.05, 3}, {0, 0}, {-1, 0}, {kNaN, 0}, {kInfinity, 0}};
    for (auto [step, count] : decimals) EXPECT_EQ(tickDecimals(step), count) << step;

    // Compared exactly, because 0.1 + 0.2 already equals 0.3 within the tolerance of
    // EXPECT_DOUBLE_EQ.
    EXPECT_EQ(roundToStepDecimals(0.1 + 0.2, 0.1), 0.3);
    EXPECT_EQ(roundToStepDecimals(1e-30, 1e-30), 0.0);  // at most 15 decimals
    EXPECT_TRUE(std::isinf(roundToStepDecimals(kInfinity, 1)));
}

TEST(ChartScale, WorkedScalesAndTheirTicks) {
    struct Case {
        int tickCount;
        bool includeZero;
        double low, high;
        AxisScale scale;
        std::vector<double> ticks;
    };
    // Each row holds the arguments of niceScale, the expected scale and its ticks. For 12 to 15
    // the raw step 3 / 9 = 0.33 becomes 0.5, and both ends are already multiples of it.
    const Case cases[] = {
        {10, true, 3, 47, {0, 50, 10}, {0, 10, 20, 30, 40, 50}},
        {10, true, -12, 30, {-15, 30, 5}, {-15, -10, -5, 0, 5, 10, 15, 20, 25, 30}},
        {10, true, 7, 7, {0, 7, 1}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {10, true, 0, 0, {0, 1, 0.2}, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {10, true, -5, -2, {-5, 0, 1}, {-5, -4, -3, -2, -1, 0}},
        {10, false, 12, 15, {12, 15, 0.5}, {12, 12.5, 13, 13.5, 14, 14.5, 15}},
        {10, false, 15, 12, {12, 15, 0.5}, {12, 12.5, 13, 13.5, 14, 14.5, 15}},
        {8, true, 0.3, 0.9, {0, 1, 0.2}, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {10, false, -3, -3, {-3, 0, 0.5}, {-3, -2.5, -2, -1.5, -1, -0.5, 0}},
        {1, true, 0, 10, {0, 10, 10}, {0, 10}},  // fewer than two ticks count as two
    };
    for (const Case& c : cases) {
        const AxisScale scale = niceScale(c.tickCount, c.includeZero, c.low, c.high);
        EXPECT_DOUBLE_EQ(scale.min, c.scale.min) << c.low << ".." << c.high;
        EXPECT_DOUBLE_EQ(scale.max, c.scale.max) << c.low << ".." << c.high;
        EXPECT_DOUBLE_EQ(scale.step, c.scale.step) << c.low << ".." << c.high;
        // Vectors compare element by element with ==, so a tick such as 0.6 must be the very
        // double the literal gives.
        EXPECT_EQ(axisTicks(scale), c.ticks) << c.low << ".." << c.high;
    }
}

TEST(ChartScale, DegenerateValuesFallBackToTheUnitScale) {
    const std::pair<double, double> ranges[] = {
        {0, 5e-324},                   // the step underflows to 0
        {-1.7e308, 1.7e308},           // the span overflows
        {0, 1.7e308},                  // the rounded-up top overflows
        {kNaN, kInfinity},             // non-finite bounds count as 0
    };
    // Zero is included in each case, so the fallback can't be blamed on a range that misses 0.
    for (auto [low, high] : ranges) {
        const AxisScale scale = niceScale(10, true, low, high);
        EXPECT_EQ(scale.min, 0) << low << ".." << high;
        EXPECT_EQ(scale.max, 1) << low << ".." << high;
        EXPECT_DOUBLE_EQ(scale.step, 0.2) << low << ".." << high;
    }
}

TEST(ChartScale, UnusableScalesHaveNoTicksAndHugeOnesAreCapped) {
    // In turn: a zero step, a NaN step, reversed ends and an infinite end. Each one has to be
    // refused before the tick count is worked out.
    EXPECT_TRUE(axisTicks({0, 1, 0}).empty());
    EXPECT_TRUE(axisTicks({0, 1, kNaN}).empty());
    EXPECT_TRUE(axisTicks({2, 1, 0.5}).empty());
    EXPECT_TRUE(axisTicks({0, kInfinity, 1}).empty());
    // The scale asks for 1e9 + 1 ticks; the cap ends the loop at 1000.
    EXPECT_EQ(axisTicks({0, 1e9, 1}).size(), kMaxAxisTicks);
}

TEST(ChartScale, ValuesMapOntoThePlot) {
    // The plot's bottom edge is at 20 + 100 = 120, where the scale's minimum belongs.
    const PlotRect plot{10, 20, 200, 100};
    const AxisScale scale{-15, 30, 5};
    EXPECT_DOUBLE_EQ(scale.valueToY(plot, -15), 120);
    EXPECT_DOUBLE_EQ(scale.valueToY(plot, 30), 20);
    // 0 lies 15 above the minimum on a span of 45, a third of the height up from the bottom.
    EXPECT_DOUBLE_EQ(scale.valueToY(plot, 0), 120 - 100.0 / 3);
    EXPECT_DOUBLE_EQ(scale.valueToX(plot, 7.5), 10 + 200 * 0.5);
    // A flat scale measures offsets from its minimum without dividing.
    EXPECT_DOUBLE_EQ((AxisScale{5, 5, 1}.valueToY(plot, 5.5)), 120 - 50);

    // Zero inside the scale is the baseline itself; the next two scales lie wholly above and below
    // it and give their edge nearest 0.
    EXPECT_EQ((AxisScale{-15, 30, 5}.baseline()), 0);
    EXPECT_EQ((AxisScale{12, 15, 0.5}.baseline()), 12);
    EXPECT_EQ((AxisScale{-5, -2, 1}.baseline()), -2);
    // A NaN minimum sets no lower limit, so 0 stands as long as the maximum is not below it.
    EXPECT_EQ((AxisScale{kNaN, 4, 1}.baseline()), 0);
}

TEST(ChartScale, ValueRangeSkipsAbsentAndNonFiniteValues) {
    // The absent 100 would be the maximum if presence were ignored, and the infinity and the NaN
    // would spoil the range.
    const std::vector<std::vector<ChartValue>> series{
        {{100, false}, {3, true}, {kInfinity, true}},
        {{-2, true}, {kNaN, true}, {8, true}},
    };
    const ValueRange range = seriesValueRange(series);
    EXPECT_TRUE(range.found);
    EXPECT_EQ(range.min, -2);
    EXPECT_EQ(range.max, 8);

    const std::vector<std::vector<ChartValue>> nothing{{{1, false}}, {}};
    EXPECT_FALSE(seriesValueRange(nothing).found);
}

TEST(ChartCategoryAxis, CentresSlotsAndLabelSteps) {
    const PlotRect plot{10, 20, 400, 300};
    // Category 2 is centred at 2.5 slots of 100, so x is 10 + 250 = 260.
    EXPECT_DOUBLE_EQ(categoryCenterX(4, plot, 2), 10 + 400 * 2.5 / 4);
    EXPECT_DOUBLE_EQ(categoryCenterY(3, plot, 0), 20 + 300 * 0.5 / 3);
    EXPECT_DOUBLE_EQ(categoryCenterX(0, plot, 0), 210);

    // 400 over 4 categories is 100 each. The gap ratio of 0.2 leaves 80 for the group, or 40 for
    // each of 2 bars.
    const BarSlots slots = barSlots(4, 2, 400, kBarGapRatio);
    EXPECT_DOUBLE_EQ(slots.slot, 100);
    EXPECT_DOUBLE_EQ(slots.group, 80);
    EXPECT_DOUBLE_EQ(slots.bar, 40);
    // Half the gap, two slots and one bar: 10 + 200 + 40 = 250.
    EXPECT_DOUBLE_EQ(slots.offset(2, 1), 250);
    // Zero categories and series count as one of each, so the slot takes the full extent.
    const BarSlots none = barSlots(0, 0, 400, kBarGapRatio);
    EXPECT_DOUBLE_EQ(none.slot, 400);
    EXPECT_DOUBLE_EQ(none.bar, 320);

    // 300 / 56 leaves room for 5 whole labels, and 30 over 5 gives every 6th.
    EXPECT_EQ(xLabelStep(30, {0, 0, 300, 100}), 6);
    EXPECT_EQ(xLabelStep(30, {0, 0, 2000, 100}), 1);
    EXPECT_EQ(xLabelStep(30, {0, 0, 10, 100}), 30);  // no room still labels every 30th
    EXPECT_EQ(xLabelStep(0, {0, 0, 300, 100}), 1);
    // 160 / 16 leaves room for 10 labels, so every 3rd of 30 is shown.
    EXPECT_EQ(yLabelStep(30, {0, 0, 100, 160}), 3);
    EXPECT_EQ(yLabelStep(30, {0, 0, 100, kNaN}), 30);
}

TEST(ChartCategoryAxis, LabelWidthEstimateCountsUtf16Units) {
    // The accented letter is two bytes in UTF-8 but one UTF-16 unit, so the count is 3. The emoji
    // below is a surrogate pair and counts as 2.
    EXPECT_DOUBLE_EQ(estimateLabelWidth("Año"), 3 * 11 * 0.58);
    EXPECT_DOUBLE_EQ(estimateLabelWidth("\xF0\x9F\x98\x80"), 2 * 11 * 0.58);
}

}  // namespace
}  // namespace lumicel::render
