#pragma once

// Answers "the first range, in stored order, that contains this cell" over a
// list of possibly overlapping or reversed ranges, without walking the list.
// Ranges are normalised as they are indexed; rows outside the sheet are not
// indexed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "model/cell_address.h"

namespace lumicel::model {

class MergedRangeIndex {
public:
    MergedRangeIndex() = default;
    explicit MergedRangeIndex(std::vector<CellRange> ranges);

    // As given, in stored order.
    const std::vector<CellRange>& ranges() const noexcept { return stored; }
    bool empty() const noexcept { return stored.empty(); }
    std::size_t size() const noexcept { return stored.size(); }

    // Normalised.
    std::optional<CellRange> firstContaining(std::int32_t row, std::int32_t col) const;

private:
    struct Entry {
        std::int32_t col1;
        std::int32_t col2;
        std::uint32_t order;
    };
    // Ranges stored at one node of a segment tree over the rows, sorted by
    // first column, with the running maximum of their last columns.
    struct Bucket {
        std::vector<Entry> entries;
        std::vector<std::int32_t> maxCol2;
    };

    std::vector<CellRange> stored;
    std::unordered_map<std::uint64_t, Bucket> buckets;
    std::uint32_t levelsUsed = 0;
};

}  // namespace lumicel::model
