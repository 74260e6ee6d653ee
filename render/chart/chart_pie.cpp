/*
 * Converts a list of values into slices of a circle and the labels that go with them. pieSlices
 * turns the values into shares and angles, pieChartLayout fits the circle into the plot area, and
 * sliceLabel then places one label for each slice with a positive share. The labels come last
 * because they need the finished centre and radii. Slices keep the position of their value, even
 * with no extent, so an index can still be used for colours and category names.
 */
#include "render/chart/chart_pie.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumicel::render {
namespace {

// The comparison is strict: a share of exactly 5 % is labelled outside.
constexpr double kInsideShare = 0.05;
constexpr double kFullCircleShare = 0.9999;

// Counting negative values as 0 keeps the running sum in pieSlices from going back, so slices
// cannot overlap.
double countedValue(const ChartValue& v) {
    return v.present() && std::isfinite(v.value) && v.value > 0 ? v.value : 0;
}

PieLabel sliceLabel(const PieSlice& slice, const PieChartLayout& layout, bool doughnut) {
    PieLabel label;
    label.sliceIndex = slice.index;
    label.text = std::to_string(static_cast<long long>(std::round(100 * slice.share))) + "%";
    if (slice.share > kInsideShare) {
        // Halfway across the ring for a doughnut; for a pie, somewhat beyond half the radius,
        // where the slice is wider than near the centre.
        const double r = doughnut ? (layout.outerRadius + layout.innerRadius) * 0.5 : layout.outerRadius * 0.62;
        const ChartPoint p = polarPoint(layout.centreX, layout.centreY, r, slice.midAngle);
        label.inside = true;
        label.anchorX = p.x;
        label.anchorY = p.y + 4;
        return label;
    }
    const ChartPoint rim = polarPoint(layout.centreX, layout.centreY, layout.outerRadius, slice.midAngle);
    const ChartPoint elbow = polarPoint(layout.centreX, layout.centreY, layout.outerRadius + 8, slice.midAngle);
    // Angles run clockwise from the top, so those below 180 are on the right half. The leader's
    // last part and the text then both point away from the circle.
    label.rightSide = slice.midAngle < 180;
    const double side = label.rightSide ? 1 : -1;
    const ChartPoint end{elbow.x + 6 * side, elbow.y};
    label.leader = {rim, elbow, end};
    label.anchorX = end.x + 3 * side;
    label.anchorY = elbow.y + 3.5;
    return label;
}

}  // namespace

PieSlice::Arc PieSlice::isLargeArc() const {
    const double sweep = endAngle - startAngle;
    // Exactly half a circle is not large.
    return {sweep > 180, sweep};
}

std::vector<PieSlice> pieSlices(const std::vector<ChartValue>& values) {
    double total = 0;
    for (const ChartValue& v : values) total += countedValue(v);
    // Values near the largest double can add up to infinity: no share is known then.
    if (!(total > 0) || !std::isfinite(total)) return {};

    std::vector<PieSlice> slices;
    slices.reserve(values.size());
    double before = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        PieSlice slice;
        slice.index = i;
        slice.value = countedValue(values[i]);
        slice.share = slice.value / total;
        // Start and end use the same expression on the running sum, so each slice starts exactly
        // where the previous one ended. For 1, 1, 2 the total is 4 and the bounds are 0, 90, 180
        // and 360; a value counted as 0 leaves start and end equal.
        slice.startAngle = 360 * (before / total);
        before += slice.value;
        slice.endAngle = 360 * (before / total);
        slice.midAngle = 0.5 * (slice.startAngle + slice.endAngle);
        slices.push_back(slice);
    }
    return slices;
}

ChartPoint polarPoint(double centreX, double centreY, double radius, double angleDegrees) {
    const double radians = angleDegrees * std::numbers::pi / 180;
    return {centreX + radius * std::sin(radians), centreY - radius * std::cos(radians)};
}

PieChartLayout pieChartLayout(const std::vector<ChartValue>& values, bool hasTitle, bool doughnut,
                              std::int32_t legendRows, double chartWidth, double chartHeight) {
    PieChartLayout layout;
    layout.plot = chartPlotArea({.hasTitle = hasTitle, .hasLegend = true, .legendRows = legendRows}, chartWidth,
                                chartHeight);
    layout.centreX = layout.plot.x + layout.plot.width / 2;
    layout.centreY = layout.plot.y + layout.plot.height / 2;
    // 14 units are kept free around the circle, and the lower bound keeps the radius positive in
    // tiny charts: a 458 by 264 plot gives 132 - 14 = 118.
    layout.outerRadius = std::max(10.0, std::min(layout.plot.width, layout.plot.height) * 0.5 - 14);
    layout.innerRadius = doughnut ? 0.55 * layout.outerRadius : 0;
    layout.slices = pieSlices(values);
    for (std::size_t i = 0; i < layout.slices.size(); ++i) {
        // Shares add up to 1, so at most one slice can reach this limit.
        if (layout.slices[i].share >= kFullCircleShare) layout.fullCircleSlice = i;
    }
    for (const PieSlice& slice : layout.slices) {
        if (slice.share > 0) layout.labels.push_back(sliceLabel(slice, layout, doughnut));
    }
    return layout;
}

}  // namespace lumicel::render
