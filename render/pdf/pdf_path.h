#pragma once

#include "render/juce_graphics_lean.h"

#include <string>

namespace lumicel::render {

// The path's construction operators ("m", "l", "c", "h"), one per line;
// quadratic segments are raised to cubics. Painting operators are the caller's.
std::string pathOperators(const juce::Path& path);
void appendPathOperators(std::string& out, const juce::Path& path);

}  // namespace lumicel::render
