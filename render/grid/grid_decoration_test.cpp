/*
 * Checks cell decorations by value and by pixel. Data bar rectangles, icon boxes, icon names and
 * colours are compared directly, while drawing goes through a GraphicsSurface onto a small white
 * image whose pixels are then read back. Expected numbers follow from one-pixel margins around a
 * data bar and from the 16-unit square in which icons are designed.
 */
#include "render/grid/grid_decoration.h"

#include "render/grid/grid_icons.h"
#include "render/grid/grid_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumicel::render {
namespace {

using testing::columnsOf;
using testing::pixel;
using testing::rowsOf;
using testing::whiteImage;

// The fraction goes in as given, so a case can pass NaN or more than 1.
CellDataBar bar(double fraction, bool axis = false, bool negative = false) {
    CellDataBar b;
    b.fraction = fraction;
    b.color = "#638EC6";
    b.negColor = "#FF0000";
    b.axis = axis;
    b.negative = negative;
    return b;
}

TEST(GridDecorationTest, DataBarGeometry) {
    // Less a one-pixel margin on each side, 102 leaves 100 for the bar, so a fraction of 0.5 is 50
    // wide.
    const juce::Rectangle<float> cell{0, 0, 102, 20};
    struct Case {
        CellDataBar bar;
        juce::Rectangle<float> rect;
    };
    // A fraction above 1 stops at the full 100. With an axis each side has 50: 0.5 gives 25,
    // running right from 51 or, when negative, from 26 up to 51. The last case would be 0.4 wide,
    // under half a pixel.
    const Case cases[] = {
        {bar(0.5), {1, 1, 50, 18}},
        {bar(1.5), {1, 1, 100, 18}},
        {bar(0.5, true), {51, 1, 25, 18}},
        {bar(0.5, true, true), {26, 1, 25, 18}},
        {bar(0), {}},
        {bar(std::nan("")), {}},
        {bar(0.004), {}},
    };
    // All four numbers are compared, so an empty bar must equal the default rectangle, not merely
    // lack width.
    for (const auto& c : cases) EXPECT_EQ(dataBarRect(c.bar, cell), c.rect) << c.bar.fraction;
}

TEST(GridDecorationTest, DataBarColours) {
    juce::Image image = whiteImage(110, 60);
    CellDataBar gradient = bar(1);
    gradient.gradient = true;
    CellDataBar negative = bar(1, true, true);
    // Replaces the red set by bar(), so the red pixel found below can only come from the fallback.
    negative.negColor = "not a colour";
    {
        juce::Graphics g(image);
        GraphicsSurface surface(g);
        // The three bars lie one below the other, 20 pixels apart, so row 10, 30 or 50 is the
        // middle of one bar.
        drawDataBar(surface, bar(1), {0, 0, 102, 20});
        drawDataBar(surface, gradient, {0, 20, 102, 20});
        drawDataBar(surface, negative, {0, 40, 102, 20});
    }
    EXPECT_EQ(pixel(image, 50, 10), 0xff638ec6u);
    // Column 0 and row 0 are the margin, which stays white.
    EXPECT_EQ(pixel(image, 0, 10), 0xffffffffu);
    EXPECT_EQ(pixel(image, 50, 0), 0xffffffffu);
    // The strong colour at the start, close to #D8E3F1 at the far end; the outline in the strong colour.
    const juce::Colour start = image.getPixelAt(3, 30);
    // Both samples lie a few pixels inside the bar. Red climbs from 99 to 216 over about 100
    // pixels, a little over 1 per pixel, which the tolerance of 6 absorbs.
    const juce::Colour end = image.getPixelAt(99, 30);
    EXPECT_NEAR(start.getRed(), 0x63, 6);
    EXPECT_NEAR(end.getRed(), 0xd8, 6);
    EXPECT_NEAR(end.getBlue(), 0xf1, 6);
    // The second cell starts at row 20, so 21 is the top row of its bar.
    EXPECT_EQ(pixel(image, 50, 21), 0xff638ec6u);
    // A negative bar falls back to red and ends at the middle.
    EXPECT_EQ(pixel(image, 40, 50), 0xffff0000u);
    // The axis is at 51: column 40 is within the negative bar and 60 is past it.
    EXPECT_EQ(pixel(image, 60, 50), 0xffffffffu);
}

TEST(GridDecorationTest, IconBoxes) {
    // 20 less 2 is 18, capped at 16, which leaves 2 above and below.
    EXPECT_EQ(iconBox({10, 0, 64, 20}, 1), (juce::Rectangle<float>{12, 2, 16, 16}));
    // A side is at least 8, so in a cell 6 high the icon sticks out by 1 at the top and bottom.
    EXPECT_EQ(iconBox({10, 0, 64, 6}, 1), (juce::Rectangle<float>{12, -1, 8, 8}));
    EXPECT_EQ(iconBox({0, 0, 128, 40}, 2), (juce::Rectangle<float>{4, 4, 32, 32}));
    // A scale of 0 counts as 1.
    EXPECT_EQ(iconBox({0, 0, 64, 20}, 0), iconBox({0, 0, 64, 20}, 1));
}

TEST(GridDecorationTest, IconSetsAndColours) {
    struct Case {
        const char* name;
        int count;
        IconFamily family;
    };
    // Only plain "arrows" looks at the count, and anything but 3 means five arrows. Other names
    // carry their own size, so "3arrows" with 5 stays at three. Case matters.
    const Case cases[] = {
        {"arrows", 3, IconFamily::Arrows3},     {"arrows", 5, IconFamily::Arrows5},
        {"arrows", 4, IconFamily::Arrows5},     {"Arrows", 3, IconFamily::None},
        {"3arrows", 5, IconFamily::Arrows3},    {"5arrows", 3, IconFamily::Arrows5},
        {"trafficLights3", 3, IconFamily::TrafficLights}, {"3symbols", 3, IconFamily::Symbols},
        {"flags", 3, IconFamily::Flags},        {"rating5", 5, IconFamily::Ratings},
        {"", 3, IconFamily::None},
    };
    for (const auto& c : cases) EXPECT_EQ(iconFamilyFromName(c.name, c.count), c.family) << c.name;

    EXPECT_EQ(iconColour(IconFamily::TrafficLights, 0).getARGB(), 0xff3c9e47u);
    EXPECT_EQ(iconColour(IconFamily::TrafficLights, 1).getARGB(), 0xffeaa800u);
    EXPECT_EQ(iconColour(IconFamily::TrafficLights, 2).getARGB(), 0xffd6504cu);
    // In a five-icon set the indices 1 to 3 are all amber; only the last is red.
    EXPECT_EQ(iconColour(IconFamily::Arrows5, 3).getARGB(), 0xffeaa800u);
    EXPECT_EQ(iconColour(IconFamily::Arrows5, 4).getARGB(), 0xffd6504cu);
    EXPECT_EQ(iconColour(IconFamily::Ratings, 3).getARGB(), 0xff4472c4u);
    EXPECT_EQ(iconColour(IconFamily::Ratings, 4).getARGB(), 0xffd6dce4u);
    // An index past the set gives a fully transparent colour.
    EXPECT_EQ(iconColour(IconFamily::Flags, 3).getARGB(), 0u);
    EXPECT_EQ(iconColour(IconFamily::None, 0).getARGB(), 0u);
}

// Counts a colour over the whole image by adding up the matching columns of each row.
int pixelsOf(const juce::Image& image, juce::uint32 colour) {
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y) count += static_cast<int>(columnsOf(image, y, colour).size());
    return count;
}

