#pragma once

// How far the lines of a range's edge cells reach out of the range when the
// grid paints them: an image of the range grown by as much on each side
// shows its outer lines as whole as the lines inside it.

#include "layout/grid_viewport.h"
#include "model/cell_range.h"
#include "model/sheet.h"
#include "render/grid/grid_borders.h"

namespace lumicel::render {

EdgeLines edgeLineReach(const model::Sheet& sheet, const layout::GridViewport& viewport, const model::CellRange& range,
                        double zoom);

}  // namespace lumicel::render
