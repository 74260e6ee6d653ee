#pragma once

// Value operations on ranges: none needs its input normalised.

#include <optional>
#include <string>

#include "model/cell_address.h"

namespace lumicel::model {

std::optional<CellRange> intersectRanges(const CellRange& a, const CellRange& b);
CellRange boundingRange(const CellRange& a, const CellRange& b);
CellRange clampRange(const CellRange& range);
// A1 text, or "{r1,c1,r2,c2}" for a range outside the sheet; never fails.
std::string describeRange(const CellRange& range);
// Coordinates must be 32-bit whole numbers; the sheet limits are not applied.
Checked<CellRange> makeRange(double r1, double c1, double r2, double c2);

}  // namespace lumicel::model
