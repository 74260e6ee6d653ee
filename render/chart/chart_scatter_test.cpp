/*
 * Checks scatter charts in three stages: how values are paired, how the layout scales and places
 * them, and which pixels and hit regions the painter produces. The paint tests compute the layout
 * a second time with the arguments the painter uses, and look for colours at the positions it
 * gives. They therefore depend on both calls getting the same title flag and legend rows.
 */
#include "render/chart/chart_scatter.h"

#include <gtest/gtest.h>

#include <limits>

#include "render/chart/chart_test_canvas.h"

namespace lumicel::render {
namespace {

using Values = std::vector<std::vector<ChartValue>>;

// Pairs bring the equality that EXPECT_EQ needs to compare whole lists.
std::vector<std::pair<double, double>> pairs(const ScatterSeries& series) {
    std::vector<std::pair<double, double>> out;
    for (const ChartPoint& p : series.points) out.emplace_back(p.x, p.y);
    return out;
}

using Pairs = std::vector<std::pair<double, double>>;

TEST(ScatterSeries, PairingRules) {
    EXPECT_TRUE(scatterSeries(Values{}).empty());

    // The absent second value must not pull the third one forward: 7 keeps x 3.
    const std::vector<ScatterSeries> alone = scatterSeries(Values{{{5, true}, kAbsentValue, {7, true}}});
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].seriesIndex, 0u);
    EXPECT_EQ(pairs(alone[0]), (Pairs{{1, 5}, {3, 7}}));
    // A series without points still appears in the result; at(0) would throw if it were dropped.
    EXPECT_TRUE(scatterSeries(Values{{kAbsentValue}}).at(0).points.empty());

    // Two lists give one plotted series, and its index is 1 because list 0 holds the x values.
    const Values xy{presentValues({1, 2, 3}), {{10, true}, kAbsentValue, {30, true}}};
    const std::vector<ScatterSeries> one = scatterSeries(xy);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].seriesIndex, 1u);
    EXPECT_EQ(pairs(one[0]), (Pairs{{1, 10}, {3, 30}}));

    // Pairs stop at the shorter list; a missing or non-finite x drops the pair.
    const Values uneven{{{1, true}, {std::numeric_limits<double>::quiet_NaN(), true}, {3, true}},
                        presentValues({4, 5, 6, 7}), presentValues({8})};
    // The NaN at the second x drops 5, and 7 has no x at all, which leaves (1, 4) and (3, 6). The
    // list with only 8 ends after one pair.
    const std::vector<ScatterSeries> two = scatterSeries(uneven);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(pairs(two[0]), (Pairs{{1, 4}, {3, 6}}));
    EXPECT_EQ(two[1].seriesIndex, 2u);
    EXPECT_EQ(pairs(two[1]), (Pairs{{1, 8}}));
}

TEST(ScatterChartLayout, AxesFollowTheDataWithoutZero) {
    const Values far{presentValues({1000, 1005, 1010}), presentValues({1000, 1002, 1010})};
    const ScatterChartLayout layout = scatterChartLayout(far, false, 1, 480, 300);
    // This leaves 264 px of the 300 for the plot.
    EXPECT_DOUBLE_EQ(layout.plot.height, 300 - 10 - 8 - 18);  // one plotted series: no legend
    // The scale has to stay inside the data's own range, neither reaching down to 0 nor going past
    // the end values.
    EXPECT_GE(layout.xScale.min, 1000);
    EXPECT_LE(layout.xScale.max, 1010);
    EXPECT_GE(layout.yScale.min, 1000);
    EXPECT_EQ(layout.xTicks, axisTicks(niceScale(8, false, 1000, 1010)));
    EXPECT_EQ(layout.yTicks, axisTicks(niceScale(10, false, 1000, 1010)));
    ASSERT_EQ(layout.markers.size(), 1u);
    EXPECT_DOUBLE_EQ(layout.markers[0][0].x, layout.xScale.valueToX(layout.plot, 1000));
    EXPECT_DOUBLE_EQ(layout.markers[0][1].y, layout.yScale.valueToY(layout.plot, 1002));

    // All x equal: the markers share one column.
    const Values column{presentValues({5, 5, 5}), presentValues({1, 2, 3})};
    const ScatterChartLayout same = scatterChartLayout(column, false, 1, 480, 300);
    EXPECT_DOUBLE_EQ(same.markers[0][0].x, same.markers[0][2].x);
    // Equal x values span a width of zero, which a plain division by the range would turn into NaN
    // or infinity.
    EXPECT_TRUE(std::isfinite(same.markers[0][0].x));

    // No point at all: both axes 0 .. 1.
    const ScatterChartLayout empty = scatterChartLayout(Values{{kAbsentValue}}, true, 1, 480, 300);
    EXPECT_DOUBLE_EQ(empty.xScale.min, 0);
    EXPECT_DOUBLE_EQ(empty.xScale.max, 1);
    EXPECT_DOUBLE_EQ(empty.yScale.max, 1);

    const Values three{presentValues({1, 2}), presentValues({3, 4}), presentValues({5, 6})};
    // Two plotted series bring a legend: 26 px go instead of 8, so the plot is 246 px high and not
    // 264.
    EXPECT_DOUBLE_EQ(scatterChartLayout(three, false, 1, 480, 300).plot.height, 300 - 10 - 26 - 18);
}

