/*
 * Paints a column or bar chart from a computed layout and records a hit region for each drawn bar
 * when regions are wanted. The frame is prepared first because the layout needs its values, title
 * flag and legend rows. Axes go down before the bars, so the bars cover the gridlines, and the
 * title and legend come last. The layout's bars drive both the fill and the hit region, so the two
 * share one rectangle.
 */
#include <algorithm>

#include "render/chart/chart_bars.h"
#include "render/chart/chart_draw_context.h"
#include "render/chart/chart_value_text.h"

namespace lumicel::render {
namespace {

constexpr double kAxisTextSize = 10;

// Axes for horizontal bars: value ticks run along the bottom and category names down the left
// side. The vertical axis line is drawn after the gridlines, so it stays visible where one falls
// on the plot's left edge.
void drawBarAxes(ChartDrawContext& context, const CategoryChartLayout& layout, const ChartData& data) {
    const PlotRect& plot = layout.plot;
    context.drawValueAxisBelow(plot, layout.scale, layout.ticks);
    context.drawLine(kChartAxisLine, plot.x, plot.y, plot.x, plot.y + plot.height);

    const std::size_t n = data.categories.size();
    // The loop advances by this step, so it has to be at least 1. A step of 3 labels categories 0,
    // 3, 6 and so on; with no categories nothing is drawn.
    const auto step = static_cast<std::size_t>(yLabelStep(n, plot));
    for (std::size_t k = 0; k < n; k += step) {
        // Text ends 6 pixels left of the plot, and its baseline sits 3 pixels under the row's
        // centre so that the letters straddle the centre.
        context.drawLabel(truncateLabel(data.categories[k], 10), juce::Colour(kChartSecondaryText),
                          ChartTextAlign::Right, plot.x - 6, categoryCenterY(n, plot, k) + 3, kAxisTextSize);
    }
}

// Corners clamped one by one, so a bar reaching far outside the scale is cut
// at the clip bound instead of shifted.
juce::Rectangle<float> barArea(const BarRect& bar) {
    return juce::Rectangle<float>::leftTopRightBottom(chartCoordinate(bar.x), chartCoordinate(bar.y),
                                                      chartCoordinate(bar.x + bar.width),
                                                      chartCoordinate(bar.y + bar.height));
}

}  // namespace

void ChartDrawContext::drawBarChart(const ChartData& data, const ChartSpec& request, bool horizontal) {
    const ChartFrame frame = prepareFrame(data, request);
    const std::size_t categories = data.categories.size();
    const CategoryChartLayout layout =
        horizontal ? barChartLayout(categories, frame.values, frame.hasTitle, frame.legendRows, request.width, request.height)
                   : columnChartLayout(categories, frame.values, frame.hasTitle, frame.legendRows, request.width,
                                       request.height);
    if (horizontal) {
        drawBarAxes(*this, layout, data);
    } else {
        drawCategoryAxes(layout.plot, layout.scale, layout.ticks, data.categories);
    }

    for (const BarRect& bar : layout.bars) {
        const juce::Rectangle<float> area = barArea(bar);
        // The colour follows the series index stored in the bar, not the loop position, since one
        // series usually owns several consecutive bars.
        graphics.setColour(seriesColour(bar.seriesIndex));
        graphics.fillRect(area);
        // The check comes after the fill, so a drawing without hit regions still shows its bars.
        if (!buildHitRegions) continue;
        // The reference holds only until the next region is appended, which may move the vector's
        // storage; it is not kept beyond this pass.
        ChartHitRegion& region = result.regions.emplace_back();
        region.shape.addRectangle(area);
        region.label = chartPointLabel(frame.names[bar.seriesIndex], data.categories, bar.categoryIndex, bar.value);
    }
    finishFrame(request, frame);
}

}  // namespace lumicel::render
