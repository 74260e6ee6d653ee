/*
 * Walks a JPEG's markers from the start of the data to its first frame header and reads size and
 * component count there, without decoding.
 */
#include "render/pdf/pdf_jpeg.h"

namespace lumicel::render {
namespace {

// These markers carry no length field, so the walk steps over the one byte.
bool isStandaloneMarker(int marker) { return (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01; }

// SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
bool isStartOfFrame(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

std::optional<JpegFrame> passThroughJpegFrame(const std::vector<std::uint8_t>& d) {
    const std::size_t n = d.size();
    if (n < 6 || d[0] != 0xFF || d[1] != 0xD8) return std::nullopt;
    std::size_t p = 2;
    while (true) {
        if (d[p] != 0xFF) return std::nullopt;
        while (p < n && d[p] == 0xFF) ++p;
        if (p >= n) return std::nullopt;
        const int marker = d[p];
        if (isStandaloneMarker(marker)) {
            p += 1;
        } else {
            if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
            if (p + 2 >= n) return std::nullopt;
            if (isStartOfFrame(marker)) break;
            const std::size_t length = static_cast<std::size_t>(d[p + 1]) * 256 + d[p + 2];
            // The length counts its own two bytes but not the marker: a marker at 3 with length 16
            // puts the next 0xFF at 20.
            p += 1 + length;
        }
        // Keeps d[p] within the data at the top of the next pass.
        if (p + 3 >= n) return std::nullopt;
    }
    if (p + 8 >= n) return std::nullopt;
    const int height = d[p + 4] * 256 + d[p + 5];
    const int width = d[p + 6] * 256 + d[p + 7];
    const int components = d[p + 8];
    if (width == 0 || height == 0 || (components != 1 && components != 3)) return std::nullopt;
    return JpegFrame{width, height, components};
}

}  // namespace lumicel::render
