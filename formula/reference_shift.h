#pragma once

#include <cstdint>

#include "formula/node.h"
#include "model/cell_address.h"

// A formula tree shared by the cells whose formulas differ only by where
// they stand: its relative references move by the cell's offset from the
// cell the tree was parsed for.
namespace lumicel::formula {

struct ReferenceShift {
    std::int32_t rows = 0;
    std::int32_t cols = 0;
};

struct ShiftedCell {
    std::int32_t row;
    std::int32_t col;
};

ShiftedCell shiftedCell(const CellRefInfo& cell, ReferenceShift shift);
// Whole columns keep their rows and whole rows their columns.
model::CellRange shiftedRange(const RangeRefInfo& range, ReferenceShift shift);

}  // namespace lumicel::formula
