/*
 * Finds the charts that belong to a sheet and turns their pixel frames into cell ranges.
 * chartCellAreas selects the charts, loads the sheet's axes once and then measures each frame
 * against columns and rows separately; a frame needs a span on both to yield a range.
 */
#include "render/chart/chart_frames.h"

#include <algorithm>
#include <cmath>

#include "edit/chart_record.h"
#include "layout/sheet_axes.h"
#include "render/chart/chart_drawing.h"

namespace lumicel::render {
namespace {

// Both ends are included and count from 1.
struct Span {
    int first = 1;
    int last = 1;
};

// The entries that [low, high) overlaps; none when it ends before the axis.
std::optional<Span> coveredSpan(model::AxisMetrics& axis, double low, double high) {
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > 0)) return std::nullopt;
    // Cutting the start at 0 also shortens the length: a frame from -100 to 128 is looked up as 0
    // with length 128.
    const double from = std::max(low, 0.0);
    const auto [first, last] = axis.visibleRange(0, from, high - from);
    return Span{first, last};
}

}  // namespace

// The pointers lead into workbook.charts, so they must not be used after that array changes.
std::vector<const core::Json*> sheetCharts(const model::Workbook& workbook, const model::Sheet& sheet) {
    std::vector<const core::Json*> charts;
    if (!workbook.charts.isArray()) return charts;
    for (const core::Json& chart : workbook.charts.asArray()) {
        const core::Json& id = chart.get("sheetId");
        if ((id.isString() ? id.asString() : std::string{}) == sheet.id) charts.push_back(&chart);
    }
    return charts;
}

juce::Rectangle<double> chartSheetFrame(const core::Json& chart) {
    const edit::ChartPos pos = edit::chartPos(chart);
    return chartFrameSize(chart).withPosition(pos.x, pos.y);
}

std::vector<model::CellRange> chartCellAreas(const model::Workbook& workbook, const model::Sheet& sheet) {
    const std::vector<const core::Json*> charts = sheetCharts(workbook, sheet);
    std::vector<model::CellRange> areas;
    if (charts.empty()) return areas;
    layout::SheetAxes axes = layout::loadSheetAxes(sheet);
    for (const core::Json* chart : charts) {
        const juce::Rectangle<double> frame = chartSheetFrame(*chart);
        const std::optional<Span> columns = coveredSpan(axes.columns, frame.getX(), frame.getRight());
        const std::optional<Span> rows = coveredSpan(axes.rows, frame.getY(), frame.getBottom());
        // Skipped charts leave no placeholder, so an index into the areas need not match one into
        // the charts.
        if (!columns || !rows) continue;
        areas.push_back({rows->first, columns->first, rows->last, columns->last});
    }
    return areas;
}

}  // namespace lumicel::render
