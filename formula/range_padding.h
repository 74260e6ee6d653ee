#pragma once

#include <span>

#include "formula/value.h"

// Whole-column (or whole-row) references are clipped to each sheet's own
// used range; functions that need ranges of one shape compare them as if
// every such range were padded with blanks to the largest extent among them.
namespace lumicel::formula {

enum class PadAxis { Rows, Columns };

// Pads every range among the values, in place, with blank rows (or columns)
// up to the largest row (or column) count among them; other values stay.
void padToLargestExtent(std::span<Value* const> values, PadAxis axis);

}  // namespace lumicel::formula
