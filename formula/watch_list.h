#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/cell_address.h"

// The rectangles that formulas watch on one band of 32 columns, kept in the
// order their watches were created. A search tree over them holds, per span
// of entries, the box of their rectangles, so that "the first entry from
// here on that holds this cell" skips spans that cannot hold it.
namespace lumicel::formula {

// The band of 32 columns a column falls in; columns outside the grid go to the edge bands.
inline std::size_t bandOfColumn(std::int32_t col) {
    if (col <= 0) return 0;
    if (col > model::kMaxColumns) return 511;
    return static_cast<std::size_t>((col - 1) >> 5);
}

struct WatchEntry {
    model::CellRange rect;    // normalised; empty once retired
    std::uint32_t formula;    // the watching formula's graph node
    std::uint64_t sequence;   // the watch's sequence
};

// Leaves stand for buckets of a few entries, read from the entries
// themselves, which must outlive the search unchanged.
class WatchSearch {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    explicit WatchSearch(const std::vector<WatchEntry>& entries);
    // The first position at or after `from` whose rectangle holds the cell, or kNone.
    std::size_t find(std::size_t from, std::int32_t row, std::int32_t col) const;
    // The entry at the position no longer holds any cell.
    void remove(std::size_t position);

private:
    // Four entries a leaf keep the tree at a quarter of a box per entry.
    static constexpr std::size_t kBucket = 4;
    struct Box {
        std::int32_t row1, row2, col1, col2;
        friend bool operator==(const Box&, const Box&) = default;
    };
    static Box emptyBox();
    static Box join(const Box& a, const Box& b);
    Box bucketBox(std::size_t bucket) const;
    bool holds(std::size_t position, std::int32_t row, std::int32_t col) const;
    // The first position from `from` to the end of its bucket that holds the cell, or kNone.
    std::size_t findInBucket(std::size_t from, std::int32_t row, std::int32_t col) const;

    const std::vector<WatchEntry>* entries;
    std::vector<bool> removed;
    std::vector<Box> tree;  // node 1 is the root; leaves start at `leaves`
    std::size_t leaves = 1;
};

class WatchList {
public:
    // The built search reads the entries in place, so a list stays where it is.
    WatchList() = default;
    WatchList(const WatchList&) = delete;
    WatchList& operator=(const WatchList&) = delete;

    void add(const WatchEntry& entry);
    // Every entry of the watch with this sequence stops holding cells.
    void retire(std::uint64_t sequence);
    bool empty() const { return entries_.size() == retired; }
    const std::vector<WatchEntry>& entries() const { return entries_; }
    // Positions of the entries of the watch with this sequence.
    std::pair<std::size_t, std::size_t> positionsOf(std::uint64_t sequence) const;
    // A search over the current entries, built again after any change.
    const WatchSearch& search() const;

private:
    std::vector<WatchEntry> entries_;
    std::size_t retired = 0;
    mutable std::optional<WatchSearch> built;
};

}  // namespace lumicel::formula
