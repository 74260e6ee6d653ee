/*
 * Paints small sheets into images and checks cell text by counting ink inside cell rectangles and
 * by looking into the painter's text cache. The first tests cover spilling, shortening, formulas
 * and conditional fonts through the whole paint path. The cache tests mostly call drawCellText
 * directly, to control the number of uses and the exact request. The end covers the rounding of
 * enclosingIntRect and the room shared by icon and value.
 */
#include "render/grid/grid_paint_test_support.h"
#include "render/pixel_rect.h"
#include "render/text/text_request_test_support.h"
#include "render/juce_named_colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace lumicel::render {
namespace {

using testing::GridFixture;
using testing::inkIn;

// Cells are 64 by 20 pixels; these boxes leave out the last column and row of each.
const juce::Rectangle<int> kA1{0, 0, 63, 19};
const juce::Rectangle<int> kB1{64, 0, 63, 19};
const juce::Rectangle<int> kC1{128, 0, 63, 19};
const juce::Rectangle<int> kD1{192, 0, 63, 19};

class GridCellTextTest : public ::testing::Test, protected GridFixture {
protected:
    TextRequest request(std::string text, juce::Rectangle<float> box) const {
        return testing::plainTextRequest(std::move(text), box);
    }
};

TEST_F(GridCellTextTest, LeftAlignedTextSpillsRightUntilAFilledCell) {
    text(1, 1, "Un texto bastante largo que no cabe");
    // The number in C1 ends the spill, so A1's text may cover B1 but nothing from x = 128 on.
    number(1, 3, 5);
    const juce::Image image = paint(320, 20);
    EXPECT_GT(inkIn(image, kA1), 20);
    EXPECT_GT(inkIn(image, kB1), 20);
    // C1's own number sits at its right edge; A1's text stops at C1.
    EXPECT_EQ(inkIn(image, {128, 0, 40, 19}), 0);
    EXPECT_EQ(inkIn(image, kD1), 0);
}

TEST_F(GridCellTextTest, AlignmentDecidesTheSpillDirection) {
    const int right = style(R"({"align": {"h": "right"}})");
    const int centre = style(R"({"align": {"h": "center"}})");
    // Right-aligned text in C1 grows to the left, so ink is expected in B1 and none in D1.
    text(1, 3, "Texto alineado a la derecha", right);
    EXPECT_GT(inkIn(paint(320, 20), kB1), 20);
    EXPECT_EQ(inkIn(paint(320, 20), kD1), 0);

    // Clears C1 so that the next image shows only the centred text, which must spill to both
    // sides.
    sheet.eraseCell(1, 3);
    text(1, 3, "Un texto centrado bastante largo", centre);
    const juce::Image both = paint(320, 20);
    EXPECT_GT(inkIn(both, kB1), 5);
    EXPECT_GT(inkIn(both, kD1), 5);
}

TEST_F(GridCellTextTest, SomeTextsNeverSpill) {
    const int wrap = style(R"({"align": {"wrap": true}})");
    const int rotated = style(R"({"align": {"rotate": 45}})");
    struct Case {
        const char* name;
        std::function<void()> fill;
    };
    // Each case breaks one condition for spilling: the first four through the cell itself, the
    // last two through its neighbour.
    const Case cases[] = {
        {"number", [&] { number(1, 1, 123456789012345.0); }},
        {"wrapped", [&] { text(1, 1, "Texto largo envuelto en su celda", wrap); }},
        {"rotated", [&] { text(1, 1, "Texto largo girado", rotated); }},
        {"merged", [&] {
             sheet.merged.push_back("A1:A2");
             text(1, 1, "Texto largo combinado en su celda");
         }},
        {"formula neighbour", [&] {
             text(1, 1, "Texto largo junto a una fórmula");
             // The neighbour's text is empty, but its formula keeps it from being blank, so it
             // must still stop the spill.
             model::Cell formula = model::Cell::makeString("", 0);
             formula.formula = "=X1";
             sheet.setCell(1, 2, formula);
         }},
        {"merged neighbour", [&] {
             text(1, 1, "Texto largo junto a una combinación");
             sheet.merged.push_back("B1:B2");
         }},
    };
    for (const auto& c : cases) {
        // All cases share one fixture, so cells and merged ranges left by the previous case would
        // change the next one.
        sheet.cells.clear();
        sheet.merged.clear();
        c.fill();
        // Two rows high, because the merged case spreads its text over A1:A2.
        const juce::Image image = paint(256, 40);
        EXPECT_GT(inkIn(image, {0, 0, 63, 40}), 5) << c.name;
        EXPECT_EQ(inkIn(image, {64, 0, 63, 40}), 0) << c.name;
    }
}

TEST_F(GridCellTextTest, WideNumbersShowHashesInsideTheirCell) {
    // The fixed "0" format leaves no shorter way to write the number, so the layout falls back to
    // hashes.
    number(1, 1, 123456789012345.0, style(R"({"numFmt": "0"})"));
    std::vector<std::string> texts;
    GridPaintOptions options;
    options.paintedTexts = &texts;
    paint(128, 20, options);
    ASSERT_EQ(painter.textCache.size(), 1u);
    const TextLayout& layout = painter.textCache.begin()->second->layout;
    EXPECT_TRUE(layout.hashes);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_TRUE(layout.lines[0].text.containsOnly("#"));
    // The recorded text is the whole value, although only hashes are drawn.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "123456789012345");
}

TEST_F(GridCellTextTest, WideGeneralNumbersShortenInsideTheirCell) {
    // With no number format given, the value may shorten to exponent form instead of hashes. The
    // decimal comma comes from the Spanish locale: 123456789012345 starts with 1,2 and ends in
    // E+14.
    number(1, 1, 123456789012345.0);
    paint(128, 20);
    ASSERT_EQ(painter.textCache.size(), 1u);
    const TextLayout& layout = painter.textCache.begin()->second->layout;
    EXPECT_FALSE(layout.hashes);
    ASSERT_EQ(layout.lines.size(), 1u);
    const std::string shown = layout.lines[0].text.toStdString();
    EXPECT_TRUE(shown.starts_with("1,2") && shown.ends_with("E+14")) << shown;
    EXPECT_LE(layout.lines[0].width, 64 - 6);
}

TEST_F(GridCellTextTest, EmptyCellsDrawNothingAndFormulasMayShowThemselves) {
    sheet.setCell(1, 1, model::Cell::makeString("", 0));
    model::Cell formula = model::Cell::makeNumber(7, 0);
    formula.formula = "=3+4";
    sheet.setCell(2, 1, formula);
    std::vector<std::string> texts;
    GridPaintOptions options;
    options.paintedTexts = &texts;
    paint(128, 40, options);
    // Only A2 counts, since A1 holds an empty string and returns before anything is drawn or
    // recorded.
    EXPECT_EQ(stats.textsDrawn, 1);
    EXPECT_EQ(texts, std::vector<std::string>{"7"});

    // The painter appends to this list, so the "7" of the first paint has to go before the second.
    texts.clear();
    options.showFormulas = true;
    const juce::Image image = paint(128, 40, options);
    EXPECT_EQ(texts, std::vector<std::string>{"=3+4"});
    // Left-aligned now, at the cell's left edge.
    EXPECT_GT(inkIn(image, {0, 20, 20, 19}), 5);
}

TEST_F(GridCellTextTest, ConditionalFontAppliesToTheText) {
    text(1, 1, "Rojo");
    text(2, 1, "Rojo");
    // The formula is true everywhere, but the range is A1 alone, which leaves the same word in A2
    // as the plain one to compare with.
    sheet.conditionalFormatting = testing::json(
        R"([{"type": "formula", "formula": "=1", "ranges": ["A1"], "format": {"fontColor": "#FF0000", "bold": true}}])");
    GridPaintOptions options;
    options.conditionalFormats = true;
    const juce::Image image = paint(64, 40, options);
    int red = 0;
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 63; ++x) {
            const juce::Colour c = image.getPixelAt(x, y);
            // Counts only strongly red pixels; pale ones at the glyph edges have too much green to
            // pass.
            if (c.getRed() > 200 && c.getGreen() < 60) ++red;
        }
    EXPECT_GT(red, 10);
    // Bold: more ink than the same text upright in A2.
    EXPECT_GT(inkIn(image, kA1) + red, inkIn(image, {0, 20, 63, 19}));
    // The words are equal, but bold and colour are part of the key, so the two cells cannot share
    // an entry.
    EXPECT_EQ(painter.textCache.size(), 2u);
}

TEST_F(GridCellTextTest, RepeatedTextsShareOneEntryAndItsImage) {
    // A1 is the first use and is drawn from glyphs. A2 hits the same entry as its second use,
    // which builds the image and copies it.
    text(1, 1, "igual");
    text(2, 1, "igual");
    const juce::Image image = paint(64, 40);
    ASSERT_EQ(painter.textCache.size(), 1u);
    const auto& entry = *painter.textCache.begin()->second;
    EXPECT_TRUE(entry.imageTried);
    EXPECT_TRUE(entry.image.isValid());
    // The copied image draws the same pixels as the vectors of the first use.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(image.getPixelAt(x, y).getARGB(), image.getPixelAt(x, y + 20).getARGB()) << x << "," << y;
}

TEST_F(GridCellTextTest, LargeTextsStayVectors) {
    TextRequest big = request("Una línea\nOtra línea\nY otra más", {0, 0, 300, 300});
    big.style.fontSize = 40;
    juce::Image image = testing::whiteImage(300, 300);
    juce::Graphics g(image);
    painter.drawCellText(big, g);
    // The second call is the one that tries to build an image; after a single call imageTried
    // would still be false.
    painter.drawCellText(big, g);
    const auto& entry = *painter.textCache.begin()->second;
    EXPECT_TRUE(entry.imageTried);
    // The area exceeds what an image may take, so the attempt leaves none and both calls draw
    // glyphs.
    EXPECT_FALSE(entry.image.isValid());
    EXPECT_GT(inkIn(image, {0, 0, 300, 300}), 100);
}

TEST_F(GridCellTextTest, CacheEmptiesPastItsLimit) {
    juce::Image image = testing::whiteImage(64, 20);
    juce::Graphics g(image);
    // Distinct strings give distinct keys, so the cache ends up exactly full. Only a miss in a
    // full cache empties it: "0" is still found and changes nothing, while "nuevo" clears
    // everything and is stored as the single entry.
    for (std::size_t i = 0; i < GridPainter::kMaxTextEntries; ++i)
        painter.drawCellText(request(std::to_string(i), {0, 0, 64, 20}), g);
    EXPECT_EQ(painter.textCache.size(), GridPainter::kMaxTextEntries);
    painter.drawCellText(request("0", {0, 0, 64, 20}), g);
    EXPECT_EQ(painter.textCache.size(), GridPainter::kMaxTextEntries);
    painter.drawCellText(request("nuevo", {0, 0, 64, 20}), g);
    EXPECT_EQ(painter.textCache.size(), 1u);
}

TEST_F(GridCellTextTest, KeyIgnoresOnlyThePosition) {
    juce::Image image = testing::whiteImage(200, 200);
    juce::Graphics g(image);
    TextRequest base = request("clave", {0, 0, 64, 20});
    painter.drawCellText(base, g);
    TextRequest moved = base;
    moved.box.setPosition(30, 40);
    // The key takes request.colour and not style.colour, so this change, like the move, must still
    // find the first entry.
    moved.style.colour = juce::Colours::red;
    painter.drawCellText(moved, g);
    EXPECT_EQ(painter.textCache.size(), 1u);
    // Every variant starts again from base, so each differs from it in a single field. The base
    // entry and six variants make the seven expected below.
    const auto variant = [&](auto change) {
        TextRequest r = base;
        change(r);
        painter.drawCellText(r, g);
    };
    variant([](TextRequest& r) { r.style.bold = true; });
    variant([](TextRequest& r) { r.box.setWidth(65); });
    variant([](TextRequest& r) { r.overflowRight = 10; });
    variant([](TextRequest& r) { r.colour = juce::Colours::blue; });
    variant([](TextRequest& r) { r.style.hAlign = HAlign::Right; });
    variant([](TextRequest& r) { r.style.fontSize = 12; });
    EXPECT_EQ(painter.textCache.size(), 7u);
}

TEST(EnclosingIntRectTest, FloorsNearAndCeilsFarEdges) {
    // The near edges 1.5 and -0.5 go down to 1 and -1, the far edges 3.5 and 0.5 up to 4 and 1.
    // That gives a width of 3 and a height of 2, one more than the input in each direction.
    EXPECT_EQ(enclosingIntRect(1.5f, -0.5f, 2, 1), (juce::Rectangle<int>{1, -1, 3, 2}));
    EXPECT_EQ(enclosingIntRect(2, 3, 4, 5), (juce::Rectangle<int>{2, 3, 4, 5}));
    // An edge beyond the range of int must stop at the limit, as converting such a float directly
    // is undefined.
    const juce::Rectangle<int> huge = enclosingIntRect(-1e20f, 0, 3e20f, 1);
    EXPECT_EQ(huge.getX(), std::numeric_limits<int>::min());
}

// An icon shows beside a value only when the cell holds both; else the value has the whole cell.
TEST_F(GridCellTextTest, AnIconLeavesTheValueItsRoom) {
    const int whole = style(R"({"numFmt": "0%"})");
    // Three decimals turn the same -0.456 into "-45,600%", which is too long to stand beside an
    // icon, while "-46%" is short enough.
    const int threeDecimals = style(R"({"numFmt": "0,000%"})");
    number(1, 1, -0.456, whole);
    number(1, 2, -0.456, threeDecimals);
    sheet.conditionalFormatting = testing::json(R"([{"type": "iconSet", "ranges": ["A1:B1"], "icons": {"set": "traffic"}}])");
    GridPaintOptions options;
    options.conditionalFormats = true;
    const juce::Image image = paint(128, 20, options);
    const auto colourful = [&](juce::Rectangle<int> box) {
        int count = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x) {
                const juce::Colour c = image.getPixelAt(x, y);
                const int r = c.getRed(), g = c.getGreen(), b = c.getBlue();
                // The spread between channels tells colour from grey: the dark text colour
                // 0x201f1e has a spread of only 2, far below 80.
                if (std::max({r, g, b}) - std::min({r, g, b}) > 80) ++count;
            }
        return count;
    };
    // Both boxes start 2 pixels inside their cell, so 66 is B1's left edge at 64 plus 2.
    EXPECT_GT(colourful({2, 2, 16, 16}), 20);
    EXPECT_EQ(colourful({66, 2, 16, 16}), 0);
    std::vector<std::string> shown;
    for (const auto& [key, entry] : painter.textCache) {
        ASSERT_EQ(entry->layout.lines.size(), 1u);
        shown.push_back(entry->layout.lines[0].text.toStdString());
    }
    // Sorted so that the check does not depend on the order in which the cache yields its entries.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"-45,600%", "-46%"}));
}

}  // namespace
}  // namespace lumicel::render
