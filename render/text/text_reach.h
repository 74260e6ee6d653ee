#pragma once

// How far the texts of a printed sheet spill out of their cells, measured in
// the fonts they print in.

#include "layout/print_cells.h"
#include "layout/print_spill.h"
#include "model/sheet.h"
#include "render/font/font_cache.h"

namespace lumicel::render {

// The fonts and the sheet must outlive the function.
layout::TextReachFunction printTextReach(FontCache& fonts, const model::Sheet& sheet, layout::CellTextFunction text);

}  // namespace lumicel::render
