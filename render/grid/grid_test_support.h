#pragma once

// Pixels of painted images picked and counted, for the tests of grid painting
// and image export.

#include "render/juce_named_colours.h"

#include <cstdint>
#include <vector>

namespace lumicel::render::testing {

inline juce::Image whiteImage(int width, int height) {
    juce::Image image(juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    image.clear(image.getBounds(), juce::Colours::white);
    return image;
}

inline juce::uint32 pixel(const juce::Image& image, int x, int y) { return image.getPixelAt(x, y).getARGB(); }

// The rows of column x whose pixel has the colour.
inline std::vector<int> rowsOf(const juce::Image& image, int x, juce::uint32 colour) {
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        if (pixel(image, x, y) == colour) rows.push_back(y);
    return rows;
}

inline std::vector<int> columnsOf(const juce::Image& image, int y, juce::uint32 colour) {
    std::vector<int> columns;
    for (int x = 0; x < image.getWidth(); ++x)
        if (pixel(image, x, y) == colour) columns.push_back(x);
    return columns;
}

// Pixels clearly darker than the gridlines, inside the rectangle.
inline int inkIn(const juce::Image& image, juce::Rectangle<int> area) {
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y).getBrightness() < 0.6f) ++count;
    return count;
}

}  // namespace lumicel::render::testing
