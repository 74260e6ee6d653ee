/*
 * Turns fractional rectangles into the whole-pixel ones that cover them, holding values beyond the
 * int range at its ends.
 */
#include "render/pixel_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumicel::render {

int saturatedInt(double value) {
    // std::clamp would pass NaN through, and casting that to int is undefined.
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

juce::Rectangle<int> enclosingIntRect(float x, float y, float w, float h) {
    const int x0 = saturatedInt(std::floor(static_cast<double>(x)));
    const int y0 = saturatedInt(std::floor(static_cast<double>(y)));
    // The sum is made in double: x 0.5 and width 1 give edges 0 and 2.
    const int x1 = saturatedInt(std::ceil(static_cast<double>(x) + w));
    const int y1 = saturatedInt(std::ceil(static_cast<double>(y) + h));
    // Subtracting as int could overflow when the edges lie at opposite ends of the range.
    return {x0, y0, saturatedInt(static_cast<double>(x1) - x0), saturatedInt(static_cast<double>(y1) - y0)};
}

juce::Rectangle<int> enclosingIntRect(juce::Rectangle<float> rect) {
    return enclosingIntRect(rect.getX(), rect.getY(), rect.getWidth(), rect.getHeight());
}

}  // namespace lumicel::render
