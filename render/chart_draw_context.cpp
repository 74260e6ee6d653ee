#include "render/chart_draw_context.h"

#include <algorithm>
#include <cmath>

#include "render/chart_value_text.h"
#include "render/font_cache.h"
#include "render/text_measure.h"

namespace lumicel::render {
namespace {

constexpr double kCoordinateBound = 1000000;
constexpr double kLegendTextSize = 11;
constexpr double kAxisTextSize = 10;
constexpr std::uint32_t kGridline = 0xffd9d9d9;
constexpr std::uint32_t kAxisLine = 0xffa6a6a6;

juce::String juceText(std::string_view text) {
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

}  // namespace

float chartCoordinate(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<float>(std::clamp(value, -kCoordinateBound, kCoordinateBound));
}

juce::Font chartFont(const ChartPainter& painter, bool bold, double size) {
    return painter.fontCache().getFont("Segoe UI", bold, false, size * 0.75);
}

double measureChartText(const ChartPainter& painter, std::string_view text, double size) {
    if (text.empty()) return 0;
    return textWidth(chartFont(painter, false, size), juceText(text));
}

LegendLayout layoutLegend(const ChartPainter& painter, const std::vector<std::string>& names, double chartWidth,
                          double chartHeight) {
    std::vector<double> widths;
    widths.reserve(names.size());
    for (const std::string& name : names) widths.push_back(measureChartText(painter, name, kLegendTextSize));
    return layoutLegendEntries(widths, chartWidth, chartHeight);
}

void ChartDrawContext::drawLabel(std::string_view text, juce::Colour colour, ChartTextAlign align, double x,
                                 double baseline, double size) {
    if (text.empty()) return;
    const juce::Font font = chartFont(painter, false, size);
    const juce::String line = juceText(text);
    const double width = textWidth(font, line);
    if (align == ChartTextAlign::Centre) x -= width / 2;
    if (align == ChartTextAlign::Right) x -= width;
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, line, chartCoordinate(x), chartCoordinate(baseline));
    graphics.setColour(colour);
    glyphs.draw(graphics);
}

void ChartDrawContext::drawLegend(const std::vector<std::string>& names, const LegendLayout& layout) {
    const std::size_t count = std::min(names.size(), layout.entries.size());
    for (std::size_t i = 0; i < count; ++i) {
        const LegendEntry& entry = layout.entries[i];
        graphics.setColour(seriesColour(i));
        graphics.fillRect(juce::Rectangle<float>(chartCoordinate(entry.swatchX), chartCoordinate(entry.swatchY),
                                                 static_cast<float>(entry.swatchWidth),
                                                 static_cast<float>(entry.swatchHeight)));
        drawLabel(names[i], juce::Colour(kChartSecondaryText), ChartTextAlign::Left, entry.textX, entry.textBaseline,
                  kLegendTextSize);
    }
}

void ChartDrawContext::drawValueAxis(const PlotRect& plot, const AxisScale& scale, const std::vector<double>& ticks) {
    const float left = chartCoordinate(plot.x);
    const float right = chartCoordinate(plot.x + plot.width);
    for (const double tick : ticks) {
        const double y = scale.valueToY(plot, tick);
        graphics.setColour(juce::Colour(kGridline));
        graphics.drawLine(left, chartCoordinate(y), right, chartCoordinate(y), 1.0f);
        drawLabel(compactValueText(tick), juce::Colour(kChartSecondaryText), ChartTextAlign::Right, plot.x - 6, y + 3,
                  kAxisTextSize);
    }
    graphics.setColour(juce::Colour(kAxisLine));
    graphics.drawLine(left, chartCoordinate(plot.y), left, chartCoordinate(plot.y + plot.height), 1.0f);
}

}  // namespace lumicel::render
