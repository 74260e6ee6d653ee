/*
 * Checks layout positions, value fitting, wrapping, rotation, clipping and drawing against real
 * font measurements. A shared fixture loads the system fonts and builds requests, and expected
 * positions are worked out from textWidth, the 2-unit margin and the line height. The tests thus
 * depend on the named font families resolving the same way for the renderer and for the fixture's
 * own font.
 */
#include "render/text/text_layout.h"

#include "render/text/text_measure.h"
#include "render/text/text_request_test_support.h"
#include "render/juce_named_colours.h"

#include <gtest/gtest.h>

namespace lumicel::render {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    // The cache has to be declared before the renderer, which keeps a pointer to it, and before
    // the font taken from it.
    FontCache cache = FontCache::loadSystemFamilies();
    TextRenderer renderer{cache};
    juce::Font font = cache.getFont("Liberation Sans", false, false, 11);
    // Size 11 corresponds to 14.67 pixels, and a line is 1.25 times that, about 18.34.
    const float lineHeight = 14.67f * 1.25f;

    // The default box runs from 10 to 210 across and 20 to 60 down, so text between the margins
    // lies from 12 to 208.
    TextRequest request(std::string text, juce::Rectangle<float> box = {10, 20, 200, 40}) const {
        return testing::plainTextRequest(std::move(text), box);
    }

    static juce::StringArray texts(const TextLayout& layout) {
        juce::StringArray lines;
        for (const auto& line : layout.lines) lines.add(line.text);
        return lines;
    }
};

TEST_F(TextLayoutTest, NothingToLayOut) {
    // Covers an empty text, a zero width and a negative height. The clip must still equal the box
    // in all three cases.
    for (const auto& r : {request(""), request("abc", {5, 5, 0, 20}), request("abc", {5, 5, 20, -1})}) {
        const TextLayout layout = renderer.layoutText(r);
        EXPECT_TRUE(layout.lines.empty());
        EXPECT_EQ(layout.bounds, juce::Rectangle<float>());
        EXPECT_EQ(layout.clip, r.box);
    }
}

TEST_F(TextLayoutTest, SplitsAtEveryKindOfLineBreak) {
    // A break at the end opens one more, empty line.
    EXPECT_EQ(texts(renderer.layoutText(request("a\n"))), juce::StringArray("a", ""));
    // Three lines need about 55 units in a box 40 high. Aligned to the bottom they start near 5,
    // and the first ends near 23.3, past the box top at 20, so it is still laid out.
    EXPECT_EQ(texts(renderer.layoutText(request("a\r\nb\rc"))), juce::StringArray("a", "b", "c"));
    const TextLayout layout = renderer.layoutText(request("a\r\nb\rc", {0, 0, 100, 100}));
    EXPECT_FLOAT_EQ(layout.lines[2].y - layout.lines[0].y, 2 * lineHeight);
    // The last line ends at the box bottom, without a vertical margin.
    EXPECT_FLOAT_EQ(layout.lines[2].y + lineHeight, 100);
    // The stray byte decodes to U+FFFD. The literal is split because b is a hex digit and would
    // otherwise join the escape.
    EXPECT_EQ(texts(renderer.layoutText(request("a\xff" "b"))), juce::StringArray(juce::String::fromUTF8("a\xef\xbf\xbd" "b")));
}

TEST_F(TextLayoutTest, NumbersTooWideBecomeHashes) {
    const float w = textWidth(font, "12345");
    // The 4 units are the two margins, so the space equals the text width exactly; a value turns
    // to hashes when it is wider, not when it is equal.
    auto fits = request("12345", {0, 0, w + 4, 20});
    fits.isValue = true;
    const TextLayout exact = renderer.layoutText(fits);
    EXPECT_FALSE(exact.hashes);
    EXPECT_EQ(exact.lines[0].text, "12345");

    auto tooWide = fits;
    tooWide.box.setWidth(w + 3);
    const TextLayout hashed = renderer.layoutText(tooWide);
    EXPECT_TRUE(hashed.hashes);
    // One unit less leaves w - 1 for the text, and as many whole "#" as fit go in.
    const int expected = static_cast<int>(std::floor((w - 1) / textWidth(font, "#")));
    EXPECT_EQ(hashed.lines[0].text, juce::String::repeatedString("#", expected));
    EXPECT_EQ(hashed.clip, tooWide.box);

    // Wrapping doesn't apply to values, so the result stays hashes instead of two lines.
    tooWide.style.wrap = true;
    EXPECT_TRUE(renderer.layoutText(tooWide).hashes);
}

