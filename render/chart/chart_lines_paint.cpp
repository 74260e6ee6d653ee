#include <algorithm>
#include <cmath>

#include "render/chart/chart_draw_context.h"
#include "render/chart/chart_lines.h"
#include "render/chart/chart_stroke_band.h"

namespace lumicel::render {
namespace {

// JUCE strokes long paths slowly. A round stroke along a run drawn left to
// right is filled as its band; other strokes go in pieces of a few segments,
// which paint the same pixels as one round-jointed stroke once their meeting
// points are round.
constexpr std::size_t kSegmentsPerStroke = 16;
// Where the band of a round stroke is sampled, and the width of the pieces
// it is filled in, in device pixels.
constexpr double kBandStep = 1.0 / 3.0;
constexpr double kBandPieceWidth = 32;

juce::Point<float> devicePoint(const LinePoint& p) {
    return {chartCoordinate(p.x), chartCoordinate(p.y)};
}

LineRun boundedRun(LineRun run) {
    for (LinePoint& p : run) {
        p.x = chartCoordinate(p.x);
        p.y = chartCoordinate(p.y);
    }
    return run;
}

}  // namespace

void ChartDrawContext::strokeLineRun(const LineRun& run, const PlotRect& plot, float thickness,
                                     juce::PathStrokeType::EndCapStyle ends) {
    if (run.size() < 2) return;
    const double pixelScale = graphics.getInternalContext().getPhysicalPixelScaleFactor();
    const auto deviceColumns = static_cast<std::size_t>(std::max(1.0, std::ceil(plot.width * pixelScale)));
    const LineRun points = thinRun(run, pixelScale, deviceColumns);
    if (ends == juce::PathStrokeType::rounded && isLeftToRight(points)) {
        const StrokeBand band = strokeBand(boundedRun(points), thickness / 2.0, kBandStep / pixelScale);
        for (const juce::Path& piece : bandPieces(band, kBandPieceWidth / pixelScale, pixelScale))
            graphics.fillPath(piece);
        return;
    }
    const juce::PathStrokeType stroke(thickness, juce::PathStrokeType::curved, ends);
    for (std::size_t start = 0; start + 1 < points.size(); start += kSegmentsPerStroke) {
        const std::size_t end = std::min(start + kSegmentsPerStroke, points.size() - 1);
        juce::Path path;
        path.startNewSubPath(devicePoint(points[start]));
        for (std::size_t i = start + 1; i <= end; ++i) path.lineTo(devicePoint(points[i]));
        graphics.strokePath(path, stroke);
        // Round caps are the joint already; other caps need it added.
        if (ends != juce::PathStrokeType::rounded && end + 1 < points.size()) {
            const juce::Point<float> joint = devicePoint(points[end]);
            graphics.fillEllipse(joint.x - thickness / 2, joint.y - thickness / 2, thickness, thickness);
        }
    }
}

void ChartDrawContext::drawLineChart(const ChartData& data, const ChartSpec& request) {
    const ChartFrame frame = prepareFrame(data, request);
    const LineChartLayout layout = lineChartLayout(data.categories.size(), frame.values, frame.hasTitle,
                                                   frame.legendRows, request.width, request.height, std::nullopt);
    drawCategoryAxes(layout.plot, layout.scale, layout.ticks, data.categories);

    for (std::size_t s = 0; s < layout.seriesRuns.size(); ++s) {
        const juce::Colour colour = seriesColour(s);
        for (const LineRun& run : layout.seriesRuns[s]) {
            graphics.setColour(colour);
            strokeLineRun(run, layout.plot, 2.0f, juce::PathStrokeType::rounded);
            if (!layout.showMarkers && run.size() != 1) continue;
            for (const LinePoint& point : run) {
                juce::Path marker;
                marker.addEllipse(chartCoordinate(point.x - 3), chartCoordinate(point.y - 3), 6.0f, 6.0f);
                graphics.fillPath(marker);
                if (!buildHitRegions) continue;
                result.regions.push_back(
                    {std::move(marker), chartPointLabel(frame.names[s], data.categories, point.categoryIndex,
                                                        point.value)});
            }
        }
    }
    finishFrame(request, frame);
}

}  // namespace lumicel::render
