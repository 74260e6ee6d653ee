/*
 * Checks pie geometry with exact numbers, then the painted chart by its pixels and hit regions.
 * The paint tests compute the legend and layout again with the arguments that drawPieChart uses,
 * and sample pixels at positions taken from that layout. The title flag, the doughnut flag and the
 * legend rows therefore have to match the draw call, or the samples would land in the wrong place.
 */
#include "render/chart/chart_pie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/chart/chart_test_canvas.h"

namespace lumicel::render {
namespace {

TEST(PieSlices, SharesAndAnglesFollowTheCountedValues) {
    // The counted total is 4, so the shares are one quarter, one quarter and one half.
    const std::vector<PieSlice> slices = pieSlices(presentValues({1, 1, 2}));
    ASSERT_EQ(slices.size(), 3u);
    const double shares[] = {0.25, 0.25, 0.5};
    const double starts[] = {0, 90, 180};
    const double ends[] = {90, 180, 360};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(slices[i].index, i);
        EXPECT_DOUBLE_EQ(slices[i].share, shares[i]);
        EXPECT_DOUBLE_EQ(slices[i].startAngle, starts[i]);
        EXPECT_DOUBLE_EQ(slices[i].endAngle, ends[i]);
        EXPECT_DOUBLE_EQ(slices[i].midAngle, (starts[i] + ends[i]) / 2);
    }
    EXPECT_FALSE(slices[0].isLargeArc().large);
    EXPECT_DOUBLE_EQ(slices[2].isLargeArc().sweep, 180);
    // A sweep of exactly 180 is the limit case and does not count as large.
    EXPECT_FALSE(slices[2].isLargeArc().large);