// Each cell is just wide enough for `shown` (with its 2 px margin each side).
TEST_F(TextLayoutTest, GeneralNumbersShortenBeforeTheyTurnToHashes) {
    const struct {
        const char* text;
        std::optional<double> general;
        const char* shown;
        bool hashes;
    } cases[] = {
        {"98765,4321", 98765.4321, "98765,43", false},
        {"98765,4321", 98765.4321, "98765", false},
        {"-98765,4321", -98765.4321, "-98765,4", false},
        {"1,23457E+11", 123456789012.0, "1,23E+11", false},
        {"0,00012345", 0.00012345, "0,0001", false},
        // A format of its own keeps its digits or none.
        {"98765,4321", std::nullopt, "98765,43", true},
        // Not even one digit and its exponent fit.
        {"98765,4321", 98765.4321, "1E+0", true},
    };
    for (const auto& c : cases) {
        // The box fits the expected string exactly, so a result with one more digit would be too
        // wide. For "98765" the decimals have to go, but the number still shows without an
        // exponent.
        auto r = request(c.text, {0, 0, textWidth(font, c.shown) + 4, 20});
        r.isValue = true;
        r.generalNumber = c.general;
        r.style.hAlign = HAlign::Right;
        const TextLayout layout = renderer.layoutText(r);
        ASSERT_EQ(layout.lines.size(), 1u) << c.shown;
        EXPECT_EQ(layout.hashes, c.hashes) << c.shown;
        if (c.hashes) {
            EXPECT_TRUE(layout.lines[0].text.containsOnly("#")) << layout.lines[0].text;
        } else {
            EXPECT_EQ(layout.lines[0].text, c.shown);
        }
        // Right alignment is worked out after the text was replaced, so shortened numbers and
        // hashes both end at the right margin.
        EXPECT_FLOAT_EQ(layout.lines[0].x + layout.lines[0].width, r.box.getRight() - 2) << c.shown;
    }
}

TEST_F(TextLayoutTest, AlignsWithPaddingAndIndent) {
    auto r = request("abc");
    r.style.indent = 2;
    const float w = textWidth(font, "abc");
    // Box edge, margin, then two indent levels of 9 each.
    EXPECT_FLOAT_EQ(renderer.layoutText(r).lines[0].x, 10 + 2 + 18);
    r.style.hAlign = HAlign::Right;
    EXPECT_FLOAT_EQ(renderer.layoutText(r).lines[0].x, 210 - 2 - 18 - w);
    r.style.hAlign = HAlign::Centre;
    // The indent is still 2 here, yet the centre lies midway between the margins alone.
    EXPECT_FLOAT_EQ(renderer.layoutText(r).lines[0].x, (12 + 208 - w) * 0.5f);
    r.scale = 2;
    r.style.hAlign = HAlign::Left;
    const TextLayout scaled = renderer.layoutText(r);
    // Scale 2 doubles margin and indent to 4 and 36, and the font size of 11 gives 29.33 pixels.
    EXPECT_FLOAT_EQ(scaled.lines[0].x, 10 + 4 + 36);
    EXPECT_FLOAT_EQ(scaled.lines[0].height, 29.33f * 1.25f);

    r.scale = 1;
    r.style.vAlign = VAlign::Top;
    EXPECT_FLOAT_EQ(renderer.layoutText(r).lines[0].y, 20);
    r.style.vAlign = VAlign::Middle;
    const TextLayout middle = renderer.layoutText(r);
    // Half of the height left over by the line goes above it, about 10.8 of 21.7 units.
    EXPECT_FLOAT_EQ(middle.lines[0].y, 20 + (40 - lineHeight) * 0.5f);
    EXPECT_FLOAT_EQ(middle.lines[0].baseline,
                    middle.lines[0].y + font.getAscent() + (lineHeight - font.getHeight()) * 0.5f);
}

