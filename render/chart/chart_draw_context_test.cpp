/*
 * Tests the drawing helpers by looking at pixels on a small canvas, and the coordinate bounds
 * directly. Labels are checked by the first and last columns holding ink within a band of rows, so
 * each label is drawn at a height of its own. Tolerances of a few pixels leave room for glyph
 * shapes, while lines and swatches are compared by exact colour.
 */
#include "render/chart/chart_draw_context.h"

#include <gtest/gtest.h>

#include <limits>

#include "render/chart/chart_test_canvas.h"

namespace lumicel::render {
namespace {

class ChartDrawContextTest : public ::testing::Test, protected ChartCanvas {
protected:
    // A canvas 300 wide and 200 high; the anchors and rows used in the tests stay within it.
    ChartDrawContextTest() : ChartCanvas(300, 200) {}
};

TEST_F(ChartDrawContextTest, MeasuresOneLineWithItsWhitespace) {
    EXPECT_EQ(measureChartText(painter, "", 12), 0);
    const double word = measureChartText(painter, "Ventas", 12);
    EXPECT_GT(word, 0);
    // A trailing space must count towards the width.
    EXPECT_GT(measureChartText(painter, "Ventas ", 12), word);
    EXPECT_GT(measureChartText(painter, "Ventas", 24), word);
}

TEST_F(ChartDrawContextTest, LabelsAlignOnTheirAnchor) {
    const juce::Colour text(kChartSecondaryText);
    context.drawLabel("Derecha", text, ChartTextAlign::Right, 150, 40, 12);
    // Rows 20 to 50 surround the baseline at 40. The labels at 100 and 160 have bands of their
    // own, so earlier ink does not disturb later checks.
    const auto [rightFirst, rightLast] = inkColumns(20, 50);
    EXPECT_LT(rightFirst, 140);
    // One column beyond the anchor is allowed for antialiasing.
    EXPECT_LE(rightLast, 151);

    context.drawLabel("Centro", text, ChartTextAlign::Centre, 150, 100, 12);
    const auto [centreFirst, centreLast] = inkColumns(80, 110);
    EXPECT_LT(centreFirst, 145);
    EXPECT_GT(centreLast, 155);
    // Glyphs have uneven blank margins, so the middle of the ink may miss the anchor slightly.
    EXPECT_NEAR((centreFirst + centreLast) / 2.0, 150, 3);

    context.drawLabel("Izquierda", text, ChartTextAlign::Left, 150, 160, 12);
    EXPECT_GE(inkColumns(140, 170).first, 149);

    context.drawLabel("", text, ChartTextAlign::Left, 10, 190, 12);
    // -1 as the last column means that the band holds no ink.
    EXPECT_EQ(inkColumns(175, 200).second, -1);
}

TEST_F(ChartDrawContextTest, LegendSwatchesTakeTheSeriesColours) {
    const std::vector<std::string> names{"Ventas", "", "Coste"};
    const LegendLayout layout = layoutLegend(painter, names, 300, 200);
    ASSERT_EQ(layout.entries.size(), 3u);
    context.drawLegend(names, layout);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const LegendEntry& e = layout.entries[i];
        // Four pixels in from the corner lands inside the swatch, clear of its edges.
        const auto x = static_cast<int>(e.swatchX + 4);
        const auto y = static_cast<int>(e.swatchY + 4);
        EXPECT_EQ(image.getPixelAt(x, y).getARGB(), seriesColour(i).getARGB()) << i;
    }
    // The empty name draws its swatch only: white between it and the next one.
    const LegendEntry& empty = layout.entries[1];
    // The scan starts 9 pixels from the swatch's left edge, past its coloured area, and stops
    // before the next swatch.
    for (int x = static_cast<int>(empty.swatchX + 9); x < static_cast<int>(layout.entries[2].swatchX); ++x) {
        EXPECT_EQ(image.getPixelAt(x, static_cast<int>(empty.textBaseline - 3)).getARGB(), 0xffffffffu) << x;
    }
}

TEST_F(ChartDrawContextTest, ValueAxisDrawsGridlinesLabelsAndTheAxisLine) {
    // Half-pixel edges put each 1-pixel line on exactly one pixel row or column.
    const PlotRect plot{46.5, 10.5, 200, 150};
    const AxisScale scale{0, 1, 0.2};
    context.drawValueAxis(plot, scale, axisTicks(scale));
    // The plot's bottom is at 160.5 and each step of 0.2 covers 30 of its 150 pixels. Tick 0.6
    // therefore lies at 160.5 - 90 = 70.5, and its line fills row 70.
    for (int row : {160, 130, 100, 70, 40, 10}) EXPECT_EQ(image.getPixelAt(150, row).getARGB(), 0xffd9d9d9u) << row;
    // Row 55 is halfway between the gridlines at 40 and 70, so it must stay white.
    EXPECT_EQ(image.getPixelAt(150, 55).getARGB(), 0xffffffffu);
    EXPECT_EQ(image.getPixelAt(46, 55).getARGB(), 0xffa6a6a6u);

    // The "0,6" label ends 6 pixels left of the plot.
    const auto [first, last] = inkColumns(60, 75, 46);
    EXPECT_LT(first, 38);
    EXPECT_GE(last, 36);
    EXPECT_LE(last, 41);
    EXPECT_TRUE(result.regions.empty());
}

TEST(ChartCoordinates, AreFiniteAndBounded) {
    EXPECT_EQ(chartCoordinate(12.5), 12.5f);
    // The input is finite here but far too large, so the lower bound is reached without infinity
    // or NaN.
    EXPECT_EQ(chartCoordinate(-3e9), -1000000.0f);
    EXPECT_EQ(chartCoordinate(std::numeric_limits<double>::infinity()), 1000000.0f);
    EXPECT_EQ(chartCoordinate(std::numeric_limits<double>::quiet_NaN()), 0.0f);
}

}  // namespace
}  // namespace lumicel::render
