/*
 * Turns category values into the points, runs and scale that a line chart is painted from.
 * lineChartLayout fixes the plot rectangle first, then the scale and ticks, because lineRuns needs
 * both the plot and the scale to place a point. thinRun is a separate step on a finished run: it
 * works with the device scale, which the layout does not know.
 */
#include "render/chart/chart_lines.h"

#include <algorithm>
#include <cmath>

namespace lumicel::render {

std::vector<LineRun> lineRuns(const std::vector<ChartValue>& values, std::size_t categoryCount, const PlotRect& plot,
                              const AxisScale& scale) {
    std::vector<LineRun> runs;
    LineRun open;
    for (std::size_t i = 0; i < categoryCount; ++i) {
        // A series shorter than categoryCount, an absent value and a NaN or infinite one all end
        // the open run in the same way.
        const bool hasPoint = i < values.size() && values[i].present() && std::isfinite(values[i].value);
        if (hasPoint) {
            open.push_back({categoryCenterX(categoryCount, plot, i),
                            boundedCoordinate(scale.valueToY(plot, values[i].value)), i, values[i].value});
        } else if (!open.empty()) {
            runs.push_back(std::move(open));
            // A moved-from vector has no guaranteed content, so it is reset before the next run
            // starts.
            open = {};
        }
    }
    if (!open.empty()) runs.push_back(std::move(open));
    return runs;
}

LineChartLayout lineChartLayout(std::size_t categoryCount, std::span<const std::vector<ChartValue>> seriesValues,
                                bool hasTitle, std::int32_t legendRows, double chartWidth, double chartHeight,
                                std::optional<bool> markers) {
    LineChartLayout layout;
    layout.hasLegend = seriesValues.size() > 1;
    layout.plot = chartPlotArea(
        {.hasTitle = hasTitle, .hasLegend = layout.hasLegend, .yLabels = true, .xLabels = true, .legendRows = legendRows},
        chartWidth, chartHeight);
    layout.showMarkers = markers.value_or(categoryCount <= 30);
    layout.scale = seriesScale(seriesValues, 10);
    layout.ticks = axisTicks(layout.scale);
    layout.seriesRuns.reserve(seriesValues.size());
    for (const std::vector<ChartValue>& values : seriesValues) {
        layout.seriesRuns.push_back(lineRuns(values, categoryCount, layout.plot, layout.scale));
    }
    return layout;
}

LineRun thinRun(const LineRun& run, double devicePixelsPerUnit, std::size_t deviceColumns) {
    // This bound decides only whether to thin; the grouping below goes by x alone.
    if (run.size() <= deviceColumns) return run;
    LineRun kept;
    std::size_t begin = 0;
    while (begin < run.size()) {
        const double column = std::floor(run[begin].x * devicePixelsPerUnit);
        std::size_t end = begin + 1;
        std::size_t lowest = begin;
        std::size_t highest = begin;
        while (end < run.size() && std::floor(run[end].x * devicePixelsPerUnit) == column) {
            // y grows downwards, so the lowest point on screen has the largest y.
            if (run[end].y > run[lowest].y) lowest = end;
            if (run[end].y < run[highest].y) highest = end;
            ++end;
        }
        // The four picks can coincide or be out of order: {0, 2, 1, 4} is sorted to 0, 1, 2, 4,
        // and a column with one point gives four equal picks that unique reduces to one.
        std::size_t picks[] = {begin, lowest, highest, end - 1};
        std::sort(std::begin(picks), std::end(picks));
        const std::size_t* last = std::unique(std::begin(picks), std::end(picks));
        for (const std::size_t* p = std::begin(picks); p != last; ++p) kept.push_back(run[*p]);
        begin = end;
    }
    return kept;
}

}  // namespace lumicel::render
