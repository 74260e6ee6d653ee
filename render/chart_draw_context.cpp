/*
 * Draws the pieces that charts share: aligned labels, the legend, thin lines and the value axis.
 * Text is measured and drawn with the font from the same helper, so a width used for layout
 * matches the glyphs painted later. A legend takes two steps, layoutLegend for the positions and
 * drawLegend for the painting, and both need the same names in the same order. Positions stay
 * double until chartCoordinate narrows them for JUCE.
 */
#include "render/chart_draw_context.h"

#include <algorithm>

#include "render/chart_value_text.h"
#include "render/font_cache.h"
#include "render/text_measure.h"

namespace lumicel::render {
namespace {

constexpr double kLegendTextSize = 11;
constexpr double kAxisTextSize = 10;

// The byte count is passed along because a string_view need not end in a null character.
juce::String juceText(std::string_view text) {
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

}  // namespace

// The bounding runs on the double, before the narrowing, because converting a double beyond
// float's range is undefined behaviour.
float chartCoordinate(double value) {
    return static_cast<float>(boundedCoordinate(value));
}

// The cache is asked for three quarters of the chart size, so legend text of 11 becomes 8.25.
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

// x is the anchor that align refers to. For a text 40 wide at x = 100, the glyphs start at 100 for
// Left, 80 for Centre and 60 for Right.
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
    // A layout with fewer entries than names leaves the remaining names undrawn instead of reading
    // past its end.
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

void ChartDrawContext::drawLine(std::uint32_t colour, double x1, double y1, double x2, double y2) {
    graphics.setColour(juce::Colour(colour));
    graphics.drawLine(chartCoordinate(x1), chartCoordinate(y1), chartCoordinate(x2), chartCoordinate(y2), 1.0f);
}

void ChartDrawContext::drawValueAxis(const PlotRect& plot, const AxisScale& scale, const std::vector<double>& ticks) {
    for (const double tick : ticks) {
        const double y = scale.valueToY(plot, tick);
        drawLine(kChartGridline, plot.x, y, plot.x + plot.width, y);
        drawLabel(compactValueText(tick), juce::Colour(kChartSecondaryText), ChartTextAlign::Right, plot.x - 6, y + 3,
                  kAxisTextSize);
    }
    // Drawn after the loop so that the axis line lies over the left ends of the gridlines.
    drawLine(kChartAxisLine, plot.x, plot.y, plot.x, plot.y + plot.height);
}

}  // namespace lumicel::render
