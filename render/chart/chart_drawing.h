#pragma once

// One chart object of the workbook drawn into a graphics context at its own
// frame size: its data collected from its range, then the painter of its
// type, or a centred message when there is nothing to draw.

#include <string_view>

#include "render/juce_graphics_lean.h"

#include "core/json.h"
#include "render/chart/chart_draw_context.h"
#include "render/chart/chart_drawing_types.h"
#include "render/chart/chart_series.h"

namespace lumicel::render {

inline constexpr double kMinChartWidth = 120;
inline constexpr double kMinChartHeight = 80;

// Anything but the six other type texts, compared byte for byte, is a column chart.
ChartType parseChartType(std::string_view type);
// The chart's "pos" size truncated, at least 120 by 80; at (0, 0).
juce::Rectangle<double> chartFrameSize(const core::Json& chart);
// "range", "sheetId" and "switchRC", each defaulted when missing or mistyped.
ChartSource chartSourceOf(const core::Json& chart);
bool hasDrawableData(const ChartData& data, ChartType type);
// The regular chart font at 12 px, centred, its baseline at half height.
void drawChartMessage(const ChartPainter& painter, juce::Graphics& graphics, std::string_view text, double width,
                      double height);
// What drawChart does once the data is collected.
ChartRenderResult drawChartBody(const ChartPainter& painter, juce::Graphics& graphics, const ChartData& data,
                                const ChartSpec& request, bool hitRegions = true);
// A clip side: the size rounded up to whole pixels, within 0 .. 1,000,000.
int chartClipExtent(double size);

}  // namespace lumicel::render
