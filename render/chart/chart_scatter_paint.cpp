/*
 * Paints a scatter chart in layers: the two value axes, the markers over them, then title and
 * legend. The legend is laid out before anything is drawn, because its row count decides how much
 * height the plot gets.
 */
#include "render/chart/chart_draw_context.h"
#include "render/chart/chart_scatter.h"
#include "render/chart/chart_value_text.h"
#include "render/juce_named_colours.h"

namespace lumicel::render {

void ChartDrawContext::drawScatterChart(const ChartData& data, const ChartSpec& request) {
    const std::vector<std::vector<ChartValue>> values = seriesValueLists(data);
    std::vector<std::string> names;
    // The layout below pairs the same values again, so names[i] belongs to plotted[i]. The name is
    // looked up through seriesIndex because an x series shifts the positions by one.
    for (const ScatterSeries& series : scatterSeries(values)) names.push_back(data.series[series.seriesIndex].name);
    const bool hasLegend = names.size() > 1;
    const LegendLayout legend = hasLegend ? layoutLegend(painter, names, request.width, request.height) : LegendLayout{};
    const ScatterChartLayout layout =
        scatterChartLayout(values, !request.title.empty(), std::max(legend.rows, 1), request.width, request.height);

    drawValueAxis(layout.plot, layout.yScale, layout.yTicks);
    drawValueAxisBelow(layout.plot, layout.xScale, layout.xTicks);

    const juce::PathStrokeType outline(1.0f);
    for (std::size_t i = 0; i < layout.plotted.size(); ++i) {
        // The colour goes by plotted position, so an x series uses up no palette entry.
        const juce::Colour colour = seriesColour(i);
        const std::vector<ChartPoint>& points = layout.plotted[i].points;
        for (std::size_t j = 0; j < points.size(); ++j) {
            const ChartPoint& centre = layout.markers[i][j];
            juce::Path marker;
            // Four less on both axes with a size of eight puts the circle's middle on the point.
            marker.addEllipse(chartCoordinate(centre.x - 4), chartCoordinate(centre.y - 4), 8.0f, 8.0f);
            graphics.setColour(colour);
            graphics.fillPath(marker);
            graphics.setColour(juce::Colours::white);
            graphics.strokePath(marker, outline);
            // The region takes over the path by move, so this has to follow the fill and the
            // stroke.
            if (!buildHitRegions) continue;
            result.regions.push_back({std::move(marker), names[i] + ": (" + chartValueText(points[j].x) + "; " +
                                                             chartValueText(points[j].y) + ")"});
        }
    }
    drawTitle(request);
    if (hasLegend) drawLegend(names, legend);
}

}  // namespace lumicel::render
