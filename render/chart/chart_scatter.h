#pragma once

// Geometry of scatter charts: one series against its positions, or the first
// series as the x values of every further one, both axes scaled to the data.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "render/chart/chart_axes.h"
#include "render/chart/chart_series.h"

namespace lumicel::render {

struct ScatterSeries {
    std::size_t seriesIndex = 0;     // in the chart data
    std::vector<ChartPoint> points;  // values, not pixels
};

struct ScatterChartLayout {
    PlotRect plot;
    AxisScale xScale;
    AxisScale yScale;
    std::vector<double> xTicks;
    std::vector<double> yTicks;
    std::vector<ScatterSeries> plotted;
    std::vector<std::vector<ChartPoint>> markers;  // pixel centres, per plotted series
};

// Pairs where either value is absent or not finite are skipped; every
// plotted series is produced even when it gets no point.
std::vector<ScatterSeries> scatterSeries(std::span<const std::vector<ChartValue>> seriesValues);
ScatterChartLayout scatterChartLayout(std::span<const std::vector<ChartValue>> seriesValues, bool hasTitle,
                                      std::int32_t legendRows, double chartWidth, double chartHeight);

}  // namespace lumicel::render
