#pragma once

#include "formula/value.h"
#include "formula/value_positions.h"

// Many formulas testing their own equality criterion against one shared
// range read from a sheet (=SUMAR.SI(A:A;A1;B:B) down a column): the value
// positions of the cells are kept from their first use, so each criterion
// finds its matches without testing every cell. Filing a cell costs about
// what testing it does, so a range used once loses little.
namespace lumicel::formula {

// The positions of the range's values, or null when the range is not one
// kept (the caller then scans).
const ValuePositions* rangeValuePositions(const Range& range);

}  // namespace lumicel::formula
