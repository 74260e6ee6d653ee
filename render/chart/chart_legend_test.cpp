/*
 * Checks legend positions against values worked out by hand, then the repeating series palette. In
 * the sums below an entry takes 13 pixels plus its name, and neighbours in a row are 14 apart.
 */
#include "render/chart/chart_legend.h"

#include <gtest/gtest.h>

#include <limits>

#include "render/chart/chart_drawing_types.h"

namespace lumicel::render {
namespace {

TEST(ChartLegend, OneRowIsCentredAboveTheBottomEdge) {
    const std::vector<double> widths{30, 40, 50};
    const LegendLayout layout = layoutLegendEntries(widths, 400, 300);
    EXPECT_EQ(layout.rows, 1);
    ASSERT_EQ(layout.entries.size(), 3u);
    // The entries are 43, 53 and 63 wide, with two gaps 187 in all, so the row starts at (400 -
    // 187) / 2 = 106.5. The next swatches follow 57 and 67 further on.
    const double swatches[] = {106.5, 163.5, 230.5};
    for (std::size_t i = 0; i < 3; ++i) {
        const LegendEntry& e = layout.entries[i];
        EXPECT_DOUBLE_EQ(e.swatchX, swatches[i]);
        EXPECT_DOUBLE_EQ(e.swatchY, 285);
        EXPECT_DOUBLE_EQ(e.swatchWidth, 8);
        EXPECT_DOUBLE_EQ(e.swatchHeight, 8);
        EXPECT_DOUBLE_EQ(e.textX, swatches[i] + 13);
        EXPECT_DOUBLE_EQ(e.textBaseline, 292);
        EXPECT_EQ(e.row, 0);
    }
}

TEST(ChartLegend, NamesThatDoNotFitStartNewRows) {
    const std::vector<double> two{80, 80};
    // Each entry is 93 wide; two with a gap need 200, but only 120 - 8 = 112 is available.
    const LegendLayout narrow = layoutLegendEntries(two, 120, 200);
    EXPECT_EQ(narrow.rows, 2);
    ASSERT_EQ(narrow.entries.size(), 2u);
    EXPECT_DOUBLE_EQ(narrow.entries[0].textBaseline, 200 - 22);
    EXPECT_DOUBLE_EQ(narrow.entries[1].textBaseline, 200 - 8);
    EXPECT_EQ(narrow.entries[1].row, 1);
    EXPECT_DOUBLE_EQ(narrow.entries[0].swatchX, (120 - 93) / 2.0);

    const std::vector<double> wide{500};
    // At 513 the entry cannot fit, yet it stays on a single row, held at the left margin of 4
    // because centring would give a negative x.
    const LegendLayout tooWide = layoutLegendEntries(wide, 120, 200);
    EXPECT_EQ(tooWide.rows, 1);
    EXPECT_DOUBLE_EQ(tooWide.entries[0].swatchX, 4);

    // Three rows: the second starts with the third name.
    const std::vector<double> three{100, 20, 100, 100};
    // With 192 available, 113 + 14 + 33 = 160 fits, but a third entry does not, and two of 113
    // need 240. That leaves rows of two, one and one.
    const LegendLayout stacked = layoutLegendEntries(three, 200, 100);
    EXPECT_EQ(stacked.rows, 3);
    const std::int64_t rows[] = {0, 0, 1, 2};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(stacked.entries[i].row, rows[i]) << i;
    EXPECT_DOUBLE_EQ(stacked.entries[0].textBaseline, 100 - 8 - 28);
}

TEST(ChartLegend, EmptyNamesKeepTheirSwatch) {
    const std::vector<double> widths{0, 10};
    const LegendLayout layout = layoutLegendEntries(widths, 400, 300);
    ASSERT_EQ(layout.entries.size(), 2u);
    // The empty name still takes 13 for its swatch, plus the gap of 14.
    EXPECT_DOUBLE_EQ(layout.entries[1].swatchX - layout.entries[0].swatchX, 27);
    EXPECT_DOUBLE_EQ(layout.entries[0].swatchX, (400 - (13 + 14 + 23)) / 2.0);

    EXPECT_EQ(layoutLegendEntries({}, 400, 300).rows, 0);
    EXPECT_TRUE(layoutLegendEntries({}, 400, 300).entries.empty());
    // No width at all: every name on a row of its own.
    const std::vector<double> many(255, 20);
    // NaN fails each comparison, so the available width becomes 0 and the left edge 4.
    const LegendLayout nan = layoutLegendEntries(many, std::numeric_limits<double>::quiet_NaN(), 300);
    EXPECT_EQ(nan.rows, 255);
    EXPECT_DOUBLE_EQ(nan.entries[0].swatchX, 4);
}

TEST(ChartPalette, EightColoursRepeat) {
    EXPECT_EQ(seriesColour(0).getARGB(), 0xff4472c4u);
    EXPECT_EQ(seriesColour(1).getARGB(), 0xffed7d31u);
    EXPECT_EQ(seriesColour(7).getARGB(), 0xff9e480eu);
    // Index 8 wraps to the first colour and 9 to the second.
    EXPECT_EQ(seriesColour(8), seriesColour(0));
    EXPECT_EQ(seriesColour(9), seriesColour(1));
}

}  // namespace
}  // namespace lumicel::render
