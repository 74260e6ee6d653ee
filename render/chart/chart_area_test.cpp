/*
 * Checks area charts at two levels: the geometry from areaChartLayout alone, then pixels and hit
 * regions after drawAreaChart. The paint tests compute the layout again from the same data and
 * size to find which pixels to probe. Its arguments must therefore match what the painter uses,
 * legend rows included, or the probes miss their targets.
 */
#include "render/chart/chart_area.h"

#include <gtest/gtest.h>

#include "render/chart/chart_test_canvas.h"
#include "render/juce_named_colours.h"

namespace lumicel::render {
namespace {

using Values = std::vector<std::vector<ChartValue>>;

TEST(AreaChartLayout, OneRunClosesDownToTheZeroLine) {
    const Values one{presentValues({1, 2, 3})};
    const AreaChartLayout layout = areaChartLayout(3, one, false, 1, 480, 300);
    EXPECT_DOUBLE_EQ(layout.plot.x, 46);
    EXPECT_DOUBLE_EQ(layout.plot.y, 10);
    // The bottom margin is 8 without a legend plus 18 for the category labels, which leaves 264.
    EXPECT_DOUBLE_EQ(layout.plot.height, 300 - 10 - 8 - 18);  // no legend for one series
    EXPECT_DOUBLE_EQ(layout.scale.min, 0);
    EXPECT_DOUBLE_EQ(layout.scale.max, 3);
    EXPECT_DOUBLE_EQ(layout.baselineY, layout.plot.y + layout.plot.height);
    ASSERT_EQ(layout.areas.size(), 1u);
    const AreaRun& area = layout.areas[0];
    ASSERT_EQ(area.points.size(), 3u);
    ASSERT_EQ(area.polygon.size(), 5u);
    EXPECT_DOUBLE_EQ(area.polygon.front().x, area.points.front().x);
    EXPECT_DOUBLE_EQ(area.polygon.front().y, layout.baselineY);
    // Index 0 is the baseline corner, so index 3 is the third point.
    EXPECT_DOUBLE_EQ(area.polygon[3].y, layout.plot.y);  // 3 is the top of the scale
    EXPECT_DOUBLE_EQ(area.polygon.back().x, area.points.back().x);
    EXPECT_DOUBLE_EQ(area.polygon.back().y, layout.baselineY);
}

TEST(AreaChartLayout, GapsSplitAreasAndNegativesHangFromZero) {
    // The second series has two values for three categories, so its run simply ends early.
    const Values split{{{1, true}, kAbsentValue, {3, true}}, presentValues({-2, -1})};
    const AreaChartLayout layout = areaChartLayout(3, split, true, 1, 480, 300);
    EXPECT_DOUBLE_EQ(layout.plot.y, 32);
    // The range -2 to 3 gives a raw step of 5/9, rounded up to 1, and -2 is already a multiple of
    // it.
    EXPECT_DOUBLE_EQ(layout.scale.min, -2);
    const double zero = layout.scale.valueToY(layout.plot, 0);
    EXPECT_DOUBLE_EQ(layout.baselineY, zero);
    // Two runs from the split series and one from the negative series.
    ASSERT_EQ(layout.areas.size(), 3u);
    EXPECT_EQ(layout.areas[0].points.size(), 1u);
    EXPECT_EQ(layout.areas[1].points[0].categoryIndex, 2u);
    EXPECT_EQ(layout.areas[2].seriesIndex, 1u);
    // Polygon index 1 is the first data point, -2, and y grows downwards.
    EXPECT_GT(layout.areas[2].polygon[1].y, zero);  // below the zero line

    // Values past the categories are not plotted.
    EXPECT_EQ(areaChartLayout(2, Values{presentValues({1, 2, 3})}, false, 1, 480, 300).areas[0].points.size(), 2u);
    // A series with no present value makes no run, so there is no band to close.
    EXPECT_TRUE(areaChartLayout(2, Values{{kAbsentValue}}, false, 1, 480, 300).areas.empty());
}

class AreaChartPaint : public ::testing::TestWithParam<float>, protected ChartCanvas {
protected:
    AreaChartPaint() : ChartCanvas(480, 300, GetParam()) {}