TEST(GridDecorationTest, IconShapes) {
    // The box is 32 wide, twice the design square, so pixel 16, 6 is design point 8, 3.
    const auto draw = [](IconFamily family, int index) {
        juce::Image image = whiteImage(32, 32);
        juce::Graphics g(image);
        GraphicsSurface surface(g);
        drawIcon(surface, family, index, {0, 0, 32, 32});
        return image;
    };
    // The arrow points up for index 0 and down for the last index.
    const juce::Image up = draw(IconFamily::Arrows3, 0);
    const juce::Image down = draw(IconFamily::Arrows3, 2);
    EXPECT_EQ(pixel(up, 16, 6), 0xff3c9e47u);
    EXPECT_EQ(pixel(up, 16, 26), 0xff3c9e47u);
    // Left of the shaft, which spans design x 6 to 10, so white shows. For the arrow turned down
    // the same holds near the top, and its head is wide at row 18.
    EXPECT_EQ(pixel(up, 8, 26), 0xffffffffu);
    EXPECT_EQ(pixel(down, 8, 6), 0xffffffffu);
    EXPECT_EQ(pixel(down, 24, 18), 0xffd6504cu);
    // Traffic lights: a disc of the band's colour.
    EXPECT_EQ(pixel(draw(IconFamily::TrafficLights, 1), 16, 16), 0xffeaa800u);
    // Symbols: a white mark on the disc.
    EXPECT_GT(pixelsOf(draw(IconFamily::Symbols, 2), 0xffffffffu), pixelsOf(draw(IconFamily::TrafficLights, 2), 0xffffffffu));
    // Ratings: four blue bars for index 0, none for index 4.
    EXPECT_GT(pixelsOf(draw(IconFamily::Ratings, 0), 0xff4472c4u), 0);
    EXPECT_EQ(pixelsOf(draw(IconFamily::Ratings, 0), 0xffd6dce4u), 0);
    EXPECT_EQ(pixelsOf(draw(IconFamily::Ratings, 4), 0xff4472c4u), 0);
    EXPECT_GT(pixelsOf(draw(IconFamily::Flags, 0), 0xff3c9e47u), 0);
    // Outside the set, or in an empty box, nothing.
    EXPECT_EQ(pixelsOf(draw(IconFamily::Flags, 3), 0xffffffffu), 32 * 32);
    EXPECT_EQ(pixelsOf(draw(IconFamily::None, 0), 0xffffffffu), 32 * 32);
}

