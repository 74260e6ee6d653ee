/*
 * Answers whether a range touches one already kept by asking three indexes built over the same
 * set: a segment tree of row spans, one of column spans, and a merge-sort tree of first cells. The
 * constructor lays out the first-cell tree for the whole candidate list, add switches one
 * candidate on in all three, and clashes only reads them. The span trees rely on the kept ranges
 * being disjoint, so clashes has to be false for a candidate before it is added. allDisjoint uses
 * none of this state.
 */
#include "io/xlsx/write/xlsx_disjoint_ranges.h"

#include <algorithm>
#include <numeric>

namespace lumicel::io::xlsx {
namespace {

// Gives 1 for a count of 0 or 1, so a tree has at least one leaf; 5 gives 8. Halving a node number
// to reach its parent relies on this size.
std::size_t powerOfTwoAtLeast(std::size_t count) {
    std::size_t size = 1;
    while (size < count) size <<= 1;
    return size;
}


}  // namespace

DisjointRanges::SpanIndex::SpanIndex(std::int32_t extent)
    : leaves(static_cast<std::uint32_t>(powerOfTwoAtLeast(static_cast<std::size_t>(extent)))) {}

// Turns the 1-based inclusive span into half-open leaf numbers and stores the interval at the few
// nodes that tile it. With 8 leaves, the span 2 to 5 starts as left 9 and right 13 and ends up at
// nodes 9, 12 and 5.
void DisjointRanges::SpanIndex::add(std::int32_t first, std::int32_t last, std::int32_t low, std::int32_t high) {
    std::uint32_t left = leaves + static_cast<std::uint32_t>(first - 1);
    std::uint32_t right = leaves + static_cast<std::uint32_t>(last);
    for (; left < right; left >>= 1, right >>= 1) {
        // emplace leaves an existing entry with the same low untouched, so a clashing range would
        // be lost here without notice.
        if (left & 1) nodes[left++].emplace(low, high);
        if (right & 1) nodes[--right].emplace(low, high);
    }
}

bool DisjointRanges::SpanIndex::overlaps(std::int32_t at, std::int32_t low, std::int32_t high) const {
    // The leaf of `at` and its ancestors are the only nodes whose span contains it; the root is
    // node 1, and shifting it gives 0, which ends the walk.
    for (std::uint32_t node = leaves + static_cast<std::uint32_t>(at - 1); node >= 1; node >>= 1) {
        const auto found = nodes.find(node);
        if (found == nodes.end()) continue;
        // Disjoint intervals: only the last one starting at or before `high` can reach `low`.
        auto after = found->second.upper_bound(high);
        if (after != found->second.begin() && std::prev(after)->second >= low) return true;
    }
    return false;
}

// Unused positions up to the power of two hold a row and a column one past the sheet's last, so
// they sort behind real entries and no query inside the sheet reaches them.
DisjointRanges::CornerIndex::CornerIndex(const std::vector<model::CellRange>& candidates)
    : leaves(powerOfTwoAtLeast(candidates.size())), firstRows(leaves, model::kMaxRows + 1),
      positionOf(candidates.size()) {
    std::vector<std::uint32_t> order(candidates.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return candidates[a].row1 < candidates[b].row1; });
    std::vector<std::uint16_t> level(leaves, static_cast<std::uint16_t>(model::kMaxColumns + 1));
    for (std::size_t position = 0; position < order.size(); ++position) {
        positionOf[order[position]] = static_cast<std::uint32_t>(position);
        firstRows[position] = candidates[order[position]].row1;
        level[position] = static_cast<std::uint16_t>(candidates[order[position]].col1);
    }
    keys.push_back(level);
    // Each pass merges neighbouring sorted blocks, so keys[k] holds blocks of 2^k positions sorted
    // by first column, while which positions a block covers still follows row order.
    for (std::size_t width = 1; width < leaves; width <<= 1) {
        std::vector<std::uint16_t> merged(leaves);
        for (std::size_t start = 0; start < leaves; start += 2 * width) {
            std::merge(level.begin() + static_cast<std::ptrdiff_t>(start),
                       level.begin() + static_cast<std::ptrdiff_t>(start + width),
                       level.begin() + static_cast<std::ptrdiff_t>(start + width),
                       level.begin() + static_cast<std::ptrdiff_t>(start + 2 * width),
                       merged.begin() + static_cast<std::ptrdiff_t>(start));
        }
        // Copied before the move below, because the next pass reads level.
        level = merged;
        keys.push_back(std::move(merged));
    }
    kept.assign(keys.size(), std::vector<std::int32_t>(leaves, 0));
}

