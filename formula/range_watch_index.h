#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formula/packed_cell_key.h"
#include "model/cell_address.h"

// The rectangles that formulas watch on one band of 32 columns, indexed by
// their row spans so that a lookup visits only the rectangles whose rows
// hold the cell. Entries of retired watches are left in place and skipped
// (the caller says which are live) until the next rebuild drops them.
namespace lumicel::formula {

struct WatchEntry {
    model::CellRange rect;  // normalised
    PackedCellKey formula;
    std::uint64_t sequence; // the watch's sequence when the entry was added
};

class RangeWatchIndex {
public:
    void add(const WatchEntry& entry);
    void noteRetired(std::size_t count) { retired += count; }
    bool empty() const { return entries.empty(); }

    // Calls found(entry) for every entry whose rectangle holds the cell;
    // isLive(entry) filters out retired ones.
    template <typename IsLive, typename Found>
    void forEachContaining(std::int32_t row, std::int32_t col, IsLive isLive, Found found);

private:
    void rebuild(std::vector<WatchEntry> kept);
    template <typename IsLive>
    void rebuildIfWorthIt(IsLive isLive);
    void collectSorted(std::int32_t row, std::vector<std::size_t>& hits) const;

    // entries[0, sortedCount) by first row, the rest in arrival order.
    std::vector<WatchEntry> entries;
    std::size_t sortedCount = 0;
    // Max last row over each node's entries; leaves start at `leaves`.
    std::vector<std::int32_t> maxLastRow;
    std::size_t leaves = 0;
    std::size_t retired = 0;
    std::vector<std::size_t> scratch;
};

template <typename IsLive>
void RangeWatchIndex::rebuildIfWorthIt(IsLive isLive) {
    const std::size_t pending = entries.size() - sortedCount;
    if (pending + retired <= 32 + entries.size() / 8) return;
    std::vector<WatchEntry> kept;
    kept.reserve(entries.size());
    for (const WatchEntry& entry : entries) {
        if (isLive(entry)) kept.push_back(entry);
    }
    rebuild(std::move(kept));
}

template <typename IsLive, typename Found>
void RangeWatchIndex::forEachContaining(std::int32_t row, std::int32_t col, IsLive isLive, Found found) {
    rebuildIfWorthIt(isLive);
    const auto holds = [&](const WatchEntry& e) {
        return e.rect.row1 <= row && row <= e.rect.row2 && e.rect.col1 <= col && col <= e.rect.col2;
    };
    scratch.clear();
    collectSorted(row, scratch);
    for (const std::size_t i : scratch) {
        if (holds(entries[i]) && isLive(entries[i])) found(entries[i]);
    }
    for (std::size_t i = sortedCount; i < entries.size(); ++i) {
        if (holds(entries[i]) && isLive(entries[i])) found(entries[i]);
    }
}

}  // namespace lumicel::formula
