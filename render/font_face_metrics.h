#pragma once

#include <optional>
#include <string>

namespace lumicel::render {

// (ascender - descender) / unitsPerEm of the installed face of a family and
// style, read with FreeType from the file fontconfig lists for it; none when
// no file JUCE would load (.ttf, .otf, .pfb, .pcf) is found or it cannot be read.
std::optional<double> faceHeightPerEm(const std::string& family, const std::string& style);

}  // namespace lumicel::render