class ScatterChartPaint : public ::testing::TestWithParam<float>, protected ChartCanvas {
protected:
    // gtest sets the parameter before it builds the fixture, so GetParam() can be used this early.
    ScatterChartPaint() : ChartCanvas(480, 300, GetParam()) {}
};

TEST_P(ScatterChartPaint, MarkersTakeTheColourOfTheirPlottedPosition) {
    // X gives the x values, so B is plotted at (1, 2), (2, 4), (3, 6) and C at (1, 6), (2, 4), (3,
    // 2). Both meet at (2, 4), where C is painted over B; the colour checks use the first points,
    // which lie apart.
    ChartData data;
    data.categories = {"1", "2", "3"};
    data.series = {{"X", presentValues({1, 2, 3})}, {"B", presentValues({2, 4, 6})}, {"C", presentValues({6, 4, 2})}};
    context.drawScatterChart(data, ChartSpec{ChartType::Scatter, 480, 300, "Dispersión"});
    // Laid out for B and C without X, as the painter does, so that the swatches are found where
    // they were drawn.
    const LegendLayout legend = layoutLegend(painter, {"B", "C"}, 480, 300);
    const ScatterChartLayout layout = scatterChartLayout(seriesValueLists(data), true, legend.rows, 480, 300);
    // B is palette colour 0 and C colour 1, as their legend swatches.
    EXPECT_EQ(pixel(layout.markers[0][0].x, layout.markers[0][0].y), seriesColour(0).getARGB());
    EXPECT_EQ(pixel(layout.markers[1][0].x, layout.markers[1][0].y), 0xffed7d31u);
    ASSERT_EQ(legend.entries.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(pixel(legend.entries[i].swatchX + 4, legend.entries[i].swatchY + 4), seriesColour(i).getARGB());
    }
    // The white outline rings each marker.
    EXPECT_TRUE(pixelNear(layout.markers[0][0].x + 4, layout.markers[0][0].y, kCanvasWhite, 60));

    // Two series of three points, series by series: region 0 is B's first point and region 5 is
    // C's last.
    ASSERT_EQ(result.regions.size(), 6u);
    EXPECT_EQ(result.regions[0].label, "B: (1; 2)");
    EXPECT_EQ(result.regions[5].label, "C: (3; 2)");
}

TEST_P(ScatterChartPaint, VerticalGridlinesStandOnTheXTicks) {
    ChartData data;
    // A lone series, so x runs over the positions 1 to 4 while the values end in .5.
    data.series = {{"S", presentValues({0.5, 1.5, 2.5, 3.5})}};
    context.drawScatterChart(data, ChartSpec{ChartType::Scatter, 480, 300, ""});
    const ScatterChartLayout layout = scatterChartLayout(seriesValueLists(data), false, 1, 480, 300);
    ASSERT_GE(layout.xTicks.size(), 2u);
    const double x = layout.xScale.valueToX(layout.plot, layout.xTicks[1]);
    // Halfway between two horizontal gridlines, away from every marker.
    const double y = (layout.yScale.valueToY(layout.plot, layout.yTicks[0]) +
                      layout.yScale.valueToY(layout.plot, layout.yTicks[1])) / 2;
    EXPECT_TRUE(pixelNear(x, y, kChartGridline, 20));
    // The point 20 px to the right shows that the colour comes from a line and not from a filled
    // area.
    EXPECT_TRUE(pixelNear(x + 20, y, kCanvasWhite, 0));
}

// Each paint test runs at both scales; 3 is also the factor between frame and image in the PDF
// tests.
INSTANTIATE_TEST_SUITE_P(Scales, ScatterChartPaint, ::testing::Values(1.0f, 3.0f));

}  // namespace
}  // namespace lumicel::render
