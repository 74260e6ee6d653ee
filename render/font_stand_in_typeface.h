#pragma once

// The typeface of a face that stands in for characters a font lacks, light
// enough for a face of thousands of glyphs.

#include "render/juce_graphics_lean.h"

#include <string>

namespace lumicel::render {

// A typeface read with FreeType straight from one face of a font file, any
// face of a collection included, as JUCE sizes its own: the height spans
// ascender to descender. Glyph numbers are the characters, as in JUCE's
// typefaces. Unlike those it finds a glyph's advance with one hash look-up
// and keeps no outline, so that a face standing in for thousands of
// characters (a CJK face) costs what the text holds. No kerning.
// Null when the face cannot be read.
juce::Typeface::Ptr openStandInTypeface(const std::string& path, int faceIndex);

}  // namespace lumicel::render
