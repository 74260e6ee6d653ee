/*
 * Finds the tall cells that start above a given row and reach down to it, without visiting the
 * rows between. The constructor lists cells of more than one row in row order and builds a tree of
 * maxima over their last rows. anchorsReaching limits the search to cells starting above `first`,
 * and collect descends only where a subtree reaches it.
 */
#include "layout/print_row_index.h"

#include <algorithm>
#include <bit>

namespace lumicel::layout {

PrintRowIndex::PrintRowIndex(const std::vector<PrintRow>& rows) {
    tops.reserve(rows.size() + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        tops.push_back(tops.back() + rows[i].heightPx);
        const std::vector<PrintCell>& cells = rows[i].cells;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            widestSpan = std::max(widestSpan, cells[k].columnSpan);
            if (cells[k].rowSpan > 1) {
                tall.push_back({i, k});
                lastRows.push_back(i + static_cast<std::size_t>(cells[k].rowSpan) - 1);
            }
        }
    }
    if (tall.empty()) return;
    // Five tall cells give 8 leaves, reach[8] to reach[15], the last three staying 0; node 1 is
    // the root and node 0 is unused.
    leaves = std::bit_ceil(tall.size());
    reach.assign(2 * leaves, 0);
    std::copy(lastRows.begin(), lastRows.end(), reach.begin() + static_cast<std::ptrdiff_t>(leaves));
    for (std::size_t node = leaves - 1; node >= 1; --node) reach[node] = std::max(reach[2 * node], reach[2 * node + 1]);
}

std::vector<PrintRowIndex::Anchor> PrintRowIndex::anchorsReaching(std::size_t first) const {
    std::vector<Anchor> out;
    if (tall.empty() || first == 0) return out;
    // Tall cells of the rows before `first` form a prefix of the list.
    const auto end = std::lower_bound(tall.begin(), tall.end(), first,
                                      [](const Anchor& a, std::size_t row) { return a.row < row; });
    const auto count = static_cast<std::size_t>(end - tall.begin());
    if (count > 0) collect(1, 0, leaves, count, first, out);
    return out;
}

// Left to right through the tree, skipping subtrees that end above `first`.
void PrintRowIndex::collect(std::size_t node, std::size_t low, std::size_t high, std::size_t count,
                            std::size_t first, std::vector<Anchor>& out) const {
    // Without the `count` test, cells starting at `first` or below would pass as well, since they
    // also reach it.
    if (low >= count || reach[node] < first) return;
    if (high - low == 1) {
        out.push_back(tall[low]);
        return;
    }
    const std::size_t middle = low + (high - low) / 2;
    collect(2 * node, low, middle, count, first, out);
    collect(2 * node + 1, middle, high, count, first, out);
}

}  // namespace lumicel::layout
