#pragma once

// Whole-pixel edges of fractional rectangles, saturated to the int range.

#include "render/juce_graphics_lean.h"

namespace lumicel::render {

int saturatedInt(double value);
// floor of the near edges, ceil of the far ones.
juce::Rectangle<int> enclosingIntRect(float x, float y, float w, float h);
juce::Rectangle<int> enclosingIntRect(juce::Rectangle<float> rect);

}  // namespace lumicel::render
