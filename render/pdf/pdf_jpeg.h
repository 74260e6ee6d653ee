#pragma once

// JPEG images a PDF can embed as they are, recognised by their frame header,
// so that their data is neither decoded nor encoded again.

#include <cstdint>
#include <optional>
#include <vector>

namespace lumicel::render {

struct JpegFrame {
    int width = 0;
    int height = 0;
    int components = 0;  // 1 or 3
};

// The frame of JPEG data a PDF reader can take as it is (one or three
// components, non-zero size), found by walking the markers up to the first
// start-of-frame; no value for anything else.
std::optional<JpegFrame> passThroughJpegFrame(const std::vector<std::uint8_t>& data);

}  // namespace lumicel::render
