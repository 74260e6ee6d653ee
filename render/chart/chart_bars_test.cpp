/*
 * Checks bar geometry on its own first, then the painted result. The layout tests compare
 * rectangles with the plot, slots and baseline of the same layout, so few pixel positions are
 * fixed by hand. The paint tests draw to an image, rebuild the layout with the same inputs and
 * sample pixels where it says the bars are. They therefore depend on the rebuilt layout using the
 * same title flag, legend rows and size as the drawing.
 */
#include "render/chart/chart_bars.h"

#include <gtest/gtest.h>

#include "render/chart/chart_draw_context.h"
#include "render/chart/chart_test_canvas.h"

namespace lumicel::render {
namespace {

using Values = std::vector<std::vector<ChartValue>>;

TEST(ColumnChartLayout, ColumnsStandOnTheBaselineAndSkipAbsentValues) {
    // The absent 99 must affect neither the bars nor the scale, whose maximum is expected to stay
    // at 20.
    const Values values{{{10, true}, {-5, true}, {99, false}, {20, true}}};
    const CategoryChartLayout layout = columnChartLayout(4, values, false, 1, 480, 300);
    EXPECT_FALSE(layout.hasLegend);
    EXPECT_DOUBLE_EQ(layout.plot.y + layout.plot.height, 300 - 8 - 18);  // no legend space
    EXPECT_DOUBLE_EQ(layout.scale.min, -5);
    EXPECT_DOUBLE_EQ(layout.scale.max, 20);
    // Six ticks from -5 to 20 means a step of 5.
    EXPECT_EQ(layout.ticks.size(), 6u);
    EXPECT_DOUBLE_EQ(layout.baselinePos, layout.scale.valueToY(layout.plot, 0));

    ASSERT_EQ(layout.bars.size(), 3u);
    // Category 2 has no bar, so the third rectangle belongs to category 3.
    const std::size_t categories[] = {0, 1, 3};
    for (std::size_t k = 0; k < 3; ++k) {
        const BarRect& bar = layout.bars[k];
        EXPECT_EQ(bar.categoryIndex, categories[k]);
        EXPECT_DOUBLE_EQ(bar.x, layout.plot.x + layout.slots.offset(categories[k], 0));
        EXPECT_DOUBLE_EQ(bar.width, layout.slots.bar - 1);
    }
    // 10 rises from the baseline, -5 hangs from it.
    EXPECT_DOUBLE_EQ(layout.bars[0].y + layout.bars[0].height, layout.baselinePos);
    EXPECT_DOUBLE_EQ(layout.bars[1].y, layout.baselinePos);
    // -5 is also the scale's minimum, so its column reaches the bottom of the plot.
    EXPECT_DOUBLE_EQ(layout.bars[1].y + layout.bars[1].height, layout.plot.y + layout.plot.height);
}

TEST(ColumnChartLayout, BaselineFollowsTheSignOfTheValues) {
    const Values positive{presentValues({3, 0, 8})};
    const CategoryChartLayout up = columnChartLayout(3, positive, true, 1, 480, 300);
    EXPECT_DOUBLE_EQ(up.plot.y, 32);
    EXPECT_DOUBLE_EQ(up.baselinePos, up.plot.y + up.plot.height);
    // The value 0 lies on the baseline, where the computed height is 0 and the minimum takes over.
    EXPECT_DOUBLE_EQ(up.bars[1].height, 0.5);  // a value on the baseline still shows

    const Values negative{presentValues({-3, -7})};
    const CategoryChartLayout down = columnChartLayout(2, negative, false, 1, 480, 300);
    // With only negative values, 0 is the top of the scale and the columns hang from the plot's
    // upper edge.
    EXPECT_DOUBLE_EQ(down.baselinePos, down.plot.y);
    EXPECT_DOUBLE_EQ(down.bars[1].y, down.plot.y);
    // Filling the whole height shows that the scale ends exactly at -7.
    EXPECT_DOUBLE_EQ(down.bars[1].height, down.plot.height);
}

TEST(ColumnChartLayout, GroupsShareTheSlotAndThinBarsKeepHalfAPixel) {
    // A 458-pixel chart gives a 400-pixel plot.
    const Values two{presentValues({1, 2, 3, 4}), presentValues({4, 3, 2, 1})};
    // Four categories over 400 pixels get 100 each. The group starts 10 pixels in and its two bars
    // take 40 apiece, hence x offsets of 10 and 50 and a drawn width of 39.
    const CategoryChartLayout layout = columnChartLayout(4, two, false, 1, 458, 300);
    EXPECT_TRUE(layout.hasLegend);
    EXPECT_DOUBLE_EQ(layout.plot.width, 400);
    EXPECT_DOUBLE_EQ(layout.bars[0].x, layout.plot.x + 10);
    // Bars are stored series by series, so index 4 is the second series in category 0.
    EXPECT_DOUBLE_EQ(layout.bars[4].x, layout.plot.x + 50);
    EXPECT_DOUBLE_EQ(layout.bars[0].width, 39);
    EXPECT_EQ(layout.bars[4].seriesIndex, 1u);

    // Even the full 480 pixels over 400 bars would be 1.2 each, 0.2 after the gap, so every bar
    // falls back to the minimum.
    const Values many(400, presentValues({1}));
    for (const BarRect& bar : columnChartLayout(1, many, false, 1, 480, 300).bars) EXPECT_EQ(bar.width, 0.5);
}

TEST(BarChartLayout, BarsGrowSidewaysWithCategoryZeroOnTop) {
    const Values two{presentValues({-4, 6}), presentValues({2, 9})};
    const CategoryChartLayout layout = barChartLayout(2, two, false, 1, 480, 300);
    // The expected count comes from a scale built with the 8 that barChartLayout passes, over the
    // data's extremes -4 and 9.
    EXPECT_EQ(layout.ticks.size(), axisTicks(niceScale(8, true, -4, 9)).size());
    EXPECT_DOUBLE_EQ(layout.baselinePos, layout.scale.valueToX(layout.plot, 0));
    ASSERT_EQ(layout.bars.size(), 4u);
    const BarRect& negative = layout.bars[0];
    // A negative bar lies left of the baseline, so its right edge is the one that touches it.
    EXPECT_DOUBLE_EQ(negative.x + negative.width, layout.baselinePos);
    EXPECT_DOUBLE_EQ(negative.y, layout.plot.y + layout.slots.offset(0, 0));
    EXPECT_DOUBLE_EQ(negative.height, layout.slots.bar - 1);
    const BarRect& second = layout.bars[2];  // series 1, category 0: just below series 0
    EXPECT_DOUBLE_EQ(second.x, layout.baselinePos);
    // Neighbours are one full share apart, a pixel more than the drawn height.
    EXPECT_DOUBLE_EQ(second.y, negative.y + layout.slots.bar);
}

class BarChartPaint : public ::testing::Test, protected ChartCanvas {
protected:
    BarChartPaint() {
        data.categories = {"Ene", "Feb"};
        data.series = {{"Ventas", presentValues({10, 20})}, {"Coste", presentValues({5, 15})}};
    }

