/*
 * Pads ranges with blanks to a common row or column count: one pass finds the largest extent, a
 * second replaces each shorter range with a taller or wider copy. Sparse ranges stay sparse, and
 * sheet and origin carry over.
 */
#include "formula/range_padding.h"

#include <algorithm>

namespace lumicel::formula {

namespace {

// The written size stays: padding only stores blanks it already read as.
Range keepingWrittenSize(Range padded, const Range& source) {
    padded.writtenRows = std::max(padded.rows, source.writtenRows);
    padded.writtenCols = std::max(padded.cols, source.writtenCols);
    return padded;
}

Range padded(const Range& range, std::uint64_t rows, std::uint64_t cols) {
    if (range.storage && range.storage->isSparse()) {
        std::vector<StoredCell> stored;
        stored.reserve(range.storedCount());
        range.forEachStored([&](std::uint64_t offset, const Value& value) {
            // Offsets run row by row, so a new width moves them: widening 2 columns to 5 takes
            // offset 4, which is row 2, column 0, to 2 * 5 + 0 = 10.
            stored.push_back({offset / range.cols * cols + offset % range.cols, value});
        });
        return keepingWrittenSize(
            makeSparseRangeValue(rows, cols, std::move(stored), range.sheet, range.originRow, range.originCol), range);
    }
    // Cells that the loops do not fill stay default values, which read as blank.
    std::vector<Value> cells(rows * cols);
    for (std::uint64_t r = 0; r < range.rows; ++r) {
        for (std::uint64_t c = 0; c < range.cols; ++c) cells[r * cols + c] = range.at(r, c);
    }
    return keepingWrittenSize(
        makeRangeValue(rows, cols, std::move(cells), range.sheet, range.originRow, range.originCol), range);
}

}  // namespace

void padToLargestExtent(std::span<Value* const> values, PadAxis axis) {
    std::uint64_t largest = 0;
    for (const Value* value : values) {
        if (const auto* range = std::get_if<Range>(value)) {
            largest = std::max(largest, axis == PadAxis::Rows ? range->rows : range->cols);
        }
    }
    for (Value* value : values) {
        const auto* range = std::get_if<Range>(value);
        if (!range) continue;
        // The copy is complete before the assignment overwrites the range it is read from.
        if (axis == PadAxis::Rows && range->rows < largest) *value = padded(*range, largest, range->cols);
        if (axis == PadAxis::Columns && range->cols < largest) *value = padded(*range, range->rows, largest);
    }
}

}  // namespace lumicel::formula
