/*
 * Paints an area chart and, on request, records its hit regions. The frame supplies the values,
 * names and legend rows that areaChartLayout needs, so it is prepared first and finished last.
 * Axes go down before the bands, and each series covers the earlier ones.
 */
#include "render/chart/chart_area.h"
#include "render/chart/chart_draw_context.h"

namespace lumicel::render {
namespace {

constexpr float kAreaAlpha = 0.6f;

}  // namespace

void ChartDrawContext::drawAreaChart(const ChartData& data, const ChartSpec& request) {
    const ChartFrame frame = prepareFrame(data, request);
    const AreaChartLayout layout = areaChartLayout(data.categories.size(), frame.values, frame.hasTitle,
                                                   frame.legendRows, request.width, request.height);
    drawCategoryAxes(layout.plot, layout.scale, layout.ticks, data.categories);

    for (const AreaRun& area : layout.areas) {
        const juce::Colour colour = seriesColour(area.seriesIndex);
        juce::Path band;
        band.startNewSubPath(chartCoordinate(area.polygon.front().x), chartCoordinate(area.polygon.front().y));
        for (std::size_t i = 1; i < area.polygon.size(); ++i) {
            band.lineTo(chartCoordinate(area.polygon[i].x), chartCoordinate(area.polygon[i].y));
        }
        band.closeSubPath();
        graphics.setColour(colour.withMultipliedAlpha(kAreaAlpha));
        graphics.fillPath(band);
        const std::string& name = frame.names[area.seriesIndex];
        // The path is moved away here, so this has to stay after fillPath.
        if (buildHitRegions) result.regions.push_back({std::move(band), name});

        // Back to the opaque colour, or the outline would be drawn with the band's alpha.
        graphics.setColour(colour);
        strokeLineRun(area.points, layout.plot, 1.5f, juce::PathStrokeType::butt);
        if (!buildHitRegions) continue;
        for (const LinePoint& point : area.points) {
            // This reference holds only until regions grows again, so each pass takes a new one.
            ChartHitRegion& region = result.regions.emplace_back();
            // A circle 10 wide centred on the point, hence the offset of 5.
            region.shape.addEllipse(chartCoordinate(point.x - 5), chartCoordinate(point.y - 5), 10.0f, 10.0f);
            region.label = chartPointLabel(name, data.categories, point.categoryIndex, point.value);
        }
    }
    finishFrame(request, frame);
}

}  // namespace lumicel::render
