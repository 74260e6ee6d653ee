#pragma once

// Geometry of pie and doughnut charts: the first series' values as slices of
// one circle, with percentage labels inside large slices and, for small ones,
// outside on a leader line. Angles are degrees clockwise from 12 o'clock.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/chart/chart_axes.h"
#include "render/chart/chart_series.h"

namespace lumicel::render {

struct PieSlice {
    std::uint64_t index = 0;  // the value's position, also its category
    double value = 0;         // as counted: 0 for absent, non-finite or not positive
    double share = 0;
    double startAngle = 0;
    double endAngle = 0;
    double midAngle = 0;

    struct Arc {
        bool large = false;  // more than half the circle
        double sweep = 0;
    };
    Arc isLargeArc() const;
};

struct PieLabel {
    std::uint64_t sliceIndex = 0;
    std::string text;  // "25%"
    bool inside = false;
    double anchorX = 0;
    double anchorY = 0;  // baseline
    bool rightSide = false;
    std::vector<ChartPoint> leader;  // rim, elbow, end; empty inside
};

struct PieChartLayout {
    PlotRect plot;
    double centreX = 0;
    double centreY = 0;
    double outerRadius = 10;
    double innerRadius = 0;
    std::vector<PieSlice> slices;
    std::optional<std::size_t> fullCircleSlice;  // position in slices
    std::vector<PieLabel> labels;
};

// Empty when the counted values add up to nothing positive and finite.
std::vector<PieSlice> pieSlices(const std::vector<ChartValue>& values);
ChartPoint polarPoint(double centreX, double centreY, double radius, double angleDegrees);
PieChartLayout pieChartLayout(const std::vector<ChartValue>& values, bool hasTitle, bool doughnut,
                              std::int32_t legendRows, double chartWidth, double chartHeight);

}  // namespace lumicel::render
