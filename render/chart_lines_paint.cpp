/*
 * Paints a line chart: the layout turns the data into runs of points, and each run becomes a
 * stroked line, with markers where they are wanted. The axes go down first so that the series
 * cover them, and finishFrame comes last. When hit regions are requested, each marker's shape is
 * also kept with its label.
 */
#include <algorithm>
#include <cmath>

#include "render/chart_draw_context.h"
#include "render/chart_lines.h"

namespace lumicel::render {
namespace {

// JUCE strokes long paths slowly; short pieces with round caps where they
// meet paint the same pixels as one curved-joint stroke.
constexpr std::size_t kSegmentsPerStroke = 16;

// Each piece begins on the point that ended the one before, or the line would show gaps: 40 points
// give the pieces 0 to 16, 16 to 32 and 32 to 39. Fewer than two points draw nothing.
void strokeRun(juce::Graphics& graphics, const LineRun& points) {
    const juce::PathStrokeType stroke(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    for (std::size_t start = 0; start + 1 < points.size(); start += kSegmentsPerStroke) {
        const std::size_t end = std::min(start + kSegmentsPerStroke, points.size() - 1);
        juce::Path path;
        path.startNewSubPath(chartCoordinate(points[start].x), chartCoordinate(points[start].y));
        for (std::size_t i = start + 1; i <= end; ++i) {
            path.lineTo(chartCoordinate(points[i].x), chartCoordinate(points[i].y));
        }
        graphics.strokePath(path, stroke);
    }
}

}  // namespace

void ChartDrawContext::drawLineChart(const ChartData& data, const ChartSpec& spec) {
    const ChartFrame frame = prepareFrame(data, spec);
    const LineChartLayout layout = lineChartLayout(data.categories.size(), frame.values, frame.hasTitle,
                                                   frame.legendRows, spec.width, spec.height, std::nullopt);
    drawCategoryAxes(layout.plot, layout.scale, layout.ticks, data.categories);

    const double pixelScale = graphics.getInternalContext().getPhysicalPixelScaleFactor();
    const auto deviceColumns = static_cast<std::size_t>(std::max(1.0, std::ceil(layout.plot.width * pixelScale)));
    for (std::size_t s = 0; s < layout.seriesRuns.size(); ++s) {
        const juce::Colour colour = seriesColour(s);
        for (const LineRun& run : layout.seriesRuns[s]) {
            graphics.setColour(colour);
            // Only the stroke uses the thinned run; the markers below go through the full one, so
            // no point loses its marker or label.
            if (run.size() > 1) strokeRun(graphics, thinRun(run, pixelScale, deviceColumns));
            // A run of one point has no line to show it, so it gets a marker even when markers are
            // off.
            if (!layout.showMarkers && run.size() != 1) continue;
            for (const LinePoint& point : run) {
                juce::Path marker;
                marker.addEllipse(chartCoordinate(point.x - 3), chartCoordinate(point.y - 3), 6.0f, 6.0f);
                graphics.fillPath(marker);
                if (!buildHitRegions) continue;
                // The path is moved into the region, so this must stay its last use, after the
                // fill.
                result.regions.push_back(
                    {std::move(marker), chartPointLabel(frame.names[s], data.categories, point.categoryIndex,
                                                        point.value)});
            }
        }
    }
    finishFrame(spec, frame);
}

}  // namespace lumicel::render