void DisjointRanges::CornerIndex::add(std::size_t index) {
    const std::size_t position = positionOf[index];
    for (std::size_t level = 0; level < keys.size(); ++level) {
        // Clears the low bits to find the block's start: position 5 at level 1 gives 4.
        const std::size_t start = (position >> level) << level;
        const std::size_t width = std::size_t{1} << level;
        const auto block = keys[level].begin() + static_cast<std::ptrdiff_t>(start);
        // Counted at the first entry of its column: only counts over column spans are asked.
        const auto at = std::lower_bound(block, block + static_cast<std::ptrdiff_t>(width), keys[0][position]);
        std::int32_t* tree = kept[level].data() + start;
        // Fenwick update with 1-based slots, stepping by the lowest set bit: from slot 3 in a
        // block of 8 it raises 3, 4 and 8.
        for (std::size_t i = static_cast<std::size_t>(at - block) + 1; i <= width; i += i & (~i + 1)) ++tree[i - 1];
    }
}

bool DisjointRanges::CornerIndex::anyInBlock(std::size_t level, std::size_t block, std::int32_t col1,
                                             std::int32_t col2) const {
    const std::size_t width = std::size_t{1} << level;
    const std::size_t start = block << level;
    const auto begin = keys[level].begin() + static_cast<std::ptrdiff_t>(start);
    const auto end = begin + static_cast<std::ptrdiff_t>(width);
    const std::int32_t* tree = kept[level].data() + start;
    auto keptBefore = [&](std::size_t count) {
        std::int32_t sum = 0;
        for (std::size_t i = count; i > 0; i -= i & (~i + 1)) sum += tree[i - 1];
        return sum;
    };
    const auto from = std::lower_bound(begin, end, static_cast<std::uint16_t>(col1));
    // Searching for col2 + 1 puts the end behind every entry equal to col2, which makes the column
    // span inclusive.
    const auto to = std::lower_bound(from, end, static_cast<std::uint16_t>(col2 + 1));
    return keptBefore(static_cast<std::size_t>(to - begin)) > keptBefore(static_cast<std::size_t>(from - begin));
}

// Rows become a half-open run of positions, which is split into whole blocks. Positions 1 to 5
// give block 1 at level 0, then blocks 1 and 2 at level 1.
bool DisjointRanges::CornerIndex::anyWithin(const model::CellRange& area) const {
    std::size_t left = static_cast<std::size_t>(std::lower_bound(firstRows.begin(), firstRows.end(), area.row1) - firstRows.begin());
    std::size_t right = static_cast<std::size_t>(std::upper_bound(firstRows.begin(), firstRows.end(), area.row2) - firstRows.begin());
    for (std::size_t level = 0; left < right; ++level, left >>= 1, right >>= 1) {
        if ((left & 1) && anyInBlock(level, left++, area.col1, area.col2)) return true;
        if ((right & 1) && anyInBlock(level, --right, area.col1, area.col2)) return true;
    }
    return false;
}

bool DisjointRanges::allDisjoint(const std::vector<model::CellRange>& ranges) {
    std::vector<std::uint32_t> byFirst(ranges.size());
    std::iota(byFirst.begin(), byFirst.end(), 0u);
    std::vector<std::uint32_t> byLast = byFirst;
    std::sort(byFirst.begin(), byFirst.end(), [&](auto a, auto b) { return ranges[a].row1 < ranges[b].row1; });
    std::sort(byLast.begin(), byLast.end(), [&](auto a, auto b) { return ranges[a].row2 < ranges[b].row2; });
    // The ranges covering the current row, by first column: they share the
    // row, so while no clash is found their columns are disjoint.
    std::map<std::int32_t, std::int32_t> active;
    std::size_t ended = 0;
    for (const std::uint32_t index : byFirst) {
        const model::CellRange& range = ranges[index];
        // The strict comparison keeps a range that ends on this very row: rows 1 to 3 and 3 to 5
        // share row 3.
        for (; ended < byLast.size() && ranges[byLast[ended]].row2 < range.row1; ++ended)
            active.erase(ranges[byLast[ended]].col1);
        auto after = active.upper_bound(range.col2);
        if (after != active.begin() && std::prev(after)->second >= range.col1) return false;
        active.emplace(range.col1, range.col2);
    }
    return true;
}

// The list is held by reference and add looks ranges up in it by index, so it must outlive this
// object and stay unchanged.
DisjointRanges::DisjointRanges(const std::vector<model::CellRange>& candidates)
    : candidates(candidates), byRows(model::kMaxRows), byColumns(model::kMaxColumns), corners(candidates) {}

// For B2:D4 against a kept C3:F9 neither span lookup hits, as C3:F9 covers neither row 2 nor
// column B; its first cell C3 lies inside, so the corner lookup finds it.
bool DisjointRanges::clashes(const model::CellRange& range) const {
    // A shared cell means a kept range covers the range's first row, or its
    // first column, or else starts inside it.
    return byRows.overlaps(range.row1, range.col1, range.col2) ||
           byColumns.overlaps(range.col1, range.row1, range.row2) || corners.anyWithin(range);
}

void DisjointRanges::add(std::size_t index) {
    const model::CellRange& range = candidates[index];
    byRows.add(range.row1, range.row2, range.col1, range.col2);
    byColumns.add(range.col1, range.col2, range.row1, range.row2);
    corners.add(index);
}

}  // namespace lumicel::io::xlsx
