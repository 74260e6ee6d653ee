/*
 * Turns a chart's JSON record into pixels. drawChart reads the frame size and the source range and
 * collects the series; if that fails it paints a message quoting the range, otherwise it passes
 * the data to drawChartBody. That function checks for something drawable before it clips to the
 * frame and dispatches on the chart type. Either way the ChartRenderResult carries the outcome, so
 * a caller can read status and text without looking at the canvas.
 */
#include "render/chart/chart_drawing.h"

#include <cmath>
#include <variant>

#include "edit/chart_record.h"
#include "render/chart/chart_axes.h"
#include "render/chart/chart_pie.h"
#include "render/chart/chart_scatter.h"

namespace lumicel::render {
namespace {

constexpr double kTwoTo31 = 2147483648.0;

// NaN, infinities and magnitudes from 2^31 up fall back to the minimum, not to a largest size.
// Other values lose their fraction first, so 300.9 gives 300 and -500 ends at the minimum.
double frameSide(double size, double minimum) {
    if (!std::isfinite(size) || std::fabs(size) >= kTwoTo31) return minimum;
    return std::max(std::trunc(size), minimum);
}

const std::string& textMember(const core::Json& chart, std::string_view key) {
    // Static, because the function returns a reference and the fallback must outlive the call.
    static const std::string none;
    const core::Json& value = chart.get(key);
    return value.isString() ? value.asString() : none;
}

// Column and bar share one painter, as do pie and doughnut; the boolean picks the variant.
void paintChart(ChartDrawContext& context, const ChartData& data, const ChartSpec& request) {
    switch (request.type) {
        case ChartType::Column: return context.drawBarChart(data, request, false);
        case ChartType::Bar: return context.drawBarChart(data, request, true);
        case ChartType::Line: return context.drawLineChart(data, request);
        case ChartType::Pie: return context.drawPieChart(data, request, false);
        case ChartType::Doughnut: return context.drawPieChart(data, request, true);
        case ChartType::Area: return context.drawAreaChart(data, request);
        case ChartType::Scatter: return context.drawScatterChart(data, request);
    }
}

}  // namespace

ChartType parseChartType(std::string_view type) {
    if (type == "bar") return ChartType::Bar;
    if (type == "line") return ChartType::Line;
    if (type == "pie") return ChartType::Pie;
    if (type == "doughnut") return ChartType::Doughnut;
    if (type == "area") return ChartType::Area;
    if (type == "scatter") return ChartType::Scatter;
    return ChartType::Column;
}

juce::Rectangle<double> chartFrameSize(const core::Json& chart) {
    const edit::ChartPos pos = edit::chartPos(chart);
    return {0, 0, frameSide(pos.w, kMinChartWidth), frameSide(pos.h, kMinChartHeight)};
}

ChartSource chartSourceOf(const core::Json& chart) {
    ChartSource source;
    source.range = textMember(chart, "range");
    source.options.sheetId = textMember(chart, "sheetId");
    const core::Json& switchRC = chart.get("switchRC");
    // Only a JSON true sets it; a number or a text leaves it false.
    source.options.switchRC = switchRC.isBool() && switchRC.asBool(false);
    return source;
}

bool hasDrawableData(const ChartData& data, ChartType type) {
    if (data.series.empty()) return false;
    // Must agree with what the painter can show: slices are taken from the first series alone, so
    // later series cannot rescue a pie.
    if (type == ChartType::Pie || type == ChartType::Doughnut) return !pieSlices(data.series.front().values).empty();
    if (type == ChartType::Scatter) {
        for (const ScatterSeries& series : scatterSeries(seriesValueLists(data))) {
            if (!series.points.empty()) return true;
        }
        return false;
    }
    // Read in place: a copy of a wide range's values would touch megabytes.
    for (const ChartSeries& series : data.series) {
        for (const ChartValue& value : series.values) {
            // One present, finite value settles it, so the scan stops there.
            if (value.present() && std::isfinite(value.value)) return true;
        }
    }
    return false;
}

int chartClipExtent(double size) {
    // Infinity is caught here and gives 0, not the upper bound; the negated comparison also covers
    // zero and negatives.
    if (!std::isfinite(size) || !(size > 0)) return 0;
    // Tested before the cast, since converting a double outside the range of int is undefined.
    if (size > kChartCoordinateBound) return static_cast<int>(kChartCoordinateBound);
    return static_cast<int>(std::ceil(size));
}

void drawChartMessage(const ChartPainter& painter, juce::Graphics& graphics, std::string_view text, double width,
                      double height) {
    // Restores the caller's clip region when the function returns.
    juce::Graphics::ScopedSaveState saved(graphics);
    graphics.reduceClipRegion(0, 0, chartClipExtent(width), chartClipExtent(height));
    // The context needs a result to write to, but the callers fill in their own status and
    // message.
    ChartRenderResult unused;
    ChartDrawContext(graphics, painter, unused)
        .drawLabel(text, juce::Colour(kChartSecondaryText), ChartTextAlign::Centre, width / 2, height / 2, 12);
}

ChartRenderResult drawChartBody(const ChartPainter& painter, juce::Graphics& graphics, const ChartData& data,
                                const ChartSpec& request, bool hitRegions) {
    ChartRenderResult result;
    // Checked ahead of the clipping below, as drawChartMessage saves the state and clips for
    // itself.
    if (!hasDrawableData(data, request.type)) {
        result.status = ChartRenderStatus::NoData;
        result.message = "Sin datos";
        drawChartMessage(painter, graphics, result.message, request.width, request.height);
        return result;
    }
    juce::Graphics::ScopedSaveState saved(graphics);
    graphics.reduceClipRegion(0, 0, chartClipExtent(request.width), chartClipExtent(request.height));
    ChartDrawContext context(graphics, painter, result);
    // Has to be set before paintChart runs, because the painters receive their settings through
    // the context.
    context.buildHitRegions = hitRegions;
    paintChart(context, data, request);
    return result;
}

ChartRenderResult ChartPainter::drawChart(juce::Graphics& graphics, const model::Workbook& workbook,
                                          const formula::Engine* engine, const core::Json& chart,
                                          bool hitRegions) const {
    const juce::Rectangle<double> frame = chartFrameSize(chart);
    const ChartSource source = chartSourceOf(chart);
    std::variant<ChartData, std::string> collected =
        collectChartSeries(workbook, engine, source.range, source.options);
    if (!std::holds_alternative<ChartData>(collected)) {
        ChartRenderResult result;
        result.status = ChartRenderStatus::InvalidRange;
        result.message = "Rango no v\xC3\xA1lido: " + source.range;
        drawChartMessage(*this, graphics, result.message, frame.getWidth(), frame.getHeight());
        return result;
    }
    const core::Json& type = chart.get("type");
    // A type that is not a text becomes an empty view, which parseChartType turns into a column
    // chart.
    const ChartSpec request{parseChartType(type.isString() ? type.asString() : std::string_view{}), frame.getWidth(),
                         frame.getHeight(), textMember(chart, "title")};
    return drawChartBody(*this, graphics, std::get<ChartData>(collected), request, hitRegions);
}

}  // namespace lumicel::render
