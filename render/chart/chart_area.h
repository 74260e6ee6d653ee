#pragma once

// Geometry of area charts: every series' line runs closed down to the value
// axis' baseline. Series are not stacked; each band starts at the baseline.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "render/chart/chart_axes.h"
#include "render/chart/chart_lines.h"
#include "render/chart/chart_series.h"

namespace lumicel::render {

struct AreaRun {
    std::size_t seriesIndex = 0;
    LineRun points;                  // never empty
    std::vector<ChartPoint> polygon;  // baseline under the first point, the run, baseline under the last
};

struct AreaChartLayout {
    PlotRect plot;
    AxisScale scale;
    std::vector<double> ticks;
    double baselineY = 0;
    std::vector<AreaRun> areas;  // series by series, runs in order
};

AreaChartLayout areaChartLayout(std::size_t categoryCount, std::span<const std::vector<ChartValue>> seriesValues,
                                bool hasTitle, std::int32_t legendRows, double chartWidth, double chartHeight);

}  // namespace lumicel::render
