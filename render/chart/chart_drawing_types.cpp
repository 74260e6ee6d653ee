/*
 * Picks the colour of a series from a fixed palette by its index.
 */
#include "render/chart/chart_drawing_types.h"

#include <array>

namespace lumicel::render {

juce::Colour seriesColour(std::size_t series) {
    static constexpr std::array<std::uint32_t, 8> chartPalette{0xff4472c4, 0xffed7d31, 0xffa5a5a5, 0xffffc000,
                                                               0xff5b9bd5, 0xff70ad47, 0xff264478, 0xff9e480e};
    // The mask works as a modulo only because the palette length, eight, is a power of two.
    return juce::Colour(chartPalette[series & 7u]);
}

}  // namespace lumicel::render
