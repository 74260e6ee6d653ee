#pragma once

// The drawing procedures of Type3 glyphs: an outline filled in glyph space,
// or the image of a colour glyph.

#include "render/juce_graphics_lean.h"

#include <string>

namespace lumicel::render {

// "x0 y0 x1 y1" of the box rounded outwards to whole glyph units.
void appendRoundedOutwards(std::string& out, juce::Rectangle<float> box);

// The procedure of an outline glyph in glyph space: its advance and box
// rounded outwards ("d1"), then the outline in whole glyph units filled by its winding rule. An
// empty outline gives the advance and an empty box.
std::string outlineGlyphProcedure(double advance, const juce::Path& outline);
void appendOutlineGlyphProcedure(std::string& out, double advance, const juce::Path& outline);

// The procedure of a colour glyph: "d0" (it sets its own colours), then the
// named image scaled onto `imageBox` in glyph space.
std::string colourGlyphProcedure(double advance, juce::Rectangle<float> imageBox, const std::string& imageName);

}  // namespace lumicel::render
