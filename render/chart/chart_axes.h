#pragma once

// The geometry every chart painter shares: the plot area inside the frame,
// value scales on steps of 1, 2 or 5 times a power of ten, value and category
// positions, grouped bar slots and how often category labels fit.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "render/chart/chart_series.h"

namespace lumicel::render {

struct PlotAreaOptions {
    bool hasTitle = false;
    bool hasLegend = false;
    bool yLabels = false;  // labels left of the plot
    bool xLabels = false;  // labels under the plot
    std::int32_t legendRows = 1;
};

// Chart-frame pixels, y downwards.
struct PlotRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct ChartPoint {
    double x = 0;
    double y = 0;
};

struct AxisScale {
    double min = 0;
    double max = 1;
    double step = 0.2;

    double valueToY(const PlotRect& plot, double value) const;
    double valueToX(const PlotRect& plot, double value) const;
    // Bars grow from 0 when the scale spans it, else from its edge nearest 0.
    double baseline() const;
};

struct BarSlots {
    double slot = 0;   // one category's extent
    double group = 0;  // its bars together
    double bar = 0;    // one bar

    double offset(std::size_t category, std::size_t series) const;
};

struct ValueRange {
    double min = 0;
    double max = 0;
    bool found = false;
};

inline constexpr double kBarGapRatio = 0.2;
inline constexpr std::size_t kMaxAxisTicks = 1000;

// Over the present, finite values only.
ValueRange seriesValueRange(std::span<const std::vector<ChartValue>> series);
// Zero included over the present, finite values; 0 .. 1 when there are none.
AxisScale seriesScale(std::span<const std::vector<ChartValue>> series, std::int32_t tickCount);
// Width and height are never below 10.
PlotRect chartPlotArea(const PlotAreaOptions& options, double width, double height);
double niceTickStep(double rawStep);
std::int32_t tickDecimals(double step);
// Ticks read as the decimals they show: 0.30000000000000004 becomes 0.3.
double roundToStepDecimals(double value, double step);
// Spans that are not finite or too small for a step give 0 .. 1 by 0.2.
AxisScale niceScale(std::int32_t tickCount, bool includeZero, double low, double high);
// Nothing for an unusable scale; never more than kMaxAxisTicks.
std::vector<double> axisTicks(const AxisScale& scale);
double categoryCenterX(std::size_t count, const PlotRect& plot, std::size_t index);
double categoryCenterY(std::size_t count, const PlotRect& plot, std::size_t index);
BarSlots barSlots(std::int32_t categories, std::int32_t series, double extent, double gapRatio);
// About 56 px of plot width per label under the plot.
std::int64_t xLabelStep(std::size_t count, const PlotRect& plot);
// About 16 px of plot height per label beside the plot.
std::int64_t yLabelStep(std::size_t count, const PlotRect& plot);
double estimateLabelWidth(std::string_view text);

// Coordinates handed to JUCE stay within the chart clip's bound; NaN is 0.
inline constexpr double kChartCoordinateBound = 1000000;
double boundedCoordinate(double value);

}  // namespace lumicel::render
