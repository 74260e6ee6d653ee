/*
 * Supplies the shared steps of chart drawing: text, lines, legends, axes, and the frame that
 * precedes a layout. Measuring and drawing labels use the same font function, so legend widths
 * match the text drawn later. Label, line and swatch positions are bounded on their way to JUCE,
 * which lets callers pass positions far off the plot. A painter calls prepareFrame before
 * computing its layout and finishFrame after painting the data.
 */
#include "render/chart/chart_draw_context.h"

#include <algorithm>

#include "render/chart/chart_value_text.h"
#include "render/font/font_cache.h"
#include "render/font/font_fallback.h"
#include "render/text/text_measure.h"

namespace lumicel::render {
namespace {

constexpr double kLegendTextSize = 11;
constexpr double kAxisTextSize = 10;

// The length is passed along because a string_view need not end in a null character.
juce::String juceText(std::string_view text) {
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

}  // namespace

float chartCoordinate(double value) {
    // Bounding comes before narrowing, since converting a double outside float's range is
    // undefined. Infinity becomes 1,000,000, -3e9 becomes -1,000,000 and NaN becomes 0.
    return static_cast<float>(boundedCoordinate(value));
}

juce::Font chartFont(const ChartPainter& painter, bool bold, double size) {
    // The font cache is asked for three quarters of the pixel size: 12 becomes 9 and 14 becomes
    // 10.5.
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
    // An empty name still adds a width of 0, so widths and names keep the same indices.
    for (const std::string& name : names) widths.push_back(measureChartText(painter, name, kLegendTextSize));
    return layoutLegendEntries(widths, chartWidth, chartHeight);
}

void ChartDrawContext::drawLabel(std::string_view text, juce::Colour colour, ChartTextAlign align, double x,
                                 double baseline, double size) {
    if (text.empty()) return;
    const juce::Font font = chartFont(painter, false, size);
    const juce::String line = juceText(text);
    // Measured in the font it is drawn with, so the shift below fits. For a 40-pixel text anchored
    // at 150, drawing starts at 150 for left, 130 for centre and 110 for right alignment.
    const double width = textWidth(font, line);
    if (align == ChartTextAlign::Centre) x -= width / 2;
    if (align == ChartTextAlign::Right) x -= width;
    juce::GlyphArrangement glyphs;
    addLineOfText(glyphs, font, line, chartCoordinate(x), chartCoordinate(baseline));
    graphics.setColour(colour);
    glyphs.draw(graphics);
}

void ChartDrawContext::drawLegend(const std::vector<std::string>& names, const LegendLayout& layout) {
    // Names and entries are paired by index, and the shorter list sets the limit, so neither is
    // read past its end.
    const std::size_t count = std::min(names.size(), layout.entries.size());
    for (std::size_t i = 0; i < count; ++i) {
        const LegendEntry& entry = layout.entries[i];
        graphics.setColour(seriesColour(i));
        graphics.fillRect(juce::Rectangle<float>(chartCoordinate(entry.swatchX), chartCoordinate(entry.swatchY),
                                                 static_cast<float>(entry.swatchWidth),
                                                 static_cast<float>(entry.swatchHeight)));
        // An empty name leaves just the swatch, because drawLabel returns at once for empty text.
        drawLabel(names[i], juce::Colour(kChartSecondaryText), ChartTextAlign::Left, entry.textX, entry.textBaseline,
                  kLegendTextSize);
    }
}

void ChartDrawContext::drawLine(std::uint32_t colour, double x1, double y1, double x2, double y2) {
    graphics.setColour(juce::Colour(colour));
    graphics.drawLine(chartCoordinate(x1), chartCoordinate(y1), chartCoordinate(x2), chartCoordinate(y2), 1.0f);
}

// Each tick's label ends 6 pixels left of the plot, with its baseline 3 pixels under the gridline.
// The axis line comes last because the gridlines start on it and would otherwise cross over it.
void ChartDrawContext::drawValueAxis(const PlotRect& plot, const AxisScale& scale, const std::vector<double>& ticks) {
    for (const double tick : ticks) {
        const double y = scale.valueToY(plot, tick);
        drawLine(kChartGridline, plot.x, y, plot.x + plot.width, y);
        drawLabel(compactValueText(tick), juce::Colour(kChartSecondaryText), ChartTextAlign::Right, plot.x - 6, y + 3,
                  kAxisTextSize);
    }
    drawLine(kChartAxisLine, plot.x, plot.y, plot.x, plot.y + plot.height);
}

void ChartDrawContext::drawValueAxisBelow(const PlotRect& plot, const AxisScale& scale,
                                          const std::vector<double>& ticks) {
    const double bottom = plot.y + plot.height;
    for (const double tick : ticks) {
        const double x = scale.valueToX(plot, tick);
        drawLine(kChartGridline, x, plot.y, x, bottom);
        // Text is centred under its gridline, with the baseline 14 pixels below the plot, as for
        // the category labels in drawCategoryAxes.
        drawLabel(compactValueText(tick), juce::Colour(kChartSecondaryText), ChartTextAlign::Centre, x, bottom + 14,
                  kAxisTextSize);
    }
    drawLine(kChartAxisLine, plot.x, bottom, plot.x + plot.width, bottom);
}

std::string chartPointLabel(std::string_view seriesName, const std::vector<std::string>& categories,
                            std::size_t categoryIndex, double value) {
    // The two escaped bytes are a middle dot in UTF-8. The space after them also ends the hex
    // escape, which would otherwise take in any hex digit that followed.
    return std::string(seriesName) + " \xC2\xB7 " + categoryLabel(categories, categoryIndex) + ": " +
           optionalValueText(value);
}

void ChartDrawContext::drawCategoryAxes(const PlotRect& plot, const AxisScale& scale, const std::vector<double>& ticks,
                                        const std::vector<std::string>& categories) {
    const double bottom = plot.y + plot.height;
    drawValueAxis(plot, scale, ticks);
    drawLine(kChartAxisLine, plot.x, bottom, plot.x + plot.width, bottom);

    const std::size_t n = categories.size();
    // Must be at least 1 for the loop to advance; a step of 2 labels categories 0, 2, 4 and so on.
    const auto step = static_cast<std::size_t>(xLabelStep(n, plot));
    for (std::size_t k = 0; k < n; k += step) {
        drawLabel(truncateLabel(categories[k], 12), juce::Colour(kChartSecondaryText), ChartTextAlign::Centre,
                  categoryCenterX(n, plot, k), bottom + 14, kAxisTextSize);
    }
}

// Collects what a layout needs and draws nothing. Names and values both come from the same data,
// so a series index from the layout can also be used to look up its name.
ChartFrame ChartDrawContext::prepareFrame(const ChartData& data, const ChartSpec& request) const {
    ChartFrame frame;
    frame.names = seriesNames(data);
    // A single series leaves the legend at its default, and finishFrame then skips it by the
    // matching count of names.
    if (data.series.size() > 1) frame.legend = layoutLegend(painter, frame.names, request.width, request.height);
    frame.values = seriesValueLists(data);
    // Layouts receive at least one row, even when no legend was laid out.
    frame.legendRows = std::max(frame.legend.rows, 1);
    frame.hasTitle = !request.title.empty();
    return frame;
}

void ChartDrawContext::drawTitle(const ChartSpec& request) {
    // An empty title needs no check here, since drawLabel ignores empty text.
    drawLabel(request.title, juce::Colour(kChartTitleText), ChartTextAlign::Centre, request.width * 0.5, 20, 14);
}

void ChartDrawContext::finishFrame(const ChartSpec& request, const ChartFrame& frame) {
    drawTitle(request);
    if (frame.names.size() > 1) drawLegend(frame.names, frame.legend);
}

// The finished layout is returned after drawing, so a caller that needs it does not have to lay
// the text out again.
TextLayout layoutAndDrawText(FontCache& fonts, juce::Graphics& graphics, const TextRequest& request) {
    TextLayout layout = TextRenderer(fonts).layoutText(request);
    drawTextLayout(graphics, layout);
    return layout;
}

}  // namespace lumicel::render
