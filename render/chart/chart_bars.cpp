/*
 * Turns lists of series values into rectangles for column and bar charts, without drawing
 * anything. Both orientations start from the same plot, scale and ticks, then divide one side of
 * the plot into category slots and find the baseline's pixel position. Only then may placeBars
 * run, because the placing callback reads the slots and the baseline from the layout being filled.
 * The two orientations differ in which plot side is divided and which axis carries the values.
 */
#include "render/chart/chart_bars.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumicel::render {
namespace {

// In pixels, and applied to a bar's thickness as well as to its length along the value axis.
constexpr double kMinBarExtent = 0.5;

// Limits the count before narrowing, so a size above the 32-bit maximum becomes that maximum
// instead of wrapping to a negative number.
std::int32_t countArgument(std::size_t count) {
    return static_cast<std::int32_t>(std::min<std::size_t>(count, std::numeric_limits<std::int32_t>::max()));
}

// The rectangle across one value's extent: from the baseline to the value
// along the value axis, one bar's thickness less a pixel across it.
template <typename Place>
void placeBars(CategoryChartLayout& layout, std::span<const std::vector<ChartValue>> seriesValues, Place place) {
    // The pixel taken off leaves a gap between neighbours: a 40-pixel share draws 39 wide, while a
    // share of 1.2 would leave 0.2 and is raised to 0.5.
    const double thickness = std::max(layout.slots.bar - 1, kMinBarExtent);
    for (std::size_t i = 0; i < seriesValues.size(); ++i) {
        const std::vector<ChartValue>& values = seriesValues[i];
        for (std::size_t j = 0; j < values.size(); ++j) {
            // Skipped values leave no placeholder, so a position in bars is not a category number;
            // each rectangle carries its own series and category indices for that reason.
            if (!values[j].present() || !std::isfinite(values[j].value)) continue;
            layout.bars.push_back(place(i, j, values[j].value, thickness));
        }
    }
}

}  // namespace

CategoryChartLayout categoryChartLayout(std::span<const std::vector<ChartValue>> seriesValues, bool hasTitle,
                                        std::int32_t tickCount, std::int32_t legendRows, double chartWidth,
                                        double chartHeight) {
    CategoryChartLayout layout;
    layout.hasLegend = seriesValues.size() > 1;
    layout.plot = chartPlotArea(
        {.hasTitle = hasTitle, .hasLegend = layout.hasLegend, .yLabels = true, .xLabels = true, .legendRows = legendRows},
        chartWidth, chartHeight);
    layout.scale = seriesScale(seriesValues, tickCount);
    layout.ticks = axisTicks(layout.scale);
    return layout;
}

CategoryChartLayout columnChartLayout(std::size_t categoryCount, std::span<const std::vector<ChartValue>> seriesValues,
                                      bool hasTitle, std::int32_t legendRows, double chartWidth, double chartHeight) {
    // The 10 is a request to the scale, not the resulting number of ticks: values from -5 to 20
    // end up with 6.
    CategoryChartLayout layout = categoryChartLayout(seriesValues, hasTitle, 10, legendRows, chartWidth, chartHeight);
    const PlotRect& plot = layout.plot;
    layout.slots = barSlots(countArgument(categoryCount), countArgument(seriesValues.size()), plot.width, kBarGapRatio);
    layout.baselinePos = layout.scale.valueToY(plot, layout.scale.baseline());
    placeBars(layout, seriesValues, [&](std::size_t i, std::size_t j, double value, double thickness) {
        // Bounding comes before the subtraction below, so a value far off the scale cannot give an
        // infinite or NaN height.
        const double vy = boundedCoordinate(layout.scale.valueToY(plot, value));
        // Pixel y grows downwards, so the smaller of the two positions is the top edge. With the
        // baseline at 200, a value at 120 gives y 120 and height 80, and one at 240 gives y 200
        // and height 40. A value exactly on the baseline gets height 0.5.
        return BarRect{i, j, value, plot.x + layout.slots.offset(j, i), std::min(layout.baselinePos, vy), thickness,
                       std::max(std::fabs(layout.baselinePos - vy), kMinBarExtent)};
    });
    return layout;
}

CategoryChartLayout barChartLayout(std::size_t categoryCount, std::span<const std::vector<ChartValue>> seriesValues,
                                   bool hasTitle, std::int32_t legendRows, double chartWidth, double chartHeight) {
    CategoryChartLayout layout = categoryChartLayout(seriesValues, hasTitle, 8, legendRows, chartWidth, chartHeight);
    const PlotRect& plot = layout.plot;
    // Here the categories share the plot's height, and offsets count from plot.y, which puts
    // category 0 at the top.
    layout.slots = barSlots(countArgument(categoryCount), countArgument(seriesValues.size()), plot.height, kBarGapRatio);
    layout.baselinePos = layout.scale.valueToX(plot, layout.scale.baseline());
    placeBars(layout, seriesValues, [&](std::size_t i, std::size_t j, double value, double thickness) {
        const double vx = boundedCoordinate(layout.scale.valueToX(plot, value));
        // The left edge is the smaller position: with the baseline at 100, a value at 60 gives x
        // 60 and width 40, ending on the baseline.
        return BarRect{i, j, value, std::min(layout.baselinePos, vx), plot.y + layout.slots.offset(j, i),
                       std::max(std::fabs(vx - layout.baselinePos), kMinBarExtent), thickness};
    });
    return layout;
}

}  // namespace lumicel::render
