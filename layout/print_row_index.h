#pragma once

// What placing the cells of one page needs of a laid-out row list, worked out
// once per model: row positions, the widest column span, and the cells that
// span several rows with a tree over how far down they reach, so that a page
// finds the merged cells reaching in from above without visiting the rows
// above it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/print_cells.h"

namespace lumicel::layout {

class PrintRowIndex {
public:
    struct Anchor {
        std::size_t row;   // index in the list
        std::size_t cell;  // index in the row's cells
    };

    PrintRowIndex() = default;
    explicit PrintRowIndex(const std::vector<PrintRow>& rows);

    std::size_t rowCount() const { return tops.size() - 1; }
    // Sum of the heights of the rows before index i, for i in 0..rows.
    double top(std::size_t i) const { return tops[i]; }
    std::int32_t maxColumnSpan() const { return widestSpan; }
    // Cells of rows before `first` whose rows reach `first` or beyond, in
    // row order and cell order.
    std::vector<Anchor> anchorsReaching(std::size_t first) const;

private:
    void collect(std::size_t node, std::size_t low, std::size_t high, std::size_t count, std::size_t first,
                 std::vector<Anchor>& out) const;

    std::vector<double> tops{0.0};
    std::int32_t widestSpan = 1;
    std::vector<Anchor> tall;           // by row, then cell
    std::vector<std::size_t> lastRows;  // last row index each tall cell covers
    std::vector<std::size_t> reach;     // max of lastRows per tree node
    std::size_t leaves = 0;
};

}  // namespace lumicel::layout
