/*
 * Turns series values into the filled bands of an area chart. The plot rectangle and the scale
 * come first, since the baseline, the line runs and their closing corners are measured with both.
 * One series can yield several bands or none, so areas is not indexed by series; seriesIndex links
 * each band back.
 */
#include "render/chart/chart_area.h"

namespace lumicel::render {

AreaChartLayout areaChartLayout(std::size_t categoryCount, std::span<const std::vector<ChartValue>> seriesValues,
                                bool hasTitle, std::int32_t legendRows, double chartWidth, double chartHeight) {
    AreaChartLayout layout;
    layout.plot = chartPlotArea({.hasTitle = hasTitle,
                                 .hasLegend = seriesValues.size() > 1,
                                 .yLabels = true,
                                 .xLabels = true,
                                 .legendRows = legendRows},
                                chartWidth, chartHeight);
    layout.scale = seriesScale(seriesValues, 10);
    layout.ticks = axisTicks(layout.scale);
    layout.baselineY = layout.scale.valueToY(layout.plot, layout.scale.baseline());
    for (std::size_t s = 0; s < seriesValues.size(); ++s) {
        for (LineRun& run : lineRuns(seriesValues[s], categoryCount, layout.plot, layout.scale)) {
            // The polygon is filled only after the move, from area.points, because run no longer
            // holds the points.
            AreaRun area{s, std::move(run), {}};
            // Two corners more than points: a run of 3 gives 5.
            area.polygon.reserve(area.points.size() + 2);
            area.polygon.push_back({area.points.front().x, layout.baselineY});
            for (const LinePoint& p : area.points) area.polygon.push_back({p.x, p.y});
            area.polygon.push_back({area.points.back().x, layout.baselineY});
            layout.areas.push_back(std::move(area));
        }
    }
    return layout;
}

}  // namespace lumicel::render