TEST_F(TextLayoutTest, WrappedLinesAreMeasuredWithoutTrailingSpaces) {
    // The space fits "abc def" exactly. If the space after "def" counted, that word would move to
    // the next line.
    auto r = request("abc def ghi", {0, 0, textWidth(font, "abc def") + 4, 100});
    r.style.wrap = true;
    // A wrapped text must ignore the overflow, which the clip check below confirms.
    r.overflowRight = 50;
    const TextLayout layout = renderer.layoutText(r);
    EXPECT_EQ(texts(layout), juce::StringArray("abc def", "ghi"));
    EXPECT_FLOAT_EQ(layout.lines[1].width, textWidth(font, "ghi"));
    EXPECT_EQ(layout.clip, r.box);
    EXPECT_FLOAT_EQ(layout.bounds.getHeight(), 2 * lineHeight);
}

// A word as wide as its cell less the margins stays whole; a pixel less and it breaks.
TEST_F(TextLayoutTest, AWrappedWordThatFitsBetweenTheMarginsIsNotBroken) {
    // The words cover digits, plain letters and an accented letter stored as two UTF-8 bytes,
    // which must be measured as one character.
    for (const char* word : {"1003991", "trabajados", "Días"}) {
        const float w = textWidth(font, juce::String::fromUTF8(word));
        auto r = request(word, {0, 0, w + 4, 100});
        r.style.wrap = true;
        EXPECT_EQ(texts(renderer.layoutText(r)), juce::StringArray(juce::String::fromUTF8(word))) << word;
        // One unit too narrow pushes just the end of the word onto a second line.
        r.box.setWidth(w + 3);
        EXPECT_EQ(renderer.layoutText(r).lines.size(), 2u) << word;
    }
}

TEST_F(TextLayoutTest, RotatedAndStackedText) {
    // The line break turns into a space, since rotated text is laid out as one line.
    auto r = request("Hello\nWorld", {0, 0, 100, 200});
    r.style.rotation = 90;
    r.style.hAlign = HAlign::Centre;
    r.style.vAlign = VAlign::Middle;
    const TextLayout rotated = renderer.layoutText(r);
    const float w = textWidth(font, "Hello World");
    ASSERT_EQ(rotated.lines.size(), 1u);
    EXPECT_EQ(rotated.lines[0].text, "Hello World");
    // A quarter turn swaps width and height. The comparison has a tolerance because the computed
    // cosine of 90 degrees isn't exactly zero.
    EXPECT_NEAR(rotated.bounds.getWidth(), lineHeight, 0.001);
    EXPECT_NEAR(rotated.bounds.getHeight(), w, 0.001);
    // The margins are equal on both sides, so the centre matches that of the 100 by 200 box.
    EXPECT_FLOAT_EQ(rotated.centreX, 50);
    EXPECT_FLOAT_EQ(rotated.centreY, 100);
    EXPECT_EQ(rotated.rotation, 90);

    // The line break adds no character and no gap, so "m" is the third in the column.
    r.text = "iW\r\nm";
    r.style.rotation = 255;
    r.style.vAlign = VAlign::Top;
    const TextLayout stacked = renderer.layoutText(r);
    EXPECT_TRUE(stacked.vertical);
    ASSERT_EQ(texts(stacked), juce::StringArray("i", "W", "m"));
    const float widest = std::max(textWidth(font, "W"), textWidth(font, "m"));
    EXPECT_FLOAT_EQ(stacked.bounds.getWidth(), widest);
    // Characters step by the em, the last one a whole line high.
    const float em = lineHeight / 1.25f;
    EXPECT_FLOAT_EQ(stacked.bounds.getHeight(), 2 * em + lineHeight);
    const auto& i = stacked.lines[0];
    EXPECT_FLOAT_EQ(i.x + i.width * 0.5f, stacked.bounds.getCentreX());
    // The box starts at 0 and the text at its top, so the third character lies exactly two ems
    // down.
    EXPECT_FLOAT_EQ(stacked.lines[2].y, 2 * em);
    EXPECT_FLOAT_EQ(stacked.lines[2].height, lineHeight);

    // With no characters left, height and width are 0, and centring gives (2 + 98) / 2 = 50.
    r.text = "\n\r\n";
    const TextLayout breaksOnly = renderer.layoutText(r);
    EXPECT_TRUE(breaksOnly.lines.empty());
    EXPECT_FLOAT_EQ(breaksOnly.bounds.getX(), 50);
}

