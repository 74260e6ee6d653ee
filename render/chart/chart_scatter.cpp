/*
 * Turns lists of values into scatter points and those into pixel centres. scatterSeries pairs the
 * values; scatterChartLayout calls it, sets aside room for title, legend and labels, finds the
 * extent of the data and derives both scales from it. Marker positions come last because the
 * mapping needs the plot area as well as the scales.
 */
#include "render/chart/chart_scatter.h"

#include <algorithm>
#include <cmath>

namespace lumicel::render {
namespace {

// An infinity counts as present, since only NaN marks absence, but it would ruin the extent of the
// axes.
bool usable(const ChartValue& v) {
    return v.present() && std::isfinite(v.value);
}

}  // namespace

std::vector<ScatterSeries> scatterSeries(std::span<const std::vector<ChartValue>> seriesValues) {
    std::vector<ScatterSeries> plotted;
    if (seriesValues.empty()) return plotted;
    // With no x list, x is the 1-based position. A skipped value leaves its gap: 5, absent, 7
    // gives (1, 5) and (3, 7).
    if (seriesValues.size() == 1) {
        ScatterSeries& only = plotted.emplace_back();
        const std::vector<ChartValue>& values = seriesValues.front();
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (usable(values[i])) only.points.push_back({static_cast<double>(i + 1), values[i].value});
        }
        return plotted;
    }
    const std::vector<ChartValue>& xs = seriesValues.front();
    for (std::size_t k = 1; k < seriesValues.size(); ++k) {
        ScatterSeries& series = plotted.emplace_back();
        // Series 0 supplies the x values, so the plotted position is one less than this index.
        series.seriesIndex = k;
        const std::vector<ChartValue>& ys = seriesValues[k];
        const std::size_t paired = std::min(xs.size(), ys.size());
        for (std::size_t j = 0; j < paired; ++j) {
            if (usable(xs[j]) && usable(ys[j])) series.points.push_back({xs[j].value, ys[j].value});
        }
    }
    return plotted;
}

ScatterChartLayout scatterChartLayout(std::span<const std::vector<ChartValue>> seriesValues, bool hasTitle,
                                      std::int32_t legendRows, double chartWidth, double chartHeight) {
    ScatterChartLayout layout;
    layout.plotted = scatterSeries(seriesValues);
    // The legend depends on the plotted series, not the data series: an x list with one y list
    // gets none.
    layout.plot = chartPlotArea({.hasTitle = hasTitle,
                                 .hasLegend = layout.plotted.size() > 1,
                                 .yLabels = true,
                                 .xLabels = true,
                                 .legendRows = legendRows},
                                chartWidth, chartHeight);
    ChartPoint low{0, 0};
    ChartPoint high{1, 1};
    bool found = false;
    for (const ScatterSeries& series : layout.plotted) {
        for (const ChartPoint& p : series.points) {
            // The first point replaces the defaults. Otherwise data from 1000 to 1010 would be
            // stretched down to 0.
            if (!found) {
                low = high = p;
                found = true;
            }
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
    }
    layout.xScale = niceScale(8, false, low.x, high.x);
    layout.yScale = niceScale(10, false, low.y, high.y);
    layout.xTicks = axisTicks(layout.xScale);
    layout.yTicks = axisTicks(layout.yScale);
    layout.markers.reserve(layout.plotted.size());
    for (const ScatterSeries& series : layout.plotted) {
        // One centre per point in the same order, so markers[i][j] belongs to
        // plotted[i].points[j]; the painter indexes both together.
        std::vector<ChartPoint>& centres = layout.markers.emplace_back();
        centres.reserve(series.points.size());
        for (const ChartPoint& p : series.points) {
            centres.push_back({layout.xScale.valueToX(layout.plot, p.x), layout.yScale.valueToY(layout.plot, p.y)});
        }
    }
    return layout;
}

}  // namespace lumicel::render
