/*
 * Moves the relative coordinates of a reference and leaves the absolute ones as written: with a
 * shift of 3 rows, a relative row 5 becomes 8 and an absolute row 5 stays 5.
 */
#include "formula/reference_shift.h"

namespace lumicel::formula {

ShiftedCell shiftedCell(const CellRefInfo& cell, ReferenceShift shift) {
    return {cell.row + (cell.rowAbsolute ? 0 : shift.rows), cell.column + (cell.columnAbsolute ? 0 : shift.cols)};
}

model::CellRange shiftedRange(const RangeRefInfo& range, ReferenceShift shift) {
    // Zeroing the shift holds both ends in place on the spanned axis, even when their absolute
    // flags are unset.
    const std::int32_t rows = range.wholeColumns ? 0 : shift.rows;
    const std::int32_t cols = range.wholeRows ? 0 : shift.cols;
    return {range.firstRow + (range.firstRowAbsolute ? 0 : rows),
            range.firstColumn + (range.firstColumnAbsolute ? 0 : cols),
            range.lastRow + (range.lastRowAbsolute ? 0 : rows),
            range.lastColumn + (range.lastColumnAbsolute ? 0 : cols)};
}

}  // namespace lumicel::formula
