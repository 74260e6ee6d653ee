/*
 * Tests which lines need shaping, which direction a text starts in, and what shapeLine() returns
 * for Hebrew, Arabic, accents and mixed fonts. Glyph order is checked through the characters each
 * glyph stands for, and widths against JUCE's own measurement of the same text. The fixture takes
 * its fonts from the system's families, so the results depend on faces that hold the tested
 * letters and forms.
 */
#include "render/text/text_shaping.h"

#include "render/font/font_cache.h"
#include "render/font/font_fallback.h"

#include <gtest/gtest.h>

#include <set>

namespace lumicel::render {
namespace {

// JUCE's plain char constructor is meant for ASCII, so the literals have to be read as UTF-8
// explicitly.
juce::String text(const char* utf8) { return juce::String::fromUTF8(utf8); }

// Expected text in the same code point form as ShapedGlyph::text, so the two compare directly.
std::u32string u32(const char* utf8) {
    const juce::String line = text(utf8);
    std::u32string chars;
    for (auto p = line.getCharPointer(); !p.isEmpty();) chars.push_back(static_cast<char32_t>(p.getAndAdvance()));
    return chars;
}

// The characters the glyphs stand for, read from left to right.
std::u32string seenText(const ShapedLine& line) {
    // Relies on glyphs being stored in visual order; later glyphs of a cluster add an empty
    // string, so each cluster is read once.
    std::u32string seen;
    for (const ShapedGlyph& glyph : line.glyphs) seen += glyph.text;
    return seen;
}

class TextShaping : public testing::Test {
protected:
    FontCache cache = FontCache::loadSystemFamilies();
    juce::Font sans = cache.getFont("Liberation Sans", false, false, 11);
    juce::Font dejaVu = cache.getFont("DejaVu Sans", false, false, 11);
};

// Accented Latin, Cyrillic, Greek and Japanese lie outside the shaped ranges although they take
// several bytes. The same kind of accent typed as a separate mark, or a lone direction mark inside
// Latin text, is enough to need shaping.
TEST(NeedsShaping, OnlyTextsWhoseGlyphsDependOnContextOrDirection) {
    const struct {
        const char* line;
        bool shaped;
    } cases[] = {
        {"Hola, ¿qué tal?", false},
        {"Привет, Αθήνα", false},
        {"日本語のテキスト", false},
        {"", false},
        {"e\u0301", true},
        {"\u05E9\u05DC\u05D5\u05DD", true},
        {"abc \u0645\u0631\u062D\u0628\u0627", true},
        {"\u0928\u092E\u0938\u094D\u0924\u0947", true},
        {"a\u200Fb", true},
    };
    for (const auto& c : cases) EXPECT_EQ(needsShaping(text(c.line)), c.shaped) << c.line;
}

// Digits and the opening bracket have no strong direction, so the letter after them decides; with
// digits alone or no text at all the answer is false.
TEST(StartsRightToLeft, TheFirstCharacterWithADirectionDecides) {
    const struct {
        const char* text;
        bool rightToLeft;
    } cases[] = {
        {"\u05E9\u05DC\u05D5\u05DD", true},
        {"\u0645\u0631\u062D\u0628\u0627", true},
        {"12 \u05E9\u05DC\u05D5\u05DD", true},
        {"(\u0645)", true},
        {"abc \u05E9\u05DC\u05D5\u05DD", false},
        {"123", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(startsRightToLeft(c.text), c.rightToLeft) << c.text;
}

// The expected strings are in page order, not typed order: a Hebrew word appears with its letters
// reversed, while the Latin around it and the numbers inside it read forwards.
TEST_F(TextShaping, LinesReadFromLeftToRightInReadingOrder) {
    const struct {
        const char* line;
        const char* seen;  // the characters left to right on the page
    } cases[] = {
        {"\u05E9\u05DC\u05D5\u05DD", "\u05DD\u05D5\u05DC\u05E9"},
        {"\u05D0\u05D1 \u05D2\u05D3", "\u05D3\u05D2 \u05D1\u05D0"},
        {"abc \u05E9\u05DC\u05D5\u05DD def", "abc \u05DD\u05D5\u05DC\u05E9 def"},
        // A number inside a right-to-left text keeps its own order.
        {"\u05D0 12 \u05D1", "\u05D1 12 \u05D0"},
        // Three levels: the number inside the Hebrew inside the Latin.
        {"abc \u05D0 12 \u05D1 def", "abc \u05D1 12 \u05D0 def"},
        // A letter and its accent drawn as one glyph stand for the one character they make.
        {"e\u0301t\u00E9", "\u00E9t\u00E9"},
    };
    for (const auto& c : cases) {
        const std::shared_ptr<const ShapedLine> line = shapeLine(dejaVu, text(c.line));
        ASSERT_NE(line, nullptr) << c.line;
        EXPECT_EQ(seenText(*line), u32(c.seen)) << c.line;
        // Starting from 0 also checks that the first glyph does not lie left of the line's start.
        // The hundredth allows for rounding in the pen's sums.
        float x = 0;
        for (const ShapedGlyph& glyph : line->glyphs) {
            EXPECT_GE(glyph.x + 0.01f, x) << c.line;
            x = std::max(x, glyph.x);
        }
    }
}

TEST_F(TextShaping, ArabicLettersTakeTheirJoiningForms) {
    // A null line gives an empty list, so at(0) below throws and the size check fails, rather than
    // a null pointer being read.
    const auto glyphIds = [&](const char* line) {
        std::vector<int> ids;
        const std::shared_ptr<const ShapedLine> shaped = shapeLine(dejaVu, text(line));
        if (shaped)
            for (const ShapedGlyph& glyph : shaped->glyphs) ids.push_back(glyph.glyphId);
        return ids;
    };
    const int isolated = glyphIds("\u0628").at(0);
    // Three behs joined: final, medial and initial forms from left to right, none the isolated one.
    const std::vector<int> joined = glyphIds("\u0628\u0628\u0628");
    ASSERT_EQ(joined.size(), 3u);
    // A set drops duplicates, so a size of three proves that all three letters got different
    // glyphs.
    EXPECT_EQ(std::set<int>(joined.begin(), joined.end()).size(), 3u);
    for (const int id : joined) EXPECT_NE(id, isolated);
    // Lam and alef make one ligature glyph, which stands for both.
    const auto lamAlef = shapeLine(dejaVu, text("\u0644\u0627"));
    ASSERT_NE(lamAlef, nullptr);
    ASSERT_EQ(lamAlef->glyphs.size(), 1u);
    // One glyph for two characters has to carry both, or text extracted from the page would lose
    // the alef.
    EXPECT_EQ(lamAlef->glyphs[0].text, u32("\u0644\u0627"));
}

TEST_F(TextShaping, ACombiningAccentSitsOverItsLetter) {
    for (const char* family : {"Liberation Sans", "Liberation Serif"}) {
        const juce::Font font = cache.getFont(family, false, false, 20);
        const std::shared_ptr<const ShapedLine> decomposed = shapeLine(font, text("e\u0301"));
        ASSERT_NE(decomposed, nullptr) << family;
        // The single character é measured by JUCE is the reference: the letter with a separate
        // accent must come out exactly as wide.
        const float precomposed = font.getStringWidthFloat(text("\u00E9"));
        EXPECT_NEAR(decomposed->width, precomposed, 0.01f) << family;
        // The accent adds no width: the letter's cluster holds it all.
        ASSERT_EQ(decomposed->characterAdvances.size(), 2u);
        EXPECT_NEAR(decomposed->characterAdvances[0], precomposed, 0.01f) << family;
        // Compared exactly, since the entry starts at zero and nothing is added to a character
        // that does not begin a cluster.
        EXPECT_EQ(decomposed->characterAdvances[1], 0.0f) << family;
    }
}

// Checks the step from font units to the font's height: the shaped width must match JUCE's at size
// 11 and double at size 22.
TEST_F(TextShaping, WidthsAreTheFacesOwnAdvancesAtTheFontsSize) {
    const juce::Font big = cache.getFont("DejaVu Sans", false, false, 22);
    const auto smallLine = shapeLine(dejaVu, text("\u05E9\u05DC\u05D5\u05DD"));
    const auto largeLine = shapeLine(big, text("\u05E9\u05DC\u05D5\u05DD"));
    ASSERT_NE(smallLine, nullptr);
    ASSERT_NE(largeLine, nullptr);
    const ShapedLine& small = *smallLine;
    const ShapedLine& large = *largeLine;
    EXPECT_NEAR(small.width, dejaVu.getStringWidthFloat(text("\u05E9\u05DC\u05D5\u05DD")), 0.01f);
    // The tolerance grows with the width, here a thousandth of it, as rounding errors add up over
    // the glyphs.
    EXPECT_NEAR(large.width, 2 * small.width, 0.001f * large.width);
    // Each glyph's advance is booked on exactly one character, so the characters together must
    // give the line's width.
    float sum = 0;
    for (const float advance : small.characterAdvances) sum += advance;
    EXPECT_NEAR(sum, small.width, 0.01f);
}

TEST_F(TextShaping, EachRunIsShapedInTheFaceThatDrawsIt) {
    // Carlito has no Hebrew: the Hebrew word comes from a stand-in face.
    const juce::Font carlito = cache.getFont("Calibri", false, false, 11);
    const juce::String line = text("ab \u05E9\u05DC\u05D5\u05DD");
    const auto shapedLine = shapeLine(carlito, line);
    ASSERT_NE(shapedLine, nullptr);
    const ShapedLine& shaped = *shapedLine;
    // One font per face used, in the order the items are shaped; here the Latin part and the
    // Hebrew word lead to two.
    ASSERT_EQ(shaped.fonts.size(), 2u);
    const std::vector<FontRun> runs = fontRuns(carlito, line);
    ASSERT_EQ(runs.size(), 2u);
    // Each part is measured in its own font: "ab " with its space in the requested one, the Hebrew
    // in the font that fontRuns() chose. Shaping the word in the wrong face would generally change
    // the sum.
    EXPECT_NEAR(shaped.width,
                carlito.getStringWidthFloat(text("ab ")) +
                    runs[1].font.getStringWidthFloat(text("\u05E9\u05DC\u05D5\u05DD")),
                0.05f);
}

}  // namespace
}  // namespace lumicel::render
