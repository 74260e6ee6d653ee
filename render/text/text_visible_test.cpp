#include "render/text/text_visible.h"

#include "render/text/text_layout.h"
#include "render/text/text_request_test_support.h"
#include "render/juce_named_colours.h"

#include <gtest/gtest.h>

namespace lumicel::render {
namespace {

TEST(TextVisible, LinesSplitAtEveryKindOfBreak) {
    const struct {
        std::string text;
        std::vector<TextSpan> lines;
    } cases[] = {
        {"", {{0, 0}}},
        {"abc", {{0, 3}}},
        {"a\r\nb\rc\nd", {{0, 1}, {3, 4}, {5, 6}, {7, 8}}},
        {"a\n", {{0, 1}, {2, 2}}},
        {"\n\n", {{0, 0}, {1, 1}, {2, 2}}},
        // Byte offsets, whatever the code points.
        {"\xC3\xB1\nb", {{0, 2}, {3, 4}}},
        // Breaks on either side of eight-byte steps, and bytes one bit away from CR and LF.
        {"abcdefg\nhijklmno\r\n", {{0, 7}, {8, 16}, {18, 18}}},
        {"\x8A\x8D\x0B\x0C\x09\x2A\x2D\x1A\x1D\xCA\xCD\x8A\x8D\x0B\x0C\x09\x2A\n", {{0, 17}, {18, 18}}},
        {std::string(40, 'x') + "\r" + std::string(3, 'y'), {{0, 40}, {41, 44}}},
    };
    for (const auto& c : cases) EXPECT_EQ(explicitLineSpans(c.text), c.lines) << ::testing::PrintToString(c.text);
}

TEST(TextVisible, OnlyLinesReachingIntoTheClipAreKept) {
    const struct {
        std::size_t count;
        float top, clipTop, clipBottom;
        TextSpan shown;
    } cases[] = {
        {5, 0, 0, 100, {0, 5}},
        {1000, 0, 0, 45, {0, 3}},        // the third line is partly shown
        {1000, -18000, 0, 20, {900, 901}},  // bottom aligned: the last lines
        {1000, 40, 0, 20, {0, 0}},       // entirely below the clip
        {1000, -5, 0, 20, {0, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(visibleLines(c.count, c.top, 20, c.clipTop, c.clipBottom), c.shown) << c.count << " " << c.top;
}

TEST(TextVisible, ALineKeepsTheEndItsAlignmentShows) {
    const struct {
        const char* what;
        std::string character;
        std::size_t limit;
        HAlign align;
        TextSpan kept;  // in code points of the line
    } cases[] = {
        {"fits", "a", 200, HAlign::Right, {0, 100}},
        {"start", "a", 20, HAlign::Left, {0, 20}},
        {"end", "a", 20, HAlign::Right, {80, 100}},
        {"middle", "a", 20, HAlign::Centre, {40, 60}},
        {"two-byte start", "\xC3\xB1", 20, HAlign::Left, {0, 20}},
        {"two-byte end", "\xC3\xB1", 20, HAlign::Right, {80, 100}},
        {"four-byte middle", "\xF0\x9F\x98\x80", 20, HAlign::Centre, {40, 60}},
        {"broken bytes count one each", "\xFF", 20, HAlign::Centre, {40, 60}},
    };
    for (const auto& c : cases) {
        // A line of 100 code points after a first line of ten bytes.
        std::string text = "012345678\n";
        for (int i = 0; i < 100; ++i) text += c.character;
        const std::size_t width = c.character.size();
        const TextSpan line{10, text.size()};
        const TextSpan expected{10 + c.kept.begin * width, 10 + c.kept.end * width};
        EXPECT_EQ(keepInView(text, line, c.limit, c.align), expected) << c.what;
    }
}

class LongTextLayout : public ::testing::Test {
protected:
    FontCache cache = FontCache::loadSystemFamilies();
    TextRenderer renderer{cache};

    juce::Image draw(const TextRequest& request) const {
        juce::Image image(juce::Image::RGB, 300, 120, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        g.fillAll(juce::Colours::white);
        drawTextLayout(g, renderer.layoutText(request));
        return image;
    }
    static bool samePixels(const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y)) return false;
        return true;
    }
    static int ink(const juce::Image& image) {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x) count += image.getPixelAt(x, y).getBrightness() < 0.5f;
        return count;
    }
};

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// A text far longer than its box shows exactly what a text laid out whole, yet wider than the box, shows.
TEST_F(LongTextLayout, ShowsWhatTheBoxShowsAndLaysOutNoMore) {
    const std::string start = "Inicio del texto " + repeated("abcdefghij ", 8);
    const std::string end = repeated("klmnopqrst ", 8) + " fin del texto";
    const std::string middle = repeated("x", 200000);
    const struct {
        const char* what;
        HAlign align;
        // A line placed from its end has its glyphs at other fractions of a pixel once cut.
        bool pixelExact;
        std::string shortText;
        std::string longText;
    } cases[] = {
        {"left: its start", HAlign::Left, true, start, start + middle},
        {"right: its end", HAlign::Right, false, end, middle + end},
        {"a later line on its own", HAlign::Left, true, "uno\n" + start, "uno\n" + start + middle},
    };
    for (const auto& c : cases) {
        TextRequest shortRequest = testing::plainTextRequest(c.shortText, {80, 40, 64, 40});
        shortRequest.style.hAlign = c.align;
        shortRequest.overflowLeft = 80;
        shortRequest.overflowRight = 100;
        TextRequest longRequest = shortRequest;
        longRequest.text = c.longText;
        const TextLayout layout = renderer.layoutText(longRequest);
        std::size_t laidOut = 0;
        for (const TextLine& line : layout.lines) laidOut += static_cast<std::size_t>(line.text.length());
        EXPECT_LT(laidOut, 1000u) << c.what;
        const juce::Image expected = draw(shortRequest);
        EXPECT_GT(ink(expected), 50) << c.what;
        if (c.pixelExact) {
            EXPECT_TRUE(samePixels(draw(longRequest), expected)) << c.what;
            continue;
        }
        const TextLayout whole = renderer.layoutText(shortRequest);
        ASSERT_EQ(layout.lines.size(), whole.lines.size()) << c.what;
        const TextLine& cut = layout.lines.back();
        EXPECT_TRUE(cut.text.endsWith(whole.lines.back().text.getLastCharacters(40))) << c.what;
        EXPECT_NEAR(cut.x + cut.width, whole.lines.back().x + whole.lines.back().width, 0.5) << c.what;
    }
}

TEST_F(LongTextLayout, WrappedAndStackedTextsKeepToTheLinesTheirBoxHolds) {
    TextRequest wrapped = testing::plainTextRequest(repeated("palabra ", 100000), {0, 0, 60, 50});
    wrapped.style.wrap = true;
    const TextLayout lines = renderer.layoutText(wrapped);
    ASSERT_FALSE(lines.lines.empty());
    EXPECT_LE(lines.lines.size(), 4u);
    // Cut to what shows, the text starts at the top of its box.
    EXPECT_EQ(lines.lines[0].text, "palabra");
    EXPECT_FLOAT_EQ(lines.lines[0].y, 0);

    // A short wrapped text keeps its alignment.
    TextRequest fits = wrapped;
    fits.text = "palabra palabra";
    const TextLayout two = renderer.layoutText(fits);
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_FLOAT_EQ(two.lines[1].y + two.lines[1].height, 50);

    TextRequest stacked = testing::plainTextRequest(repeated("ab", 80000), {0, 0, 20, 60});
    stacked.style.rotation = 255;
    const TextLayout column = renderer.layoutText(stacked);
    EXPECT_LE(column.lines.size(), 5u);
    ASSERT_FALSE(column.lines.empty());
    // Bottom aligned: the last characters are the ones shown, placed as in the whole column.
    EXPECT_EQ(column.lines.back().text, "b");
    EXPECT_NEAR(column.lines.back().y + column.lines.back().height, 60, 0.5);
    // Characters step by the em, a line being 1.25 em.
    const float em = column.lines.back().height / 1.25f;
    EXPECT_NEAR(column.bounds.getHeight(), 159999 * em + column.lines.back().height, 1);

    // Line breaks are left out and a character is one whatever its bytes.
    stacked.text = repeated("a\xC3\xB1\r\n", 50000);
    const TextLayout accented = renderer.layoutText(stacked);
    ASSERT_GE(accented.lines.size(), 2u);
    EXPECT_LE(accented.lines.size(), 5u);
    EXPECT_EQ(accented.lines.back().text, juce::String::fromUTF8("\xC3\xB1"));
    EXPECT_EQ(accented.lines[accented.lines.size() - 2].text, "a");
    EXPECT_NEAR(accented.bounds.getHeight(), 99999 * em + accented.lines.back().height, 1);
}

}  // namespace
}  // namespace lumicel::render
