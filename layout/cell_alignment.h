#pragma once

// The indent and rotation of a style's "align" member, read alike for the
// grid and the printed page.

#include <cstdint>

#include "core/json.h"

namespace lumicel::layout {

// Indent steps, 0 to 250; anything but a finite number is 0.
std::int32_t readIndent(const core::Json& align);
// Degrees from -90 to 90, or 255 for stacked text; 91 to 180 turn downwards.
std::int32_t readRotation(const core::Json& align);
std::int32_t normaliseRotation(double degrees);

}  // namespace lumicel::layout