    // Samples the middle of the bar, away from edges where antialiasing would blend in the
    // background.
    juce::uint32 pixelInside(const BarRect& bar) const {
        return image.getPixelAt(static_cast<int>(bar.x + bar.width / 2), static_cast<int>(bar.y + bar.height / 2))
            .getARGB();
    }

    ChartData data;
};

TEST_F(BarChartPaint, ColumnsTakeTheirSeriesColourAndReportRegions) {
    const ChartSpec request{ChartType::Column, 480, 300, "Resumen"};
    context.drawBarChart(data, request, false);
    // The number of legend rows affects the layout, so it is measured here with the same names and
    // size as the drawing uses.
    const LegendLayout legend = layoutLegend(painter, seriesNames(data), 480, 300);
    const Values values = seriesValueLists(data);
    const CategoryChartLayout layout = columnChartLayout(2, values, true, legend.rows, 480, 300);
    ASSERT_EQ(layout.bars.size(), 4u);
    for (const BarRect& bar : layout.bars) EXPECT_EQ(pixelInside(bar), seriesColour(bar.seriesIndex).getARGB());

    ASSERT_EQ(result.regions.size(), 4u);
    EXPECT_EQ(result.regions[0].label, "Ventas \xC2\xB7 Ene: 10");
    // Regions follow the order of the bars: index 3 is the second series in the second category.
    EXPECT_EQ(result.regions[3].label, "Coste \xC2\xB7 Feb: 15");
    const auto bounds = result.regions[1].shape.getBounds();
    EXPECT_FLOAT_EQ(bounds.getX(), static_cast<float>(layout.bars[1].x));
    EXPECT_FLOAT_EQ(bounds.getBottom(), static_cast<float>(layout.plot.y + layout.plot.height));

    // The title is the only ink above the plot.
    bool titleInk = false;
    // The title is centred on x 240 with its baseline at y 20, so row 15 crosses the letters; one
    // pixel that isn't white is enough.
    for (int x = 200; x < 280; ++x) titleInk = titleInk || image.getPixelAt(x, 15).getARGB() != 0xffffffffu;
    EXPECT_TRUE(titleInk);
}

TEST_F(BarChartPaint, BarsWithoutHitRegionsForPrinting) {
    // Has to be set before drawing, since the flag is read for each bar as it is painted.
    context.buildHitRegions = false;
    context.drawBarChart(data, ChartSpec{ChartType::Bar, 480, 300, ""}, true);
    EXPECT_TRUE(result.regions.empty());
    const LegendLayout legend = layoutLegend(painter, seriesNames(data), 480, 300);
    const CategoryChartLayout layout = barChartLayout(2, seriesValueLists(data), false, legend.rows, 480, 300);
    for (const BarRect& bar : layout.bars) EXPECT_EQ(pixelInside(bar), seriesColour(bar.seriesIndex).getARGB());
}

TEST_F(BarChartPaint, OverflowingSpansDrawClippedOnTheUnitScale) {
    // The span of ±1.7e308 overflows, so the scale is 0 .. 1 and the bars run far off it.
    data.series = {{"Grande", presentValues({1.7e308, -1.7e308})}};
    context.drawBarChart(data, ChartSpec{}, false);
    ASSERT_EQ(result.regions.size(), 2u);
    for (const ChartHitRegion& region : result.regions) {
        const auto bounds = region.shape.getBounds();
        // The limits are the ones chartCoordinate applies. The height check below makes sure that
        // clipping has not collapsed the bar.
        EXPECT_GE(bounds.getY(), -1000000.0f);
        EXPECT_LE(bounds.getBottom(), 1000000.0f);
        EXPECT_GT(bounds.getHeight(), 100.0f);
    }
    const CategoryChartLayout layout = columnChartLayout(2, seriesValueLists(data), false, 1, 480, 300);
    // A made-up rectangle from y 50 to 60 makes the sample land at y 55, because the real bar's
    // middle is far outside the image.
    EXPECT_EQ(pixelInside({0, 0, 0, layout.bars[0].x, 50, layout.bars[0].width, 10}), seriesColour(0).getARGB());
}

}  // namespace
}  // namespace lumicel::render
