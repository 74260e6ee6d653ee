#pragma once

// Text widths and word wrapping as the layouts measure them, each run in the
// face that draws it.

#include "render/juce_graphics_lean.h"

#include <vector>

namespace lumicel::render {

// The text laid out as one line at x 0: the width of all glyphs' bounding box, whitespace included.
float textWidth(const juce::Font& font, const juce::String& text);

// Word wrapping into lines no wider than maxWidth; a word too long for a line is cut by characters.
std::vector<juce::String> wrapText(const juce::String& text, const juce::Font& font, float maxWidth);

}  // namespace lumicel::render
