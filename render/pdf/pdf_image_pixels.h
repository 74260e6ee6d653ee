#pragma once

// An image's pixels as PDF image data: straight (not premultiplied) RGB
// triples and, when some pixel is not opaque, alpha bytes; rows top to bottom.

#include "render/juce_graphics_lean.h"

#include <string>

namespace lumicel::render {

struct PdfImagePixels {
    int width = 0;
    int height = 0;
    std::string colour;
    std::string alpha;
    // Their run-length forms when those are at most half as long, else empty.
    std::string colourRuns;
    std::string alphaRuns;
    bool translucent = false;
};

PdfImagePixels pdfImagePixels(const juce::Image& image);

}  // namespace lumicel::render
