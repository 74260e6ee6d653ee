#pragma once

// A painted cell or merged area kept from the background passes for the text pass.

#include "render/grid/grid_painter.h"

namespace lumicel::render {

struct GridPainter::CellItem {
    int row = 0;
    int column = 0;
    const model::Cell* cell = nullptr;
    const core::Json* style = nullptr;
    std::optional<edit::CfResult> cf;
    juce::Rectangle<float> rect;
    // Merged areas never spill into their neighbours.
    bool merged = false;
    // Painted with the text, which may need the icon's room.
    std::optional<CellIcon> icon;
};

}  // namespace lumicel::render
