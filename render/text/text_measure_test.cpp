/*
 * Checks wrapText() and textWidth() in three ways: against lines written out by hand, against a
 * slower reference, and against the width limit itself. wrapByFreshLayouts() spells out the
 * breaking rules with one textWidth() call per try, and the random test demands the same lines
 * from wrapText(). The fixture loads the system's font families, and the limits in the tables are
 * built from measured widths, so few pixel numbers are fixed here.
 */
#include "render/text/text_measure.h"

#include "render/font/font_cache.h"

#include <gtest/gtest.h>

#include <random>

namespace lumicel::render {
namespace {

using Lines = std::vector<juce::String>;

// The wrapping rules measured the slow way, a fresh one-line layout per try.
Lines wrapByFreshLayouts(const juce::String& text, const juce::Font& font, float maxWidth) {
    // An empty string counts as zero wide without a layout, so a line of nothing but trimmed
    // spaces fits wherever the limit is not negative.
    const auto width = [&](const juce::String& s) { return s.isEmpty() ? 0.0f : textWidth(font, s); };
    Lines lines;
    juce::StringArray paragraphs;
    paragraphs.addTokens(text.replace("\r\n", "\n").replace("\r", "\n"), "\n", "");
    // Splitting an empty text gives no tokens; the added empty paragraph makes it one empty line
    // instead of none.
    if (paragraphs.isEmpty()) paragraphs.add({});
    for (const auto& paragraph : paragraphs) {
        if (paragraph.isEmpty()) {
            lines.emplace_back();
            continue;
        }
        juce::StringArray words;
        for (int i = 0; i < paragraph.length();) {
            int end = i;
            // A word carries the spaces after it, and leading spaces form a word of their own: "
            // lead" splits into "  " and "lead", which keeps the indent on the first line.
            if (paragraph[i] != ' ')
                while (end < paragraph.length() && paragraph[end] != ' ') ++end;
            while (end < paragraph.length() && paragraph[end] == ' ') ++end;
            words.add(paragraph.substring(i, end));
            i = end;
        }
        juce::String current;
        const auto place = [&](const juce::String& word) {
            // Trailing whitespace does not count towards the width. trimEnd() drops tabs too,
            // though only spaces separate words, so "x\t y" fits "x" on a line as wide as the x.
            const juce::String t = word.trimEnd();
            if (t.isEmpty() || width(t) <= maxWidth) {
                current = word;
                return;
            }
            juce::String piece;
            for (int k = 0; k < t.length(); ++k) {
                const juce::String next = piece + juce::String::charToString(t[k]);
                // A piece is pushed only once it holds a character, so a limit of 0 or -5 still
                // puts one character on each line and the loop ends.
                if (piece.isNotEmpty() && width(next) > maxWidth) {
                    lines.push_back(piece);
                    piece = juce::String::charToString(t[k]);
                } else {
                    piece = next;
                }
            }
            // The last piece stays open with the word's spaces put back, so the next word can join
            // it: "aaaaaa b" cut at four gives "aaaa", then "aa b".
            current = piece + word.substring(t.length());
        };
        for (const auto& word : words) {
            if (current.isEmpty()) {
                place(word);
            } else if (width((current + word).trimEnd()) <= maxWidth) {
                current += word;
            } else {
                lines.push_back(current.trimEnd());
                current = {};
                place(word);
            }
        }
        lines.push_back(current.trimEnd());
    }
    return lines;
}

class TextMeasure : public ::testing::Test {
protected:
    FontCache cache = FontCache::loadSystemFamilies();
    juce::Font font = cache.getFont("Liberation Sans", false, false, 11);
};

TEST_F(TextMeasure, WidthIncludesWhitespace) {
    EXPECT_GT(textWidth(font, "a  "), textWidth(font, "a"));
    EXPECT_NEAR(textWidth(font, "MMMMMMMMMM"), 10 * textWidth(font, "M"), 0.01);
}

TEST_F(TextMeasure, WrapsWordsAndCutsLongOnes) {
    // The half pixel leaves room for rounding. Taking 1.5 off in the second case below puts the
    // limit one pixel under the width of "aaa aaa", which forces a break.
    const float two = textWidth(font, "aaa aaa") + 0.5f;
    const float four = textWidth(font, "aaaa") + 0.5f;
    const struct {
        juce::String text;
        float maxWidth;
        Lines lines;
    } cases[] = {
        {"aaa aaa aaa", two, {"aaa aaa", "aaa"}},
        {"aaa aaa aaa", two - 1.5f, {"aaa", "aaa", "aaa"}},
        {"aaa   aaa", textWidth(font, "aaa") + 0.5f, {"aaa", "aaa"}},
        {"   ", 100, {""}},
        {"", 100, {""}},
        {"a\r\n\rb", 100, {"a", "", "b"}},
        {"  lead", 100, {"  lead"}},
        {"aaaaaaaaaa", four, {"aaaa", "aaaa", "aa"}},
        {"aaaaaa b", four, {"aaaa", "aa b"}},
        {"abc", 0, {"a", "b", "c"}},
        {"abc", -5, {"a", "b", "c"}},
        {"tab\there x", 1000, {"tab\there x"}},
        {"x\t y", textWidth(font, "x") + 0.5f, {"x", "y"}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrapText(c.text, font, c.maxWidth), c.lines) << c.text;
}

TEST_F(TextMeasure, OneLayoutPerParagraphBreaksLikeFreshLayouts) {
    const juce::StringArray pieces{"a", "b", "W", "é", "ñ", "fi", "AV", "To", " ", " ", "  ", "\n",
                                   "longwordwithoutbreaks", "ÅÄÖ", ".", "1"};
    // The fixed seed repeats the same sequence of raw random numbers on each run, so a failing
    // round can be run again.
    std::mt19937 random(26);
    const juce::Font fonts[] = {font, cache.getFont("DejaVu Sans", true, true, 9)};
    for (int round = 0; round < 300; ++round) {
        juce::String text;
        const int count = std::uniform_int_distribution<int>(0, 40)(random);
        for (int i = 0; i < count; ++i)
            text += pieces[std::uniform_int_distribution<int>(0, pieces.size() - 1)(random)];
        const float maxWidth = std::uniform_real_distribution<float>(0, 160)(random);
        const juce::Font& f = fonts[round % 2];
        EXPECT_EQ(wrapText(text, f, maxWidth), wrapByFreshLayouts(text, f, maxWidth))
            << text << " at " << maxWidth;
    }
}

TEST_F(TextMeasure, LinesFitUnlessOneCharacterIsWider) {
    juce::String text;
    for (int i = 0; i < 200; ++i) text += (i % 7 == 0) ? "Wavy " : "text ";
    for (const float maxWidth : {1.0f, 20.0f, 64.0f, 300.0f})
        for (const auto& line : wrapText(text, font, maxWidth))
            if (line.length() > 1) {
                // Single characters are exempt, since a cut cannot go below one character and at a
                // limit of 1 pixel a letter is wider than its line.
                EXPECT_LE(textWidth(font, line), maxWidth + 0.01f) << line;
            }
}

}  // namespace
}  // namespace lumicel::render
