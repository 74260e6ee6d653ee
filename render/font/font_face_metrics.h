#pragma once

// Installed faces looked up in fontconfig and measured with FreeType: JUCE
// sizes a font by its ascender-to-descender height, so a size given as the em
// needs the face's own ratio of the two.

#include <optional>
#include <string>

namespace lumicel::render {

// The file fontconfig lists for an installed face of a family and style,
// among those JUCE loads (.ttf, .otf, .pfb, .pcf); none when there is none.
std::optional<std::string> installedFaceFile(const std::string& family, const std::string& style);

// (ascender - descender) / unitsPerEm of a face of a font file, read with
// FreeType; none when the file cannot be read.
std::optional<double> fileFaceHeightPerEm(const std::string& path, int faceIndex);

// The same ratio for the installed face of a family and style.
std::optional<double> faceHeightPerEm(const std::string& family, const std::string& style);

}  // namespace lumicel::render
