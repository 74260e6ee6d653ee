#pragma once

// Image rows turned into the RGB bytes of PDF image data, four pixels a
// shuffle on x86-64: several times the speed of a byte at a time.

#include <cstddef>
#include <cstdint>

namespace lumicel::render {

// Copies `count` contiguous JUCE ARGB pixels out as R, G, B bytes, unchanged
// (premultiplied, which opaque pixels are not). Returns the AND of their
// native ARGB values: its top byte is 0xFF only when every pixel is opaque.
std::uint32_t copyArgbAsRgb(const std::uint8_t* pixels, std::size_t count, char* rgb);

}  // namespace lumicel::render
