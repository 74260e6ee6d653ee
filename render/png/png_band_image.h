#pragma once

// An RGB image the size of a whole picture that keeps the pixels of one band
// of its rows. Painting through it works out every position as painting the
// whole image would (transforms, rotated text and all), so the band's pixels
// are those of the whole image, provided nothing is drawn outside the rows
// held: clip to heldBounds() first.

#include "render/juce_graphics_lean.h"

namespace lumicel::render {

class PngBandImage {
public:
    // JUCE fills the one row of a rectangle that a clip leaves with other
    // rounding than a taller run: the rows held reach this far past the band,
    // so that a clip edge never lies next to a row of the band.
    static constexpr int kHeldPastBand = 2;

    PngBandImage(int width, int height, int bandRows);

    const juce::Image& image() const { return image_; }
    juce::Image& image() { return image_; }
    // The band's rows and the rows held for it, in whole-image pixels.
    juce::Rectangle<int> bandBounds() const;
    juce::Rectangle<int> heldBounds() const;
    // The band holds the rows from `top` from now; their pixels are left as they were.
    void moveTo(int top);

private:
    class Pixels;
    Pixels* pixels;
    juce::Image image_;
    int bandRows;
    int top = 0;
};

}  // namespace lumicel::render
