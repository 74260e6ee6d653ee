/*
 * Turns the indent and rotate values of JSON into bounded whole numbers, with 0 for what cannot be
 * used.
 */
#include "layout/cell_alignment.h"

#include <algorithm>
#include <cmath>

namespace lumicel::layout {

std::int32_t readIndent(const core::Json& align) {
    const core::Json& indent = align.get("indent");
    if (!indent.isNumber() || !std::isfinite(indent.asNumber(0))) return 0;
    return static_cast<std::int32_t>(std::clamp(std::round(indent.asNumber(0)), 0.0, 250.0));
}

std::int32_t readRotation(const core::Json& align) {
    const core::Json& rotate = align.get("rotate");
    return rotate.isNumber() ? normaliseRotation(rotate.asNumber(0)) : 0;
}

std::int32_t normaliseRotation(double degrees) {
    // Must precede the cast, which is undefined for NaN and for values outside the integer's
    // range.
    if (!std::isfinite(degrees) || degrees < -1000 || degrees > 1000) return 0;
    const auto r = static_cast<std::int32_t>(std::round(degrees));
    if (r == 255 || (r >= -90 && r <= 90)) return r;
    // 135 becomes 90 - 135 = -45, and 180 becomes -90.
    if (r >= 91 && r <= 180) return 90 - r;
    return 0;
}

}  // namespace lumicel::layout
