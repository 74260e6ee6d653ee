#pragma once

#include "render/juce_graphics_lean.h"

#include <string>
#include <string_view>
#include <variant>

namespace lumicel::render {

inline constexpr std::string_view kNoImageToExport = "No hay imagen que exportar.";
inline constexpr std::string_view kPngEncodeFailed = "No se pudo codificar la imagen PNG.";

// An 8-bit RGB PNG, not interlaced, zlib level 3 with the Up filter: quick to
// write and small for grids of flat colour. Alpha, if any, is dropped.
std::variant<juce::MemoryBlock, std::string> encodePng(const juce::Image& image);

}  // namespace lumicel::render
