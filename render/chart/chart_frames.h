#pragma once

// Where a sheet's charts lie on it: their frames in sheet pixels and the
// cells those frames cover, so that printing can include them.

#include <optional>
#include <vector>

#include "render/juce_graphics_lean.h"

#include "core/json.h"
#include "model/cell_address.h"
#include "model/sheet.h"
#include "model/workbook.h"

namespace lumicel::render {

// The workbook's chart objects whose "sheetId" text is the sheet's id, in order.
std::vector<const core::Json*> sheetCharts(const model::Workbook& workbook, const model::Sheet& sheet);
// The "pos" corner with the frame size.
juce::Rectangle<double> chartSheetFrame(const core::Json& chart);
// Per chart of the sheet, the cells its frame overlaps with some area,
// through the sheet's visible sizes; a frame wholly off the sheet gives none.
std::vector<model::CellRange> chartCellAreas(const model::Workbook& workbook, const model::Sheet& sheet);

}  // namespace lumicel::render