    // Negative, kAbsentValue and non-finite values keep their place with no extent.
    std::vector<ChartValue> mixed = presentValues({5, -3});
    mixed.push_back(kAbsentValue);
    mixed.push_back({std::numeric_limits<double>::infinity(), true});
    mixed.push_back({5, true});
    const std::vector<PieSlice> kept = pieSlices(mixed);
    ASSERT_EQ(kept.size(), 5u);
    // The counted total is 10, so the first 5 ends at 180. The three uncounted values stay there
    // with no sweep, and the last 5 takes the rest up to 360.
    for (std::size_t i : {1u, 2u, 3u}) {
        EXPECT_EQ(kept[i].value, 0);
        EXPECT_EQ(kept[i].startAngle, 180);
        EXPECT_EQ(kept[i].endAngle, 180);
    }
    EXPECT_DOUBLE_EQ(kept[4].share, 0.5);
}

TEST(PieSlices, NothingPositiveOrAnOverflowingTotalGivesNoSlices) {
    // Each value of the last case is finite, but their sum of 3.4e308 exceeds the largest double
    // and becomes infinite. The empty list and the lists without a positive value fail on a total
    // of 0 instead.
    const std::vector<ChartValue> cases[] = {{}, presentValues({0, 0}), presentValues({-1, -2}), {kAbsentValue}, presentValues({1.7e308, 1.7e308})};
    for (const auto& values : cases) EXPECT_TRUE(pieSlices(values).empty()) << values.size();
}

TEST(PieGeometry, PolarPointsTurnClockwiseFromTwelve) {
    struct Case {
        double angle, x, y;
    };
    // y grows downwards, so the top of a circle of radius 10 around (100, 100) is at y 90.
    const Case cases[] = {{0, 100, 90}, {90, 110, 100}, {180, 100, 110}, {270, 90, 100}};
    for (const Case& c : cases) {
        const ChartPoint p = polarPoint(100, 100, 10, c.angle);
        // A tolerance is needed because the sine and cosine of multiples of a quarter turn are not
        // exact in floating point.
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.angle;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.angle;
    }
}

TEST(PieGeometry, PlotRadiiAndInsideLabels) {
    const PieChartLayout pie = pieChartLayout(presentValues({1, 1, 2}), false, false, 1, 480, 300);
    EXPECT_DOUBLE_EQ(pie.plot.x, 10);
    EXPECT_DOUBLE_EQ(pie.plot.y, 10);
    EXPECT_DOUBLE_EQ(pie.plot.width, 458);
    EXPECT_DOUBLE_EQ(pie.plot.height, 264);
    // 10 + 458 / 2 = 239 and 10 + 264 / 2 = 142. The height is the shorter side, so the radius is
    // 132 - 14 = 118.
    EXPECT_DOUBLE_EQ(pie.centreX, 239);
    EXPECT_DOUBLE_EQ(pie.centreY, 142);
    EXPECT_DOUBLE_EQ(pie.outerRadius, 118);
    EXPECT_EQ(pie.innerRadius, 0);
    EXPECT_FALSE(pie.fullCircleSlice);
    ASSERT_EQ(pie.labels.size(), 3u);
    const char* texts[] = {"25%", "25%", "50%"};
    for (std::size_t i = 0; i < 3; ++i) {
        const PieLabel& label = pie.labels[i];
        EXPECT_EQ(label.text, texts[i]);
        EXPECT_TRUE(label.inside);
        EXPECT_TRUE(label.leader.empty());
        // Inside labels of a pie sit at 0.62 of the radius, with the baseline 4 units below that
        // point.
        const ChartPoint p = polarPoint(239, 142, 118 * 0.62, pie.slices[i].midAngle);
        EXPECT_DOUBLE_EQ(label.anchorX, p.x);
        EXPECT_DOUBLE_EQ(label.anchorY, p.y + 4);
    }

    // Compared with the pie above, the title moves the plot's top from 10 to 32, and the second
    // legend row takes more height at the bottom.
    const PieChartLayout ring = pieChartLayout(presentValues({1, 1, 2}), true, true, 2, 480, 300);
    EXPECT_DOUBLE_EQ(ring.plot.y, 32);
    EXPECT_DOUBLE_EQ(ring.plot.height, 300 - 32 - 40);
    EXPECT_DOUBLE_EQ(ring.innerRadius, 0.55 * ring.outerRadius);
    const ChartPoint half =
        polarPoint(ring.centreX, ring.centreY, (ring.outerRadius + ring.innerRadius) / 2, ring.slices[2].midAngle);
    // The third slice covers 180 to 360, so its label lies at 270 degrees, to the left of the
    // centre and midway between the two radii.
    EXPECT_DOUBLE_EQ(ring.labels[2].anchorY, half.y + 4);

    // Half the plot's shorter side less 14 would be under 10 in a chart this small, so the lower
    // bound applies.
    EXPECT_DOUBLE_EQ(pieChartLayout(presentValues({1}), true, false, 1, 60, 40).outerRadius, 10);
}

TEST(PieGeometry, SmallSharesAreLabelledOutsideOnTheirSide) {
    // 5 % exactly is outside, 5.1 % inside.
    const PieChartLayout five = pieChartLayout(presentValues({5, 95}), false, false, 1, 480, 300);
    // Both slices get a label, in slice order, whether it goes inside or outside.
    ASSERT_EQ(five.labels.size(), 2u);
    const PieLabel& small = five.labels[0];
    EXPECT_FALSE(small.inside);
    EXPECT_TRUE(small.rightSide);
    EXPECT_EQ(small.text, "5%");
    ASSERT_EQ(small.leader.size(), 3u);
    // A share of 5 % covers 0 to 18 degrees, so its middle angle is 9, on the right half.
    const ChartPoint rim = polarPoint(five.centreX, five.centreY, five.outerRadius, 9);
    const ChartPoint elbow = polarPoint(five.centreX, five.centreY, five.outerRadius + 8, 9);
    EXPECT_DOUBLE_EQ(small.leader[0].x, rim.x);
    EXPECT_DOUBLE_EQ(small.leader[1].y, elbow.y);
    EXPECT_DOUBLE_EQ(small.leader[2].x, elbow.x + 6);
    // The leader runs 6 units sideways from the elbow, and the text starts 3 units after it, 9 in
    // all.
    EXPECT_DOUBLE_EQ(small.anchorX, elbow.x + 9);
    EXPECT_DOUBLE_EQ(small.anchorY, elbow.y + 3.5);
    EXPECT_TRUE(pieChartLayout(presentValues({5.1, 94.9}), false, false, 1, 480, 300).labels[0].inside);

    // A small last slice sits on the left: its text ends 3 px before the leader's end.
    const PieLabel left = pieChartLayout(presentValues({95, 5}), false, false, 1, 480, 300).labels[1];
    EXPECT_FALSE(left.inside);
    // The last 5 % covers 342 to 360 degrees; its middle angle of 351 is past 180, so the label
    // goes to the left.
    EXPECT_FALSE(left.rightSide);
    EXPECT_DOUBLE_EQ(left.leader[2].x, left.leader[1].x - 6);
    EXPECT_DOUBLE_EQ(left.anchorX, left.leader[2].x - 3);

    // 1 of 8 is 12.5 %, and std::round takes the half away from zero, to 13.
    EXPECT_EQ(pieChartLayout(presentValues({1, 7}), false, false, 1, 480, 300).labels[0].text, "13%");
}

TEST(PieGeometry, OneSliceNearlyWholeFillsTheCircle) {
    // The absent value and the zero each keep a slice without extent, so the only counted value is
    // at position 1 and has a share of 1.
    std::vector<ChartValue> single{kAbsentValue, {4, true}, {0, true}};
    const PieChartLayout alone = pieChartLayout(single, false, false, 1, 480, 300);
    EXPECT_EQ(alone.fullCircleSlice, std::optional<std::size_t>(1));
    // Slices with a share of 0 get no label.
    ASSERT_EQ(alone.labels.size(), 1u);
    EXPECT_EQ(alone.labels[0].text, "100%");
    EXPECT_TRUE(alone.labels[0].inside);
    EXPECT_GT(alone.labels[0].anchorY, alone.centreY);  // mid angle 180: below the centre

    // 100000 of 100001 is about 0.99999, above the full-circle limit of 0.9999 although another
    // slice has a positive share.
    const PieChartLayout tiny = pieChartLayout(presentValues({1, 100000}), false, false, 1, 480, 300);
    EXPECT_EQ(tiny.fullCircleSlice, std::optional<std::size_t>(1));
    ASSERT_EQ(tiny.labels.size(), 2u);
    // A positive share is labelled even when it rounds down to 0 %.
    EXPECT_EQ(tiny.labels[0].text, "0%");
    EXPECT_FALSE(tiny.labels[0].inside);
    // The tiny slice's middle angle is almost 0, so its elbow lies nearly 8 units straight above
    // the rim.
    EXPECT_LT(tiny.labels[0].leader[1].y, tiny.centreY - tiny.outerRadius);  // at the top
    EXPECT_EQ(tiny.labels[1].text, "100%");
    EXPECT_TRUE(tiny.labels[1].inside);
}

// Fixture for the paint tests, run once per parameter value. GoogleTest sets the parameter before
// it constructs the fixture, so GetParam() can already be passed to the canvas here.
class PieChartPaint : public ::testing::TestWithParam<float>, protected ChartCanvas {
protected:
    PieChartPaint() : ChartCanvas(480, 300, GetParam()) {}

