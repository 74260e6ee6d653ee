#include "model/table.h"

#include "model/cell.h"
#include "model/sheet.h"

#include <algorithm>
#include <cstdint>

namespace lumicel::model {

namespace {

bool isFilled(const Sheet& sheet, std::int32_t row, std::int32_t col) {
    return !isBlankCell(sheet.findCell(row, col));
}

// Columns and rows beyond the sheet hold no cells, so scans stop at its edge.
bool rowHasFilled(const Sheet& sheet, std::int32_t row, std::int32_t left, std::int32_t right) {
    if (row < 1 || row > kMaxRows) return false;
    const std::int32_t last = std::min(right, kMaxColumns);
    for (std::int32_t col = std::max(left, 1); col <= last; ++col) {
        if (isFilled(sheet, row, col)) return true;
    }
    return false;
}

bool columnHasFilled(const Sheet& sheet, std::int32_t col, std::int32_t top, std::int32_t bottom) {
    if (col < 1 || col > kMaxColumns) return false;
    const std::int32_t last = std::min(bottom, kMaxRows);
    for (std::int32_t row = std::max(top, 1); row <= last; ++row) {
        if (isFilled(sheet, row, col)) return true;
    }
    return false;
}

// Neighbours of an edge, without overflow for positions far outside the sheet.
std::int32_t before(std::int32_t value) { return value > INT32_MIN ? value - 1 : value; }
std::int32_t after(std::int32_t value) { return value < INT32_MAX ? value + 1 : value; }

}  // namespace

// The region is the smallest rectangle around the cell with no filled cell
// touching it from outside. Each edge moves as far as it must before the
// others are looked at again; the rectangle reached is the same as when
// every edge moves one step per pass, but a tall block is found in one pass.
CellRange currentRegion(const Sheet& sheet, std::int32_t row, std::int32_t col) {
    std::int32_t top = row;
    std::int32_t bottom = row;
    std::int32_t left = col;
    std::int32_t right = col;
    bool changed = true;
    while (changed) {
        changed = false;
        while (top > 1 && rowHasFilled(sheet, top - 1, before(left), after(right))) {
            --top;
            changed = true;
        }
        while (bottom < kMaxRows && rowHasFilled(sheet, bottom + 1, before(left), after(right))) {
            ++bottom;
            changed = true;
        }
        while (left > 1 && columnHasFilled(sheet, left - 1, before(top), after(bottom))) {
            --left;
            changed = true;
        }
        while (right < kMaxColumns && columnHasFilled(sheet, right + 1, before(top), after(bottom))) {
            ++right;
            changed = true;
        }
    }
    return {top, left, bottom, right};
}

bool isTextRow(const Sheet& sheet, const CellRange& range) {
    if (range.row1 == range.row2) return false;
    const CellRange normal = range.normalized();
    for (std::int32_t col = normal.col1; col <= normal.col2; ++col) {
        const Cell* cell = sheet.findCell(normal.row1, col);
        if (cell == nullptr || isBlankCell(cell) || cell->kind != CellKind::String) return false;
    }
    return true;
}

}  // namespace lumicel::model
