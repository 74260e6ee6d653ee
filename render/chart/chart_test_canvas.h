#pragma once

// A white image with a chart drawing context over it, for the painters'
// tests. At a scale above 1 the image has that many device pixels per chart
// pixel, as the print raster has.

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "render/juce_named_colours.h"

#include "render/chart/chart_draw_context.h"
#include "render/font/font_cache.h"

namespace lumicel::render {

inline constexpr juce::uint32 kCanvasWhite = 0xffffffffu;
inline constexpr ChartValue kAbsentValue{0, false};

// One present value per number, as a series read from number cells holds them.
inline std::vector<ChartValue> presentValues(std::initializer_list<double> values) {
    std::vector<ChartValue> out;
    for (double v : values) out.push_back({v, true});
    return out;
}

class ChartCanvas {
public:
    explicit ChartCanvas(int width = 480, int height = 300, float scale = 1)
        : image(juce::Image::ARGB, juce::roundToInt(width * scale), juce::roundToInt(height * scale), true),
          graphics(image),
          scale(scale) {
        graphics.fillAll(juce::Colours::white);
        graphics.addTransform(juce::AffineTransform::scale(scale));
    }

    // The device pixel under the chart point (x, y).
    juce::uint32 pixel(double x, double y) const {
        return image.getPixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale)).getARGB();
    }

    // Whether the pixel under (x, y) is `colour` within `tolerance` per
    // channel: a line's edge pixels are blended with what lies under them.
    bool pixelNear(double x, double y, juce::uint32 colour, int tolerance = 24) const {
        const juce::Colour found(pixel(x, y));
        const juce::Colour wanted(colour);
        return std::abs(found.getRed() - wanted.getRed()) <= tolerance &&
               std::abs(found.getGreen() - wanted.getGreen()) <= tolerance &&
               std::abs(found.getBlue() - wanted.getBlue()) <= tolerance;
    }

    // Device columns holding any pixel that is not white, within the device
    // rows [top, bottom) and left of `right`; {width, -1} when there is none.
    std::pair<int, int> inkColumns(int top, int bottom, int right = std::numeric_limits<int>::max()) const {
        int first = image.getWidth();
        int last = -1;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < std::min(right, image.getWidth()); ++x) {
                if (image.getPixelAt(x, y).getARGB() == kCanvasWhite) continue;
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
        return {first, last};
    }

    // Every colour found in the image, white included.
    std::set<juce::uint32> colours() const {
        std::set<juce::uint32> found;
        for (int y = 0; y < image.getHeight(); ++y) {
            for (int x = 0; x < image.getWidth(); ++x) found.insert(image.getPixelAt(x, y).getARGB());
        }
        return found;
    }

    FontCache fonts = FontCache::loadSystemFamilies();
    ChartPainter painter{fonts};
    juce::Image image;
    juce::Graphics graphics;
    float scale;
    ChartRenderResult result;
    ChartDrawContext context{graphics, painter, result};
};

}  // namespace lumicel::render