    ChartData data(std::vector<std::string> categories, std::vector<ChartValue> values) {
        ChartData d;
        d.categories = std::move(categories);
        d.series = {{"Ventas", std::move(values)}};
        return d;
    }

    // A point well inside the slice, halfway out on its middle angle.
    juce::uint32 sliceInterior(const PieChartLayout& layout, const PieSlice& slice, double fraction) const {
        // fraction picks the distance from the centre, so a test can stay clear of the label text.
        const ChartPoint p = polarPoint(layout.centreX, layout.centreY, layout.outerRadius * fraction, slice.midAngle);
        return pixel(p.x, p.y);
    }
};

TEST_P(PieChartPaint, SlicesTakeThePaletteColourOfTheirPosition) {
    // Only the two fives count, so slice 0 fills the right half and slice 3 the left, while
    // positions 1 and 2 take no space but keep their colours.
    std::vector<ChartValue> values = presentValues({5, -3});
    values.push_back(kAbsentValue);
    values.push_back({5, true});
    const ChartData d = data({"Norte", "Sur", "Este", "Oeste"}, values);
    context.drawPieChart(d, ChartSpec{ChartType::Pie, 480, 300, "Reparto"}, false);

    const LegendLayout legend = layoutLegend(painter, d.categories, 480, 300);
    ASSERT_EQ(legend.entries.size(), 4u);  // the legend lists every category
    // true stands for the title "Reparto" given to the draw call; without it the centre and radius
    // would differ from those painted.
    const PieChartLayout layout = pieChartLayout(values, true, false, legend.rows, 480, 300);
    // Interiors away from the labels (which sit at 0.62 of the radius).
    EXPECT_EQ(sliceInterior(layout, layout.slices[0], 0.3), seriesColour(0).getARGB());
    EXPECT_EQ(sliceInterior(layout, layout.slices[3], 0.3), seriesColour(3).getARGB());
    EXPECT_EQ(sliceInterior(layout, layout.slices[0], 0.9), seriesColour(0).getARGB());
    for (std::size_t i = 0; i < 4; ++i) {
        // The swatches of the two slices without extent are checked as well: their colours go by
        // position, not by what is painted.
        EXPECT_EQ(pixel(legend.entries[i].swatchX + 4, legend.entries[i].swatchY + 4), seriesColour(i).getARGB());
    }
    // The white outline separates the slices along the vertical through the centre.
    EXPECT_TRUE(pixelNear(layout.centreX, layout.centreY - layout.outerRadius * 0.3, kCanvasWhite, 64));

    // Slices without a share are skipped before painting, so they leave no region and the second
    // one belongs to position 3.
    ASSERT_EQ(result.regions.size(), 2u);
    EXPECT_EQ(result.regions[0].label, "Norte: 5 (50%)");
    EXPECT_EQ(result.regions[1].label, "Oeste: 5 (50%)");
}

TEST_P(PieChartPaint, OutsideLabelsDrawTheirLeaderInTheSecondaryColour) {
    // A 5 % share is the largest that is still labelled outside.
    const ChartData d = data({"A", "B"}, presentValues({5, 95}));
    context.drawPieChart(d, ChartSpec{ChartType::Pie, 480, 300, ""}, false);
    const LegendLayout legend = layoutLegend(painter, d.categories, 480, 300);
    const PieLabel small = pieChartLayout(d.series[0].values, false, false, legend.rows, 480, 300).labels[0];
    // The leader's horizontal end, between the elbow and the text.
    EXPECT_TRUE(pixelNear(small.leader[1].x + 3, small.leader[1].y, kChartSecondaryText));
    EXPECT_EQ(result.regions[0].label, "A: 5 (5%)");
}

TEST_P(PieChartPaint, ADoughnutRingLeavesItsHoleWhite) {
    // A single value has a share of 1, so this goes through the full-circle branch, where the hole
    // depends on the even-odd fill.
    const ChartData d = data({"Solo"}, presentValues({7}));
    context.drawPieChart(d, ChartSpec{ChartType::Doughnut, 480, 300, ""}, true);
    const PieChartLayout layout = pieChartLayout(d.series[0].values, false, true, 1, 480, 300);
    EXPECT_EQ(pixel(layout.centreX, layout.centreY), kCanvasWhite);
    // A second sample halfway to the inner radius shows that the hole is more than a dot at the
    // centre.
    EXPECT_EQ(pixel(layout.centreX + layout.innerRadius * 0.5, layout.centreY), kCanvasWhite);
    const double ringMiddle = (layout.innerRadius + layout.outerRadius) / 2;
    // The only label sits at 180 degrees, below the centre, so the samples to the right and left
    // meet the ring without text.
    EXPECT_EQ(pixel(layout.centreX + ringMiddle, layout.centreY), seriesColour(0).getARGB());
    EXPECT_EQ(pixel(layout.centreX - ringMiddle, layout.centreY), seriesColour(0).getARGB());
    ASSERT_EQ(result.regions.size(), 1u);
    EXPECT_EQ(result.regions[0].label, "Solo: 7 (100%)");
}

TEST_P(PieChartPaint, ANearlyWholeSliceIsOneDiscInItsColour) {
    // More values than categories: the extra slice is named by its position.
    const ChartData d = data({"Poco"}, presentValues({1, 100000}));
    context.drawPieChart(d, ChartSpec{ChartType::Pie, 480, 300, ""}, false);
    // The legend gets only the one name, since the second value has no category.
    const LegendLayout legend = layoutLegend(painter, {"Poco"}, 480, 300);
    const PieChartLayout layout = pieChartLayout(d.series[0].values, false, false, legend.rows, 480, 300);
    // The colour is that of position 1, the large slice. The sample lies up and left of the
    // centre, away from the "100%" text below it.
    EXPECT_EQ(pixel(layout.centreX - 20, layout.centreY - 20), 0xffed7d31u);
    // The tiny first slice is not painted beside a full disc, so it has no region either.
    ASSERT_EQ(result.regions.size(), 1u);
    EXPECT_EQ(result.regions[0].label, "2: 100000 (100%)");
}

// Each paint test runs with both values, so its checks have to hold at either one.
INSTANTIATE_TEST_SUITE_P(Scales, PieChartPaint, ::testing::Values(1.0f, 3.0f));

}  // namespace
}  // namespace lumicel::render
