#pragma once

#include "render/juce_graphics_lean.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumicel::render {

// Whether a line holds a character whose glyphs depend on its neighbours or
// whose place depends on the reading direction: right-to-left letters,
// scripts that join or reorder, combining marks, direction and joining
// controls. The rest is drawn character after character, left to right, in
// the fonts' own glyphs and advances, and never goes through shaping.
bool needsShaping(const juce::String& line);

// Whether the first character of the UTF-8 text with a direction of its own
// reads right to left: a cell aligned by its content then aligns right.
bool startsRightToLeft(std::string_view utf8);

struct ShapedGlyph {
    int font = 0;                    // index into ShapedLine::fonts
    int glyphId = 0;
    std::u32string text;             // the characters it stands for; empty for the later glyphs of a cluster
    float x = 0;                     // from the line's start
    float y = 0;                     // from the baseline, downwards
    float advance = 0;
};

// One line shaped run by run and put in reading order by the bidirectional
// algorithm: glyphs from left to right, in fonts whose glyph numbers are
// glyph ids, each at the em size and horizontal scale of its run's font.
struct ShapedLine {
    std::vector<juce::Font> fonts;
    std::vector<ShapedGlyph> glyphs;
    // What each character of the line adds to its width, in typed order: a
    // cluster's width on its first character.
    std::vector<float> characterAdvances;
    float width = 0;
};

// Null when a face of the line cannot be opened for shaping. Each thread
// keeps the lines it shaped last: a line is measured before it is drawn, and
// the same texts recur down a column.
std::shared_ptr<const ShapedLine> shapeLine(const juce::Font& font, const juce::String& line);

}  // namespace lumicel::render