TEST_F(TextLayoutTest, OverflowWidensTheClipOnTheFreeSides) {
    const struct {
        HAlign h;
        // Left-aligned text gains the 30 on the right, right-aligned text the 20 on the left, and
        // centred text both.
        float left, width;
    } cases[] = {{HAlign::Left, 10, 200 + 30}, {HAlign::Centre, 10 - 20, 200 + 50}, {HAlign::Right, 10 - 20, 220}};
    for (const auto& c : cases) {
        auto r = request("spill");
        r.style.hAlign = c.h;
        r.overflowLeft = 20;
        r.overflowRight = 30;
        const TextLayout layout = renderer.layoutText(r);
        EXPECT_FLOAT_EQ(layout.clip.getX(), c.left);
        EXPECT_FLOAT_EQ(layout.clip.getWidth(), c.width);
        EXPECT_EQ(layout.clip.getY(), 20);
    }
}

TEST_F(TextLayoutTest, DrawsInkOnlyInsideTheClip) {
    // A software image keeps its pixels in memory, where they can be read back after drawing.
    juce::Image image(juce::Image::RGB, 120, 30, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::white);
        // Twenty wide letters run far beyond the box of 50, so ink past x = 50 would show that the
        // clip failed. The underline is as long as the text and must be cut as well.
        auto r = request("WWWWWWWWWWWWWWWWWWWW", {0, 0, 50, 30});
        r.style.underline = true;
        drawTextLayout(g, renderer.layoutText(r));
        // An empty text has to leave its own box, from 60 to 110, unpainted.
        drawTextLayout(g, renderer.layoutText(request("", {60, 0, 50, 30})));
    }
    // Dark pixels are counted once the block above has ended the graphics context. The threshold
    // of 0.5 skips the light edges of antialiased glyphs.
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
            if (image.getPixelAt(x, y).getBrightness() < 0.5f) ++(x < 50 ? inside : outside);
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST_F(TextLayoutTest, RequestsTakeTheStyleAndTheFormatColour) {
    TextStyle style;
    style.fontFamily = "DejaVu Sans";
    style.fontSize = 9;
    style.italic = true;
    style.colour = juce::Colour(0xff112233);
    style.hAlign = HAlign::Centre;
    // The text's own alignment is right while the style says centre, so the check below shows that
    // the style's is used.
    CellText text{"5", std::nullopt, HAlign::Right, true, false, false, 5.0};
    // The text is passed by value and copied, so it can be used again for the later requests.
    const TextRequest plain = makeTextRequest(text, style, juce::Colour(0xff201f1e), {1, 2, 3, 4}, 2);
    EXPECT_EQ(plain.colour.getARGB(), 0xff112233u);
    EXPECT_EQ(plain.style.hAlign, HAlign::Centre);
    EXPECT_TRUE(plain.isValue);
    EXPECT_EQ(plain.generalNumber, 5.0);
    EXPECT_EQ(plain.overflowLeft, 0);
    // Size 9 at scale 2 must give the same font height as size 18.
    EXPECT_EQ(renderer.requestFont(plain).getHeight(), cache.getFont("DejaVu Sans", false, true, 18).getHeight());
    // From here the colour sources are tried in order: a format colour beats the style's, and with
    // both reset the default remains.
    text.formatColour = juce::Colour(0xffff0000);
    EXPECT_EQ(makeTextRequest(text, style, juce::Colour(0xff201f1e), {}, 1).colour.getARGB(), 0xffff0000u);
    style.colour.reset();
    text.formatColour.reset();
    EXPECT_EQ(makeTextRequest(text, style, juce::Colour(0xff201f1e), {}, 1).colour.getARGB(), 0xff201f1eu);
}

}  // namespace
}  // namespace lumicel::render
