#pragma once

// Glyphs drawn into images, for colour glyphs that an outline cannot carry:
// a glyph found to show colour goes into the PDF as a bitmap.

#include "render/pdf/pdf_glyph.h"

#include "render/juce_graphics_lean.h"

namespace lumicel::render {

// The glyph drawn in opaque black into an ARGB image covering `area` (pixels
// about the glyph origin, y down) at `pixelsPerHeight` pixels per text size;
// each side is 1 to 1024 pixels.
juce::Image renderGlyphImage(const PdfGlyph& glyph, double height, juce::Rectangle<float> area, float pixelsPerHeight);

// The glyph's colour bitmap at 128 pixels per text size when it shows colour,
// else a null image. Characters below U+2000 other than (c) and (R) are never tested.
juce::Image colourGlyphImage(const PdfGlyph& glyph, double height, juce::Rectangle<float> area);

// True once a pixel is visible (alpha 64 or more) and not grey.
bool hasColouredPixel(const juce::Image& image);

}  // namespace lumicel::render
