/*
 * Checks line chart geometry on its own first, then the painted result. The geometry tests
 * identify points by their category index, so a wrong split or a wrongly dropped point shows up
 * directly. The paint tests draw through the fixture's canvas and then read back its pixels and
 * hit regions.
 */
#include "render/chart/chart_lines.h"

#include <gtest/gtest.h>

#include "render/chart/chart_draw_context.h"
#include "render/chart/chart_test_canvas.h"

namespace lumicel::render {
namespace {

// The value 0 is finite, so only the false flag makes this a gap.
constexpr ChartValue gap{0, false};

std::vector<std::size_t> runCategories(const LineRun& run) {
    std::vector<std::size_t> out;
    for (const LinePoint& p : run) out.push_back(p.categoryIndex);
    return out;
}

using Indices = std::vector<std::size_t>;

TEST(LineRuns, GapsSplitTheSeries) {
    const PlotRect plot{0, 0, 500, 100};
    // A scale from 0 to 5 over 100 units gives 20 units per step; five categories over 500 units
    // are 100 wide.
    const AxisScale scale{0, 5, 1};
    const std::vector<ChartValue> values{{1, true}, {2, true}, gap, {4, true}, {5, true}};
    const std::vector<LineRun> runs = lineRuns(values, 5, plot, scale);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runCategories(runs[0]), (Indices{0, 1}));
    EXPECT_EQ(runCategories(runs[1]), (Indices{3, 4}));
    // Category 3 spans 300 to 400, so its centre is 350; the value 4 lies four fifths of the way
    // up, at 100 - 80 = 20.
    EXPECT_DOUBLE_EQ(runs[1][0].x, 350);
    EXPECT_DOUBLE_EQ(runs[1][0].y, 20);
    EXPECT_DOUBLE_EQ(runs[1][0].value, 4);

    // The NaN is flagged as present, yet it still cuts the series into two runs.
    const std::vector<ChartValue> nonFinite{{1, true}, {std::numeric_limits<double>::quiet_NaN(), true}, {3, true}};
    EXPECT_EQ(lineRuns(nonFinite, 3, plot, scale).size(), 2u);
    // Missing values at the end are gaps; values past the categories are ignored.
    const std::vector<ChartValue> shortSeries{{1, true}, {2, true}};
    EXPECT_EQ(runCategories(lineRuns(shortSeries, 4, plot, scale).at(0)), (Indices{0, 1}));
    EXPECT_EQ(runCategories(lineRuns(values, 2, plot, scale).at(0)), (Indices{0, 1}));
    EXPECT_TRUE(lineRuns({gap, gap}, 2, plot, scale).empty());
}

TEST(LineChartLayout, MarkersUpToThirtyCategoriesAndZeroInTheScale) {
    const std::vector<std::vector<ChartValue>> flat{std::vector<ChartValue>(30, {5, true})};
    const LineChartLayout layout = lineChartLayout(30, flat, false, 1, 480, 300, std::nullopt);
    EXPECT_TRUE(layout.showMarkers);
    EXPECT_FALSE(layout.hasLegend);
    EXPECT_DOUBLE_EQ(layout.scale.min, 0);
    EXPECT_DOUBLE_EQ(layout.scale.max, 5);
    EXPECT_DOUBLE_EQ(layout.scale.step, 1);
    ASSERT_EQ(layout.seriesRuns.size(), 1u);
    // All values equal the scale's maximum of 5, so each point lies on the top edge of the plot.
    EXPECT_DOUBLE_EQ(layout.seriesRuns[0][0][7].y, layout.plot.y);

    // One category over the marker limit. The second series has no values: it adds no runs, but it
    // counts towards the legend and keeps its entry in seriesRuns.
    const std::vector<std::vector<ChartValue>> wide{std::vector<ChartValue>(31, {5, true}), {}};
    const LineChartLayout many = lineChartLayout(31, wide, false, 1, 480, 300, std::nullopt);
    EXPECT_FALSE(many.showMarkers);
    EXPECT_TRUE(many.hasLegend);
    EXPECT_TRUE(many.seriesRuns[1].empty());
    EXPECT_TRUE(lineChartLayout(31, wide, false, 1, 480, 300, true).showMarkers);
}

TEST(LineThinning, KeepsFirstLowestHighestAndLastPerColumn) {
    LineRun run;
    const double ys[] = {50, 10, 70, 30, 40};
    // x runs from 10.0 to 10.4, so at scale 1 all five points share column 10. Index 1 is the
    // highest (y 10) and index 2 the lowest (y 70); index 3 is none of the four picks and is
    // dropped.
    for (std::size_t i = 0; i < 5; ++i) run.push_back({10 + i * 0.1, ys[i], i, 0});
    run.push_back({20, 60, 5, 0});
    const LineRun thin = thinRun(run, 1, 2);
    EXPECT_EQ(runCategories(thin), (Indices{0, 1, 2, 4, 5}));
    // Six points do not exceed six columns, so the run comes back whole although five of them
    // share a column.
    EXPECT_EQ(runCategories(thinRun(run, 1, 6)).size(), 6u);
    // At three device pixels per unit the points fall in different columns.
    EXPECT_EQ(runCategories(thinRun(run, 30, 2)).size(), 6u);
}

class LineChartPaint : public ::testing::Test, protected ChartCanvas {
protected:
    void draw(std::vector<ChartValue> values, std::size_t categories) {
        ChartData data;
        // Names count from 1, so category index 2 is "C3" in the labels.
        for (std::size_t i = 0; i < categories; ++i) data.categories.push_back("C" + std::to_string(i + 1));
        data.series = {{"Ventas", std::move(values)}};
        context.drawLineChart(data, ChartSpec{ChartType::Line, 480, 300, ""});
    }
};

TEST_F(LineChartPaint, SinglePointsAlwaysGetMarkers) {
    // Each value is a run of one point, which strokeLineRun skips, so only the markers can show
    // these values.
    draw({{1, true}, gap, {3, true}}, 3);
    ASSERT_EQ(result.regions.size(), 2u);
    EXPECT_EQ(result.regions[1].label, "Ventas \xC2\xB7 C3: 3");
    const auto centre = result.regions[0].shape.getBounds().getCentre();
    EXPECT_EQ(image.getPixelAt(static_cast<int>(centre.x), static_cast<int>(centre.y)).getARGB(),
              seriesColour(0).getARGB());
}

TEST_F(LineChartPaint, DenseLinesDrawWithoutMarkers) {
    // Far more points than pixel columns, so the run goes through thinRun's column grouping before
    // it is stroked.
    draw(std::vector<ChartValue>(10000, {5, true}), 10000);
    EXPECT_TRUE(result.regions.empty());
    // The flat line runs along the top of the plot, 2 pixels thick around y 10.
    EXPECT_EQ(image.getPixelAt(240, 10).getARGB(), seriesColour(0).getARGB());
    // A thickness of 2 around y 10 covers 9 to 11, so pixel rows 9 and 10 are both fully coloured.
    EXPECT_EQ(image.getPixelAt(240, 9).getARGB(), seriesColour(0).getARGB());
}

}  // namespace
}  // namespace lumicel::render
