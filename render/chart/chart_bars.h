#pragma once

// Geometry of column charts (categories along the bottom, values up) and bar
// charts (categories down the left, values to the right).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "render/chart/chart_axes.h"
#include "render/chart/chart_series.h"

namespace lumicel::render {

struct BarRect {
    std::size_t seriesIndex = 0;
    std::size_t categoryIndex = 0;
    double value = 0;
    double x = 0;
    double y = 0;
    double width = 0;  // each side at least 0.5
    double height = 0;
};

struct CategoryChartLayout {
    PlotRect plot;
    AxisScale scale;
    std::vector<double> ticks;
    BarSlots slots;
    double baselinePos = 0;  // y of the baseline for columns, x for bars
    bool hasLegend = false;
    std::vector<BarRect> bars;  // series by series, categories in order
};

// Plot, scale and ticks shared by both orientations.
CategoryChartLayout categoryChartLayout(std::span<const std::vector<ChartValue>> seriesValues, bool hasTitle,
                                        std::int32_t tickCount, std::int32_t legendRows, double chartWidth,
                                        double chartHeight);
CategoryChartLayout columnChartLayout(std::size_t categoryCount, std::span<const std::vector<ChartValue>> seriesValues,
                                      bool hasTitle, std::int32_t legendRows, double chartWidth, double chartHeight);
CategoryChartLayout barChartLayout(std::size_t categoryCount, std::span<const std::vector<ChartValue>> seriesValues,
                                   bool hasTitle, std::int32_t legendRows, double chartWidth, double chartHeight);

}  // namespace lumicel::render
