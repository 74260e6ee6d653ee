#pragma once

// Geometry of line charts: each series cut into runs of consecutive present
// values, placed at the category centres.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "render/chart/chart_axes.h"
#include "render/chart/chart_series.h"

namespace lumicel::render {

struct LinePoint {
    double x = 0;
    double y = 0;
    std::size_t categoryIndex = 0;
    double value = 0;
};

using LineRun = std::vector<LinePoint>;

struct LineChartLayout {
    PlotRect plot;
    AxisScale scale;
    std::vector<double> ticks;
    bool hasLegend = false;
    bool showMarkers = false;
    std::vector<std::vector<LineRun>> seriesRuns;  // one entry per series
};

// Never an empty run; values past categoryCount are ignored, missing ones are gaps.
std::vector<LineRun> lineRuns(const std::vector<ChartValue>& values, std::size_t categoryCount, const PlotRect& plot,
                              const AxisScale& scale);
// Markers on every point unless told otherwise or there are more than 30 categories.
LineChartLayout lineChartLayout(std::size_t categoryCount, std::span<const std::vector<ChartValue>> seriesValues,
                                bool hasTitle, std::int32_t legendRows, double chartWidth, double chartHeight,
                                std::optional<bool> markers);
// Per device pixel column only its first, lowest, highest and last points, in
// order: the same stroke at a fraction of the cost for dense runs.
LineRun thinRun(const LineRun& run, double devicePixelsPerUnit, std::size_t deviceColumns);

}  // namespace lumicel::render
