/*
 * Checks border drawing by painting on small white images and reading back which rows and columns
 * hold a colour. The cases go from widths and patterns through single lines and dashes to grids
 * where neighbours compete for an edge. Expected pixels follow from one rule: a band of width w
 * starts (w + 1) / 2 pixels before its edge coordinate.
 */
#include "render/grid/grid_borders.h"

#include "render/grid/grid_test_support.h"

#include <gtest/gtest.h>

namespace lumicel::render {
namespace {

using testing::columnsOf;
using testing::pixel;
using testing::rowsOf;
using testing::whiteImage;

constexpr juce::uint32 kBlack = 0xff000000;

TEST(GridBordersTest, PixelWidthsAndPatterns) {
    EXPECT_EQ(borderPixelWidth(BorderStyle::None, 3), 0);
    EXPECT_EQ(borderPixelWidth(BorderStyle::Thin, 0.4f), 1);
    // Scales of 0 and -2 are replaced by 1, leaving the base width of 3.
    EXPECT_EQ(borderPixelWidth(BorderStyle::Thick, 0), 3);
    EXPECT_EQ(borderPixelWidth(BorderStyle::Thick, -2), 3);
    EXPECT_EQ(borderPixelWidth(BorderStyle::Medium, 2.5f), 5);
    EXPECT_EQ(borderDashPattern(BorderStyle::Dotted), (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(borderDashPattern(BorderStyle::SlantDashDot), borderDashPattern(BorderStyle::MediumDashDot));
    EXPECT_EQ(borderDashPattern(BorderStyle::MediumDashDotDot), (std::vector<std::int32_t>{3, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(borderDashPattern(BorderStyle::Double).empty());
    // A value outside the enum takes the default branch and counts as solid.
    EXPECT_TRUE(borderDashPattern(static_cast<BorderStyle>(99)).empty());
}

// All lines are drawn at edge 20. Width 1 lies wholly before the edge, on row 19; width 2
// straddles it; width 3 has two rows before and one from the edge on. The double line leaves its
// middle row 19 white.
TEST(GridBordersTest, HorizontalLineRowsAtZoomOne) {
    struct Case {
        BorderStyle style;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {BorderStyle::Thin, {19}},
        {BorderStyle::Hair, {19}},
        {BorderStyle::Medium, {19, 20}},
        {BorderStyle::Thick, {18, 19, 20}},
        {BorderStyle::Double, {18, 20}},
        {BorderStyle::None, {}},
    };
    for (const auto& c : cases) {
        juce::Image image = whiteImage(40, 40);
        {
            // The inner block ends the graphics context before the pixels are read.
            juce::Graphics g(image);
            drawHorizontalBorder(g, 10, 30, 20, {c.style, juce::Colour(kBlack)}, 1);
        }
        EXPECT_EQ(rowsOf(image, 20, kBlack), c.rows) << static_cast<int>(c.style);
    }
}

TEST(GridBordersTest, LineSpansTheEdgePlusItsWidth) {
    juce::Image image = whiteImage(40, 40);
    {
        juce::Graphics g(image);
        drawHorizontalBorder(g, 10, 30, 20, {BorderStyle::Medium, juce::Colour(kBlack)}, 1);
        drawVerticalBorder(g, 5, 15, 35, {BorderStyle::Thin, juce::Colour(0xffff0000)}, 1);
    }
    // Width 2 starts at 10 - 1 = 9 and is 20 + 2 = 22 long, so its last column is 30.
    EXPECT_EQ(columnsOf(image, 19, kBlack).front(), 9);
    EXPECT_EQ(columnsOf(image, 19, kBlack).back(), 30);
    EXPECT_EQ(columnsOf(image, 10, 0xffff0000), std::vector<int>{34});
    // The thin vertical line starts at 5 - 1 = 4 and is 10 + 1 = 11 long, ending at row 14.
    EXPECT_EQ(rowsOf(image, 34, 0xffff0000).front(), 4);
    EXPECT_EQ(rowsOf(image, 34, 0xffff0000).back(), 14);
}

// Lengths of the alternating stretches of pixels that are and are not the given colour. The first
// length belongs to whatever the first pixel is, so the result does not tell which kind came
// first; an empty row gives an empty list.
std::vector<int> runs(const std::vector<juce::uint32>& pixels, juce::uint32 on) {
    std::vector<int> lengths;
    int run = 0;
    bool inOn = !pixels.empty() && pixels.front() == on;
    for (juce::uint32 p : pixels) {
        if ((p == on) == inOn) {
            ++run;
        } else {
            lengths.push_back(run);
            run = 1;
            inOn = !inOn;
        }
    }
    if (run > 0) lengths.push_back(run);
    return lengths;
}

TEST(GridBordersTest, DashesScaleWithTheLineWidth) {
    juce::Image image = whiteImage(60, 40);
    {
        juce::Graphics g(image);
        // Starting at x = 1 makes up for the one pixel a line of width 2 reaches back, so the
        // first dash begins at column 0.
        drawHorizontalBorder(g, 1, 41, 20, {BorderStyle::Dashed, juce::Colour(kBlack)}, 2);
        drawHorizontalBorder(g, 0, 10, 30, {BorderStyle::Dotted, juce::Colour(kBlack)}, 0.4f);
    }
    EXPECT_EQ(rowsOf(image, 0, kBlack), (std::vector<int>{19, 20}));
    std::vector<juce::uint32> row;
    for (int x = 0; x < 42; ++x) row.push_back(pixel(image, x, 19));
    // The band is 40 + 2 = 42 long. Four periods of 6 on and 4 off take 40, and the fifth dash is
    // cut to 2.
    EXPECT_EQ(runs(row, kBlack), (std::vector<int>{6, 4, 6, 4, 6, 4, 6, 4, 2}));
    std::vector<juce::uint32> dots;
    for (int x = 0; x < 8; ++x) dots.push_back(pixel(image, x, 29));
    // The dotted line starts at x = -1, so its first dot is off the image and column 0 is a gap.
    // Runs of 1 still hold at this small zoom because the width never falls below 1.
    EXPECT_EQ(runs(dots, kBlack), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST(GridBordersTest, DashedBandRestartsAndClipsTheLastDash) {
    juce::Image image = whiteImage(20, 4);
    {
        juce::Graphics g(image);
        g.setColour(juce::Colour(kBlack));
        // Seven pixels from x = 2 hold a dash on 2 to 4, a gap on 5 and 6, and a dash cut to 7 and
        // 8.
        fillDashedBand(g, true, 2, 7, 1, 1, {3, 2}, 1);
        // Zero length here and zero thickness in the next call must leave their rows untouched.
        fillDashedBand(g, true, 2, 0, 2, 1, {3, 2}, 1);
        fillDashedBand(g, true, 2, 5, 3, 0, {}, 1);
    }
    EXPECT_EQ(columnsOf(image, 1, kBlack), (std::vector<int>{2, 3, 4, 7, 8}));
    EXPECT_TRUE(columnsOf(image, 2, kBlack).empty());
    EXPECT_TRUE(columnsOf(image, 3, kBlack).empty());
}

TEST(GridBordersTest, SharedEdgesTakeTheStrongerSide) {
    const BorderLine thin{BorderStyle::Thin, juce::Colour(0xffff0000)};
    const BorderLine medium{BorderStyle::Medium, juce::Colour(0xff0000ff)};
    const BorderLine thick{BorderStyle::Thick, juce::Colour(0xff00ff00)};
    // Two cells stacked, one beside: upper's thin bottom against lower's medium top.
    const std::vector<int> xs{10, 30, 50};
    const std::vector<int> ys{10, 30, 50};
    std::vector<std::pair<int, int>> calls;
    juce::Image image = whiteImage(60, 60);
    {
        juce::Graphics g(image);
        drawBorderGrid(
            g, xs, ys,
            [&](int i, int j) {
                // Records the calls, to pin down that each cell is asked for once, row by row.
                calls.emplace_back(i, j);
                CellBorders b;
                // Both thin sides of this cell lose: the bottom to the medium top below (15
                // against 25), the right to the thick left beside it (15 against 35).
                if (i == 0 && j == 0) b.bottom = thin, b.right = thin;
                if (i == 1 && j == 0) b.top = medium;
                if (i == 0 && j == 1) b.left = thick;
                return b;
            },
            1);
    }
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(rowsOf(image, 20, 0xff0000ff), (std::vector<int>{29, 30}));
    EXPECT_TRUE(rowsOf(image, 20, 0xffff0000).empty());
    EXPECT_EQ(columnsOf(image, 20, 0xff00ff00), (std::vector<int>{28, 29, 30}));
    // Vertical lines are drawn over horizontal ones where they cross.
    EXPECT_EQ(pixel(image, 29, 29), 0xff00ff00u);
}

// Equal precedence must go to the cell above, which rests on strongerBorder keeping its first
// argument on a tie. The shared edge at 25 puts the thin line on row 24.
TEST(GridBordersTest, EqualSidesDrawTheUpperOne) {
    const BorderLine upper{BorderStyle::Thin, juce::Colour(0xffff0000)};
    const BorderLine lower{BorderStyle::Thin, juce::Colour(0xff0000ff)};
    juce::Image image = whiteImage(30, 50);
    {
        juce::Graphics g(image);
        drawBorderGrid(
            g, {5, 25}, {5, 25, 45},
            [&](int i, int) {
                CellBorders b;
                (i == 0 ? b.bottom : b.top) = i == 0 ? upper : lower;
                return b;
            },
            1);
    }
    EXPECT_EQ(rowsOf(image, 15, 0xffff0000), std::vector<int>{24});
    EXPECT_TRUE(rowsOf(image, 15, 0xff0000ff).empty());
}

TEST(GridBordersTest, CellBordersDrawAllFourSides) {
    juce::Image image = whiteImage(40, 40);
    const BorderLine black{BorderStyle::Thin, juce::Colour(kBlack)};
    {
        juce::Graphics g(image);
        drawCellBorders(g, 10, 10, 20, 20, {black, black, black, black}, 1);
    }
    // Edges at 10 and 30 give pixels 9 and 29: the top and left lines fall just outside the box,
    // the bottom and right ones on its last pixels.
    EXPECT_EQ(rowsOf(image, 20, kBlack), (std::vector<int>{9, 29}));
    EXPECT_EQ(columnsOf(image, 20, kBlack), (std::vector<int>{9, 29}));
}

}  // namespace
}  // namespace lumicel::render
