#pragma once

// The chart painter bound to the font cache, and the per-drawing context
// through which painters write text, legends and value axes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/juce_graphics_lean.h"

#include "render/chart/chart_axes.h"
#include "render/chart/chart_legend.h"
#include "render/chart/chart_lines.h"
#include "render/chart/chart_drawing_types.h"
#include "render/text/text_layout.h"

namespace lumicel::core {
class Json;
}
namespace lumicel::formula {
class Engine;
}
namespace lumicel::model {
class Workbook;
}

namespace lumicel::render {

class FontCache;

class ChartPainter {
public:
    explicit ChartPainter(FontCache& fonts) : fonts(&fonts) {}

    FontCache& fontCache() const { return *fonts; }

    // One chart object at its frame size; "Rango no válido: " and the range
    // when its data cannot be read. `engine` may be null: labels then show
    // plain numbers. Printing, which drops the hit regions, skips them.
    ChartRenderResult drawChart(juce::Graphics& graphics, const model::Workbook& workbook,
                                const formula::Engine* engine, const core::Json& chart, bool hitRegions = true) const;

private:
    FontCache* fonts;
};

// The chart family at `size` pixels.
juce::Font chartFont(const ChartPainter& painter, bool bold, double size);
// One line of the regular chart font, whitespace included.
double measureChartText(const ChartPainter& painter, std::string_view text, double size);
// Names measured at the legend's size 11.
LegendLayout layoutLegend(const ChartPainter& painter, const std::vector<std::string>& names, double chartWidth,
                          double chartHeight);

enum class ChartTextAlign : std::int32_t { Left = 0, Centre = 1, Right = 2 };

// What every category chart reads before laying itself out.
struct ChartFrame {
    std::vector<std::string> names;
    LegendLayout legend;  // empty for a single series
    std::vector<std::vector<ChartValue>> values;
    std::int32_t legendRows = 1;
    bool hasTitle = false;
};

// "Ventas · Enero: 1234,5", the description of one drawn value.
std::string chartPointLabel(std::string_view seriesName, const std::vector<std::string>& categories,
                            std::size_t categoryIndex, double value);

class ChartDrawContext {
public:
    ChartDrawContext(juce::Graphics& graphics, const ChartPainter& painter, ChartRenderResult& result)
        : graphics(graphics), painter(painter), result(result) {}

    void drawLabel(std::string_view text, juce::Colour colour, ChartTextAlign align, double x, double baseline,
                   double size);
    // One pixel thick, its ends made safe for JUCE.
    void drawLine(std::uint32_t colour, double x1, double y1, double x2, double y2);
    void drawLegend(const std::vector<std::string>& names, const LegendLayout& layout);
    // Gridlines and tick labels tick by tick, then the axis line.
    void drawValueAxis(const PlotRect& plot, const AxisScale& scale, const std::vector<double>& ticks);
    // Gridlines up the plot with tick labels under it, then the bottom axis line.
    void drawValueAxisBelow(const PlotRect& plot, const AxisScale& scale, const std::vector<double>& ticks);
    // The value axis, the bottom axis line and every step-th category label under the plot.
    void drawCategoryAxes(const PlotRect& plot, const AxisScale& scale, const std::vector<double>& ticks,
                          const std::vector<std::string>& categories);
    // One series' run with round joints; dense runs are thinned to the device
    // columns across the plot first.
    void strokeLineRun(const LineRun& run, const PlotRect& plot, float thickness,
                       juce::PathStrokeType::EndCapStyle ends);
    ChartFrame prepareFrame(const ChartData& data, const ChartSpec& request) const;
    // Centred at the top; nothing for an empty title.
    void drawTitle(const ChartSpec& request);
    // Title and, for more than one series, the legend: drawn over the plot.
    void finishFrame(const ChartSpec& request, const ChartFrame& frame);

    // Columns (categories along the bottom) or, when horizontal, bars.
    void drawBarChart(const ChartData& data, const ChartSpec& request, bool horizontal);
    void drawLineChart(const ChartData& data, const ChartSpec& request);
    // The first series as slices of a circle; with a hole when `doughnut`.
    void drawPieChart(const ChartData& data, const ChartSpec& request, bool doughnut);
    // Each series filled from the baseline up to its line, later ones over earlier ones.
    void drawAreaChart(const ChartData& data, const ChartSpec& request);
    // Points placed by two values; several series take the first as their x values.
    void drawScatterChart(const ChartData& data, const ChartSpec& request);

    juce::Graphics& graphics;
    const ChartPainter& painter;
    ChartRenderResult& result;
    // Printing drops hit regions; building a path and label per bar is costly.
    bool buildHitRegions = true;
};

// Cell text laid out by the cell text renderer and drawn in one call.
TextLayout layoutAndDrawText(FontCache& fonts, juce::Graphics& graphics, const TextRequest& request);

// boundedCoordinate as JUCE takes it.
float chartCoordinate(double value);

}  // namespace lumicel::render
