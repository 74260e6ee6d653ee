#pragma once

// Painting one cell's decoration: its fill, a conditional outline, a data
// bar and an icon.

#include "render/grid_cell_style.h"

#include "render/juce_graphics_lean.h"

namespace lumicel::render {

void fillRectangle(juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> rect);
// Empty when the bar would be shorter than half a pixel.
juce::Rectangle<float> dataBarRect(const CellDataBar& bar, juce::Rectangle<float> cell);
void drawDataBar(juce::Graphics& g, const CellDataBar& bar, juce::Rectangle<float> cell);
void paintCellDecoration(juce::Graphics& g, const CellDecoration& decoration, juce::Rectangle<float> cell,
                         float scale);

}  // namespace lumicel::render
