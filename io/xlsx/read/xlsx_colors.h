#pragma once

// Colour elements of a package as "#RRGGBB" texts: ARGB values, the default
// indexed palette and the theme's scheme, with tints applied through HSL.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "io/package/xml_document.h"

namespace lumicel::io::xlsx {

// Indexed by the OOXML theme colour index (lt1, dk1, lt2, dk2, accents, links).
using ThemeColors = std::array<std::string, 12>;

const ThemeColors& defaultThemeColors();
std::optional<ThemeColors> readTheme(std::string_view text);

std::optional<std::string> readColor(const xml::Node& element, const ThemeColors& theme);
std::string applyTint(std::string_view color, double tint);
std::optional<std::string> indexedColor(std::int32_t index);

std::optional<double> parseLeadingNumber(std::string_view text);
std::int32_t parseIntOrZero(std::string_view text);

}  // namespace lumicel::io::xlsx
