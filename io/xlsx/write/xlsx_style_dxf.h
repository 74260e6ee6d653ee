#pragma once

// Differential formats of conditional-format rules in the styles part.

#include <cstddef>

#include "core/json.h"
#include "io/xlsx/write/xlsx_style_registry.h"

namespace lumicel::io::xlsx {

// The dxfs index of the rule style's font, fill and border; equal formats
// share one entry.
std::size_t dxfXml(StyleRegistry& registry, const core::Json& style);

}  // namespace lumicel::io::xlsx
