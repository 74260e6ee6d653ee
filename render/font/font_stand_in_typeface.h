#pragma once

// The typeface of a face that stands in for characters a font lacks, light
// enough for a face of thousands of glyphs.

#include "render/juce_graphics_lean.h"

#include <optional>
#include <string>

namespace lumicel::render {

// A style a face lacks, imitated on its outlines: emboldened, or slanted by
// a shear. Advances stay the face's own.
struct SyntheticStyle {
    bool bold = false;
    bool italic = false;
    bool operator==(const SyntheticStyle&) const = default;
};

// A typeface read with FreeType straight from one face of a font file, any
// face of a collection included, as JUCE sizes its own: the height spans
// ascender to descender. Glyph numbers are the characters, as in JUCE's
// typefaces. Unlike those it finds a glyph's advance with one hash look-up
// and keeps no outline, so that a face standing in for thousands of
// characters (a CJK face) costs what the text holds. No kerning. A wanted
// bold or italic the face does not have of its own is imitated.
// Null when the face cannot be read.
juce::Typeface::Ptr openStandInTypeface(const std::string& path, int faceIndex, SyntheticStyle wanted = {});

// The same face whose glyph numbers are the face's own glyph ids, as text
// shaping gives them: it draws glyphs no character maps to (joining forms,
// ligatures). Null when the face cannot be read.
juce::Typeface::Ptr openGlyphIdTypeface(const std::string& path, int faceIndex, SyntheticStyle wanted = {});

// Where a typeface opened by the two functions above comes from.
struct FaceSource {
    std::string path;
    int faceIndex = 0;
    SyntheticStyle wanted;
};
std::optional<FaceSource> faceSourceOf(const juce::Typeface& typeface);

}  // namespace lumicel::render
