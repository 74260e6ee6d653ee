/*
 * Paints a pie or doughnut from the first series and, when asked, records one hit region per
 * painted slice. The legend is laid out first because its row count decides how much room
 * pieChartLayout leaves for the circle. Slices are painted next, then the labels over them, and
 * the title and legend last. When nothing can be counted, the layout has no slices or labels, and
 * only the title and legend steps are left.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/chart/chart_draw_context.h"
#include "render/chart/chart_pie.h"
#include "render/chart/chart_value_text.h"

namespace lumicel::render {
namespace {

constexpr double kLabelTextSize = 11;

// The square around the centre, corners bounded one by one.
juce::Rectangle<float> circleBox(const PieChartLayout& layout, double radius) {
    return juce::Rectangle<float>::leftTopRightBottom(
        chartCoordinate(layout.centreX - radius), chartCoordinate(layout.centreY - radius),
        chartCoordinate(layout.centreX + radius), chartCoordinate(layout.centreY + radius));
}

// JUCE also measures pie angles clockwise from 12 o'clock, so only the unit changes.
float radians(double degrees) {
    return static_cast<float>(degrees * std::numbers::pi / 180);
}

// percent comes without its sign, which is added here.
std::string sliceRegionLabel(const std::vector<std::string>& categories, const PieSlice& slice,
                             std::string_view percent) {
    return categoryLabel(categories, slice.index) + ": " + optionalValueText(slice.value) + " (" +
           std::string(percent) + "%)";
}

}  // namespace

void ChartDrawContext::drawPieChart(const ChartData& data, const ChartSpec& request, bool doughnut) {
    // Static, so that values can refer to an empty list without copying the series or dangling.
    static const std::vector<ChartValue> noValues;
    const std::vector<ChartValue>& values = data.series.empty() ? noValues : data.series.front().values;
    // Only categories that have a value get a legend entry; values beyond the categories are still
    // painted, without one.
    const std::size_t named = std::min(data.categories.size(), values.size());
    const std::vector<std::string> names(data.categories.begin(), data.categories.begin() + named);
    const LegendLayout legend = layoutLegend(painter, names, request.width, request.height);
    // At least one legend row is reserved, even when there are no names to list.
    const PieChartLayout layout =
        pieChartLayout(values, !request.title.empty(), doughnut, std::max(legend.rows, 1), request.width, request.height);

    const juce::PathStrokeType outline(1.5f);
    const juce::Colour outlineColour(0xffffffff);
    // Takes the path by value because it ends up in the hit region. The move has to stay after the
    // fill and the stroke, which still need the path.
    auto paintSlice = [&](juce::Path path, const PieSlice& slice, std::string_view percent) {
        graphics.setColour(seriesColour(slice.index));
        graphics.fillPath(path);
        graphics.setColour(outlineColour);
        graphics.strokePath(path, outline);
        if (buildHitRegions) result.regions.push_back({std::move(path), sliceRegionLabel(data.categories, slice, percent)});
    };

    // A nearly whole slice is drawn as a plain disc, so no outline runs from the centre to the
    // rim. Any tiny slices beside it are neither painted nor given a region, though their labels
    // are still drawn below.
    if (layout.fullCircleSlice) {
        juce::Path disc;
        disc.addEllipse(circleBox(layout, layout.outerRadius));
        if (doughnut) {
            disc.addEllipse(circleBox(layout, layout.innerRadius));
            // With the even-odd rule the inner circle, enclosed by both ellipses, stays unfilled;
            // with non-zero winding the two would fill as one disc.
            disc.setUsingNonZeroWinding(false);
        }
        paintSlice(std::move(disc), layout.slices[*layout.fullCircleSlice], "100");
    } else {
        // addPieSegment takes the hole as a proportion of the outer size: 0.55 for a doughnut and
        // 0 for a pie.
        const float innerProportion =
            layout.outerRadius > 0 ? static_cast<float>(layout.innerRadius / layout.outerRadius) : 0.0f;
        for (const PieSlice& slice : layout.slices) {
            // Skipped slices keep their index, so the colours of the others do not shift.
            if (!(slice.share > 0)) continue;
            juce::Path segment;
            segment.addPieSegment(circleBox(layout, layout.outerRadius), radians(slice.startAngle),
                                  radians(slice.endAngle), innerProportion);
            paintSlice(std::move(segment), slice,
                       std::to_string(static_cast<long long>(std::floor(100 * slice.share + 0.5))));
        }
    }

    const juce::Colour secondary(kChartSecondaryText);
    for (const PieLabel& label : layout.labels) {
        if (label.inside) {
            drawLabel(label.text, outlineColour, ChartTextAlign::Centre, label.anchorX, label.anchorY, kLabelTextSize);
            continue;
        }
        juce::Path leader;
        // An outside label has three leader points, so reading the first is valid here; inside
        // labels, whose leader is empty, have already left the loop.
        leader.startNewSubPath(chartCoordinate(label.leader[0].x), chartCoordinate(label.leader[0].y));
        for (std::size_t i = 1; i < label.leader.size(); ++i) {
            leader.lineTo(chartCoordinate(label.leader[i].x), chartCoordinate(label.leader[i].y));
        }
        graphics.setColour(secondary);
        graphics.strokePath(leader, juce::PathStrokeType(1.0f));
        // Text on the right starts at the anchor and text on the left ends there, so both grow
        // away from the circle.
        drawLabel(label.text, secondary, label.rightSide ? ChartTextAlign::Left : ChartTextAlign::Right,
                  label.anchorX, label.anchorY, kLabelTextSize);
    }

    drawTitle(request);
    drawLegend(names, legend);
}

}  // namespace lumicel::render
