/*
 * Measures single lines and wraps text to a width. wrapText splits the text into paragraphs at
 * line breaks, and wrapParagraph fills lines greedily with words, splitting a word that is wider
 * than a line. ParagraphWidths lays a paragraph out once and answers width queries from the stored
 * offsets, so trying many break positions needs no new layout of the text.
 */
#include "render/text/text_measure.h"

#include "render/font/font_fallback.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace lumicel::render {

namespace {

using CodePoints = std::u32string;

juce::String toJuce(const CodePoints& text, std::size_t begin, std::size_t end) {
    return juce::String(juce::CharPointer_UTF32(reinterpret_cast<const juce::juce_wchar*>(text.data() + begin)),
                        juce::CharPointer_UTF32(reinterpret_cast<const juce::juce_wchar*>(text.data() + end)));
}

std::vector<CodePoints> paragraphsOf(const juce::String& text) {
    // Starting with one paragraph means an empty text gives one empty line, and a final break adds
    // another.
    std::vector<CodePoints> paragraphs(1);
    for (auto p = text.getCharPointer(); !p.isEmpty();) {
        const juce::juce_wchar c = p.getAndAdvance();
        // The pointer has already moved on, so *p is the next character. Skipping "\r" here leaves
        // the "\n" to make a single break.
        if (c == '\r' && *p == '\n') continue;
        if (c == '\r' || c == '\n')
            paragraphs.emplace_back();
        else
            paragraphs.back().push_back(static_cast<char32_t>(c));
    }
    return paragraphs;
}

// Widths of any piece of one paragraph from a single layout: the piece [i, j)
// spans offset[j-1] - offset[i] plus the last character's own advance, since a
// one-line layout of the piece has no kerning after its last character.
class ParagraphWidths {
public:
    ParagraphWidths(const juce::Font& font, const CodePoints& text) : font(font), text(text) {
        juce::Array<float> xOffsets;
        lineGlyphOffsets(font, toJuce(text, 0, text.size()), xOffsets);
        offsets.assign(xOffsets.begin(), xOffsets.end());
        // Guarantees an offset for every index up to text.size(), repeating the last one if the
        // layout returned fewer.
        offsets.resize(text.size() + 1, offsets.empty() ? 0.0f : offsets.back());
        // Entry k is the end of the first k characters without trailing whitespace: "ab " gives 0,
        // 1, 2, 2.
        trimmedEnds.resize(text.size() + 1, 0);
        for (std::size_t k = 0; k < text.size(); ++k)
            trimmedEnds[k + 1] = juce::CharacterFunctions::isWhitespace(static_cast<juce::juce_wchar>(text[k]))
                                     ? trimmedEnds[k]
                                     : k + 1;
    }

    float width(std::size_t begin, std::size_t end) {
        if (end <= begin) return 0;
        // For [2, 5) this is the distance from character 2 to character 4, plus the advance of
        // character 4 measured alone.
        return offsets[end - 1] - offsets[begin] + advanceAlone(text[end - 1]);
    }

    // End of [begin, end) without its trailing whitespace.
    std::size_t trimmedEnd(std::size_t begin, std::size_t end) const { return std::max(begin, trimmedEnds[end]); }

private:
    float advanceAlone(char32_t c) {
        // Each distinct character is laid out once per paragraph and then served from the map.
        const auto [slot, added] = advances.try_emplace(c, 0.0f);
        if (added) {
            juce::Array<float> xOffsets;
            lineGlyphOffsets(font, juce::String::charToString(static_cast<juce::juce_wchar>(c)), xOffsets);
            slot->second = xOffsets.size() > 1 ? xOffsets[1] - xOffsets[0] : 0.0f;
        }
        return slot->second;
    }

    // Font and text are held by reference and must outlive this object.
    const juce::Font& font;
    const CodePoints& text;
    std::vector<float> offsets;
    std::vector<std::size_t> trimmedEnds;
    std::unordered_map<char32_t, float> advances;
};

void wrapParagraph(const CodePoints& text, const juce::Font& font, float maxWidth, std::vector<juce::String>& lines) {
    if (text.empty()) {
        lines.emplace_back();
        return;
    }
    ParagraphWidths widths(font, text);
    const auto emitTrimmed = [&](std::size_t begin, std::size_t end) {
        lines.push_back(toJuce(text, begin, widths.trimmedEnd(begin, end)));
    };

    std::size_t currentBegin = 0;
    std::size_t currentEnd = 0;
    // Starts a new line with a word. If the word is too wide it is cut into full pieces, and the
    // last piece stays open so that the next word can join it. With characters 10 wide and a
    // maximum of 25, "abcde" emits "ab" and "cd" and keeps "e".
    const auto place = [&](std::size_t wordBegin, std::size_t wordEnd) {
        const std::size_t trimmed = widths.trimmedEnd(wordBegin, wordEnd);
        std::size_t piece = wordBegin;
        if (trimmed > wordBegin && widths.width(wordBegin, trimmed) > maxWidth) {
            for (std::size_t k = wordBegin; k < trimmed; ++k) {
                // The test k > piece leaves at least one character on a line, even when maxWidth
                // is 0.
                if (k > piece && widths.width(piece, k + 1) > maxWidth) {
                    lines.push_back(toJuce(text, piece, k));
                    piece = k;
                }
            }
        }
        currentBegin = piece;
        currentEnd = wordEnd;
    };

    std::size_t wordBegin = 0;
    while (wordBegin < text.size()) {
        // A word is its non-space run with the spaces after it; leading spaces stand alone.
        std::size_t wordEnd = wordBegin;
        if (text[wordBegin] != U' ')
            while (wordEnd < text.size() && text[wordEnd] != U' ') ++wordEnd;
        while (wordEnd < text.size() && text[wordEnd] == U' ') ++wordEnd;
        // The current line is empty just before the first word, as place leaves at least one
        // character in it.
        if (currentEnd == currentBegin) {
            place(wordBegin, wordEnd);
        } else if (widths.width(currentBegin, widths.trimmedEnd(currentBegin, wordEnd)) <= maxWidth) {
            currentEnd = wordEnd;
        } else {
            emitTrimmed(currentBegin, currentEnd);
            place(wordBegin, wordEnd);
        }
        wordBegin = wordEnd;
    }
    // The loop emits a line when the next word doesn't fit, so the last one is still open here.
    emitTrimmed(currentBegin, currentEnd);
}

}  // namespace

float textWidth(const juce::Font& font, const juce::String& text) {
    juce::GlyphArrangement arrangement;
    addLineOfText(arrangement, font, text, 0, 0);
    // The arguments take in all glyphs, whitespace included, so trailing spaces add to the width.
    return arrangement.getBoundingBox(0, -1, true).getWidth();
}

std::vector<juce::String> wrapText(const juce::String& text, const juce::Font& font, float maxWidth) {
    // A negative width counts as 0, which puts single characters on their own lines.
    maxWidth = std::max(0.0f, maxWidth);
    std::vector<juce::String> lines;
    for (const auto& paragraph : paragraphsOf(text)) wrapParagraph(paragraph, font, maxWidth, lines);
    return lines;
}

}  // namespace lumicel::render
