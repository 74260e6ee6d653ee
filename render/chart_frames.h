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
// The cells that the frames of the sheet's charts overlap with some area,
// through the sheet's visible sizes; none when no chart lies on the sheet.
std::optional<model::CellRange> chartCellExtent(const model::Workbook& workbook, const model::Sheet& sheet);

}  // namespace lumicel::render
