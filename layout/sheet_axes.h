#pragma once

// A sheet's row heights and column widths as two axes, with every size made
// finite and within 0..1,000,000 px, so that no sum built on them overflows.
// The grid viewport and the print layout read sizes through this one loader.

#include "model/axis_metrics.h"
#include "model/sheet.h"

namespace lumicel::layout {

inline constexpr double kMaxSizePx = 1'000'000;

struct SheetAxes {
    model::AxisMetrics columns;  // 16384 entries
    model::AxisMetrics rows;     // 1048576 entries
};

// Defaults that are not finite or not above 0 become 64 and 20; an explicit
// 0 or non-finite size means the default, a negative one takes no room.
// Column keys are letters or up to 6 digits, row keys 1 to 8 digits; other
// keys and out-of-sheet entries are skipped. Hidden entries are marked.
SheetAxes loadSheetAxes(const model::Sheet& sheet);

}  // namespace lumicel::layout