    static juce::uint32 bandOnWhite(std::size_t series) {
        // The expected pixel is blended by JUCE itself, and the tests still allow a small
        // difference for rounding.
        return juce::Colours::white.overlaidWith(seriesColour(series).withMultipliedAlpha(0.6f)).getARGB();
    }
};

TEST_P(AreaChartPaint, BandsAreTheSeriesColourAtSixtyPercent) {
    ChartData data;
    data.categories = {"Ene", "Feb", "Mar"};
    data.series = {{"Ventas", presentValues({1, 2, 3})}};
    context.drawAreaChart(data, ChartSpec{ChartType::Area, 480, 300, ""});
    const AreaChartLayout layout = areaChartLayout(3, seriesValueLists(data), false, 1, 480, 300);
    const LinePoint& middle = layout.areas[0].points[1];
    // Between the gridlines of 1 and 1.5.
    EXPECT_TRUE(pixelNear(middle.x, layout.scale.valueToY(layout.plot, 1.25), bandOnWhite(0), 2));
    // The step of 0.5 covers 44 of the 264 plot pixels, so 20 above the value 2 lies clear of both
    // neighbouring gridlines.
    EXPECT_EQ(pixel(middle.x, middle.y - 20), kCanvasWhite);  // above the line
    EXPECT_TRUE(pixelNear(middle.x, middle.y, seriesColour(0).getARGB(), 40));  // the outline

    // The area first, then its points.
    ASSERT_EQ(result.regions.size(), 4u);
    EXPECT_EQ(result.regions[0].label, "Ventas");
    EXPECT_EQ(result.regions[2].label, "Ventas \xC2\xB7 Feb: 2");
    const auto circle = result.regions[2].shape.getBounds();
    EXPECT_FLOAT_EQ(circle.getWidth(), 10);
    EXPECT_FLOAT_EQ(circle.getCentreX(), static_cast<float>(middle.x));
}

TEST_P(AreaChartPaint, LaterSeriesPaintOverEarlierOnesWithALegend) {
    ChartData data;
    data.categories = {"A", "B"};
    data.series = {{"Alto", presentValues({10, 10})}, {"Bajo", presentValues({4, 4})}};
    context.drawAreaChart(data, ChartSpec{ChartType::Area, 480, 300, ""});
    const LegendLayout legend = layoutLegend(painter, seriesNames(data), 480, 300);
    const AreaChartLayout layout = areaChartLayout(2, seriesValueLists(data), false, legend.rows, 480, 300);
    EXPECT_DOUBLE_EQ(layout.plot.height, 300 - 10 - 26 - 18);
    // Both series are flat, so halfway between the two points their lines still stand at 10 and 4.
    const double x = (layout.areas[0].points[0].x + layout.areas[0].points[1].x) / 2;
    // Off the gridlines, which stand every 2.
    const double low = layout.scale.valueToY(layout.plot, 3);
    // 7 is above the second series' 4 and below the first one's 10, so only the first band covers
    // it, while 3 is under both.
    const double high = layout.scale.valueToY(layout.plot, 7);
    // Blending order matters: the first band over white, then the second over that result.
    const juce::uint32 both = juce::Colour(bandOnWhite(0)).overlaidWith(seriesColour(1).withMultipliedAlpha(0.6f)).getARGB();
    EXPECT_TRUE(pixelNear(x, low, both, 2));
    EXPECT_TRUE(pixelNear(x, high, bandOnWhite(0), 2));
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(pixel(legend.entries[i].swatchX + 4, legend.entries[i].swatchY + 4), seriesColour(i).getARGB());
    }
}

TEST_P(AreaChartPaint, SinglePointRunsPaintNoOutline) {
    ChartData data;
    data.categories = {"A", "B", "C"};
    // The gap leaves two runs of one point. Each polygon then has three corners at the same x and
    // encloses nothing to fill.
    data.series = {{"S", {{1, true}, kAbsentValue, {3, true}}}};
    context.buildHitRegions = false;
    context.drawAreaChart(data, ChartSpec{ChartType::Area, 480, 300, ""});
    EXPECT_TRUE(result.regions.empty());
    const AreaChartLayout layout = areaChartLayout(3, seriesValueLists(data), false, 1, 480, 300);
    const LinePoint& point = layout.areas[1].points[0];
    // Just under the point is where a band or outline with any width would show.
    EXPECT_EQ(pixel(point.x, point.y + 5), kCanvasWhite);
}

INSTANTIATE_TEST_SUITE_P(Scales, AreaChartPaint, ::testing::Values(1.0f, 3.0f));

}  // namespace
}  // namespace lumicel::render
