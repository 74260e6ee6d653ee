#pragma once

// Painting one cell's decoration: its fill, a conditional outline, a data
// bar and an icon. The grid and the printed page draw them alike.

#include "render/drawing_surface.h"
#include "render/grid/grid_cell_style.h"

#include "render/juce_graphics_lean.h"

namespace lumicel::render {

void fillRectangle(juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> rect);
// Empty when the bar would be shorter than half a pixel.
juce::Rectangle<float> dataBarRect(const CellDataBar& bar, juce::Rectangle<float> cell);
void drawDataBar(DrawingSurface& surface, const CellDataBar& bar, juce::Rectangle<float> cell);
// The surface's state is as before afterwards.
void paintCellIcon(DrawingSurface& surface, const CellIcon& icon, juce::Rectangle<float> cell, float scale);
// The surface's state is as before afterwards.
void paintCellDecoration(DrawingSurface& surface, const CellDecoration& decoration, juce::Rectangle<float> cell,
                         float scale);

}  // namespace lumicel::render
