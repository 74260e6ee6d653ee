#pragma once

// Vector paths written as PDF path operators, for page drawing and for glyph
// outlines alike.

#include "render/juce_graphics_lean.h"

#include <string>

namespace lumicel::render {

// How a path's coordinates are written: with up to four decimals, or rounded
// to whole units where a unit is already too small to see (glyph space).
enum class PathPrecision { fourDecimals, wholeUnits };

// The path's construction operators ("m", "l", "c", "h"), one per line;
// quadratic segments are raised to cubics. Painting operators are the caller's.
std::string pathOperators(const juce::Path& path, PathPrecision precision = PathPrecision::fourDecimals);
void appendPathOperators(std::string& out, const juce::Path& path,
                         PathPrecision precision = PathPrecision::fourDecimals);

}  // namespace lumicel::render
