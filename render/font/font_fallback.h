#pragma once

// Lines with characters their font's face lacks: the line is cut into runs
// by face, and each run is measured and drawn in a face that has them.

#include "render/juce_graphics_lean.h"

#include <vector>

namespace lumicel::render {

// A piece of a line drawn in one face: characters [begin, end) of the line.
struct FontRun {
    int begin = 0;
    int end = 0;
    juce::Font font;
};

// The line cut into runs by face: a character the font's face lacks is drawn
// in the first installed face that has it, in the order fontconfig sorts the
// faces for the font's family, at the same em size. A character no face has
// stays with the font, which draws its missing-glyph box; so does every
// character of a font fontconfig does not list. Neighbours in one face share
// a run, so a line its face covers is one run of the font itself.
std::vector<FontRun> fontRuns(const juce::Font& font, const juce::String& line);

// Each character's offset from the line's start, then the line's end, as
// Font::getGlyphPositions gives them, with each run laid out in its own face.
void lineGlyphOffsets(const juce::Font& font, const juce::String& line, juce::Array<float>& offsets);

// GlyphArrangement::addLineOfText, each run in its own face.
void addLineOfText(juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& line, float x,
                   float baseline);

// Calls draw(run text, run font, x) for each run of the line, x moving on by each run's width.
template <typename Draw>
void forEachFontRun(const juce::Font& font, const juce::String& line, float x, const Draw& draw) {
    const std::vector<FontRun> runs = fontRuns(font, line);
    if (runs.size() == 1) {
        draw(line, runs.front().font, x);
        return;
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const juce::String text = line.substring(runs[i].begin, runs[i].end);
        draw(text, runs[i].font, x);
        if (i + 1 < runs.size()) x += runs[i].font.getStringWidthFloat(text);
    }
}

}  // namespace lumicel::render
