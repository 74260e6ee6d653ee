#pragma once

// Conditional-format icons: the sets, their colours and their shapes,
// designed in a 16 x 16 square and stretched onto a box.

#include "render/text/cell_text_style.h"
#include "render/drawing_surface.h"

#include "render/juce_graphics_lean.h"

#include <cstdint>
#include <string_view>

namespace lumicel::render {

enum class IconFamily : std::int32_t {
    Arrows5 = 0,
    Arrows3 = 1,
    TrafficLights = 2,
    Symbols = 3,
    Flags = 4,
    Ratings = 5,
    None = 6,
};

std::int32_t iconFamilyCount(IconFamily family);
IconFamily iconFamilyFromName(std::string_view set, int count);
// Transparent for an index outside the set.
juce::Colour iconColour(IconFamily family, int index);
// At the cell's left, at its vertical alignment.
juce::Rectangle<float> iconBox(juce::Rectangle<float> cell, float scale, VAlign vAlign = VAlign::Middle);
// What the cell leaves its value right of its icon.
juce::Rectangle<float> besideIcon(juce::Rectangle<float> cell, float scale);
void drawIcon(DrawingSurface& surface, IconFamily family, int index, juce::Rectangle<float> box);

}  // namespace lumicel::render