TEST(GridDecorationTest, DecorationPaintsFillThenOutlineInside) {
    CellDecoration d;
    d.fill = juce::Colour(0xff00ff00);
    d.cfBorder = BorderLine{BorderStyle::Thin, juce::Colour(0xffff0000)};
    // A thin outline stays one pixel wide at zoom 2, so both rounds expect the same lines.
    for (float zoom : {1.0f, 2.0f}) {
        juce::Image image = whiteImage(40, 40);
        {
            juce::Graphics g(image);
            GraphicsSurface surface(g);
            paintCellDecoration(surface, d, {10, 10, 20, 20}, zoom);
        }
        // The cell covers 10 to 29, and the outline takes its first and last pixel rather than the
        // ones around it.
        EXPECT_EQ(rowsOf(image, 20, 0xffff0000), (std::vector<int>{10, 29})) << zoom;
        EXPECT_EQ(columnsOf(image, 20, 0xffff0000), (std::vector<int>{10, 29})) << zoom;
        EXPECT_EQ(pixel(image, 20, 20), 0xff00ff00u);
        EXPECT_EQ(pixel(image, 9, 20), 0xffffffffu);
    }
    juce::Image untouched = whiteImage(8, 8);
    {
        juce::Graphics g(untouched);
        GraphicsSurface surface(g);
        // A cell without width paints neither fill nor outline.
        paintCellDecoration(surface, d, {0, 0, 0, 8}, 1);
    }
    EXPECT_EQ(pixelsOf(untouched, 0xffffffffu), 64);
}

}  // namespace
}  // namespace lumicel::render
