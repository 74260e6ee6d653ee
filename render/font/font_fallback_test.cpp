/*
 * Checks how a line is cut into runs by face, and that measuring and drawing then agree on those
 * runs. The fixture gives each test one small font from the system's families. The first test
 * looks at the cuts themselves, the second at the size and style of the replacing face. The last
 * lays the same line out by offsets, by a run-by-run walk and as glyphs, and compares the three.
 */
#include "render/font/font_fallback.h"

#include "render/font/font_cache.h"

#include <gtest/gtest.h>

namespace lumicel::render {
namespace {

juce::String text(const char* utf8) { return juce::String::fromUTF8(utf8); }

// The character goes in as the glyph number, which suits typefaces that look the number up as a
// character. The path must be checked too: a glyph without contours, such as a space, can succeed
// and leave it empty.
bool hasOutline(const juce::Font& font, juce::juce_wchar c) {
    juce::Path path;
    return font.getTypefacePtr()->getOutlineForGlyph(static_cast<int>(c), path) && !path.isEmpty();
}

class FontFallback : public testing::Test {
protected:
    FontCache cache = FontCache::loadSystemFamilies();
    juce::Font carlito = cache.getFont("Calibri", false, false, 11);
};

TEST_F(FontFallback, CutsALineWhereItsFaceLacksACharacter) {
    // Runs are half-open and count characters, not bytes: the check mark takes three bytes in
    // UTF-8 but is the run {0, 1}, and " hecho" after it is {1, 7}.
    const struct {
        const char* line;
        std::vector<std::pair<int, int>> runs;
        std::vector<bool> ownFace;
    } cases[] = {
        {"Hola, ¿qué tal?", {{0, 15}}, {true}},
        {"\u2713 hecho", {{0, 1}, {1, 7}}, {false, true}},
        {"a\u2717b", {{0, 1}, {1, 2}, {2, 3}}, {true, false, true}},
        {"\u05E9\u05DC\u05D5\u05DD", {{0, 4}}, {false}},
        {"x\u65E5\u672C\u8A9E", {{0, 1}, {1, 4}}, {true, false}},
        // No installed face has it: the font's own missing-glyph box.
        {"\U0010FFFD\U0010FFFD", {{0, 2}}, {true}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        const std::vector<FontRun> runs = fontRuns(carlito, text(c.line));
        // Fatal, because the loop below indexes the expected runs by the actual count.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.line;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(std::make_pair(runs[i].begin, runs[i].end), c.runs[i]) << c.line << " run " << i;
            EXPECT_EQ(runs[i].font == carlito, c.ownFace[i]) << c.line << " run " << i;
            const juce::juce_wchar first = text(c.line)[runs[i].begin];
            if (!c.ownFace[i]) {
                EXPECT_TRUE(hasOutline(runs[i].font, first)) << c.line << " run " << i;
            }
        }
    }
}

TEST_F(FontFallback, AStandInKeepsTheEmSizeAndTheStyle) {
    const juce::Font large = cache.getFont("Calibri", true, false, 22);
    const FontRun small = fontRuns(carlito, text("\u2713")).front();
    const FontRun big = fontRuns(large, text("\u2713")).front();
    // Size 22 is twice 11, so the width should double. The margin leaves room for a bold face's
    // own widths: with a small mark 10 wide, anything from 17 to 23 passes.
    EXPECT_NEAR(big.font.getStringWidthFloat(text("\u2713")), 2 * small.font.getStringWidthFloat(text("\u2713")),
                0.3f * small.font.getStringWidthFloat(text("\u2713")));
    EXPECT_NE(big.font.getTypefacePtr()->getStyle(), small.font.getTypefacePtr()->getStyle());
}

// A mixed line, and lines drawn wholly in a stand-in face: each laid out in
// the faces that draw it. Offsets go in typed order; a right-to-left line's
// glyphs stand from its end on the left to its start on the right.
TEST_F(FontFallback, OffsetsAndGlyphsFollowTheRuns) {
    const struct {
        const char* utf8;
        bool rightToLeft;
    } cases[] = {
        {"ab \u65E5\u672C c", false},
        {"\u05E9\u05DC\u05D5\u05DD", true},
        {"\u65E5\u672C\u8A9E", false},
    };
    for (const auto& c : cases) {
        const char* const utf8 = c.utf8;
        const bool rightToLeft = c.rightToLeft;
        const juce::String line = text(utf8);
        juce::Array<float> offsets;
        lineGlyphOffsets(carlito, line, offsets);
        ASSERT_EQ(offsets.size(), line.length() + 1) << utf8;
        for (int i = 1; i < offsets.size(); ++i) EXPECT_GT(offsets[i], offsets[i - 1]) << utf8 << " " << i;
        float width = 0;
        forEachFontRun(carlito, line, 0, [&](const juce::String& run, const juce::Font& font, float x) {
            EXPECT_FLOAT_EQ(x, width) << utf8;
            width += font.getStringWidthFloat(run);
        });
        EXPECT_NEAR(offsets.getLast(), width, 0.01f) << utf8;

        juce::GlyphArrangement glyphs;
        addLineOfText(glyphs, carlito, line, 10, 20);
        const int count = line.length();
        ASSERT_EQ(glyphs.getNumGlyphs(), count) << utf8;
        for (int i = 0; i < count; ++i) {
            // Glyphs count from the left, offsets from the first typed character. With four Hebrew
            // letters, glyph 0 is typed character 3, and its left edge is offsets[4] - offsets[4]
            // = 0.
            const int typed = rightToLeft ? count - 1 - i : i;
            const float left = rightToLeft ? offsets.getLast() - offsets[typed + 1] : offsets[i];
            EXPECT_NEAR(glyphs.getGlyph(i).getLeft(), 10 + left, 0.01f) << utf8 << " " << i;
            EXPECT_EQ(glyphs.getGlyph(i).getCharacter(), line[typed]) << utf8;
        }
        juce::Path stoodIn;
        // Glyph 3 of the seven-character mixed line is its first ideograph; the shorter lines are
        // replaced throughout, so glyph 0 serves.
        glyphs.getGlyph(line.length() > 4 ? 3 : 0).createPath(stoodIn);
        EXPECT_FALSE(stoodIn.isEmpty()) << utf8;
    }
}

}  // namespace
}  // namespace lumicel::render
