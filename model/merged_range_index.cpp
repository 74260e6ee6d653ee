/*
 * Files ranges in a sparse segment tree over the sheet's rows, so that a lookup touches few of
 * them. The constructor cuts each range's rows into aligned power-of-two blocks, adds its columns
 * to the bucket of each block, then sorts the buckets and builds their running maxima.
 * firstContaining visits, for each level in use, the one bucket covering the row and keeps the
 * lowest stored order. Lookups rely on that final sorting pass and change nothing.
 */
#include "model/merged_range_index.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace lumicel::model {

namespace {

// Rows 1..2^20 are the leaves of the tree; a node of level L covers 2^L rows.
constexpr int kLevels = 21;
static_assert(kMaxRows == 1 << (kLevels - 1));

// The level fills the high 32 bits, so position 0 of one level cannot collide with position 0 of
// another.
std::uint64_t nodeId(int level, std::uint32_t position) {
    return (std::uint64_t{static_cast<std::uint32_t>(level)} << 32) | position;
}

}  // namespace

MergedRangeIndex::MergedRangeIndex(std::vector<CellRange> ranges) : stored(std::move(ranges)) {
    for (std::uint32_t order = 0; order < stored.size(); ++order) {
        const CellRange r = stored[order].normalized();
        if (r.row2 < 1 || r.row1 > kMaxRows) continue;
        // Split the rows into aligned blocks, each one node of the tree.
        auto low = static_cast<std::uint32_t>(std::max(r.row1, 1) - 1);
        auto end = static_cast<std::uint32_t>(std::min(r.row2, kMaxRows));
        while (low < end) {
            // The alignment of low caps the block size and the rows left shrink it. Rows 3..7 give
            // low 2 and end 7, hence the blocks 3-4, 5-6 and 7.
            int level = low == 0 ? kLevels - 1 : std::min(kLevels - 1, std::countr_zero(low));
            while ((std::uint32_t{1} << level) > end - low) --level;
            buckets[nodeId(level, low >> level)].entries.push_back({r.col1, r.col2, order});
            levelsUsed |= std::uint32_t{1} << level;
            low += std::uint32_t{1} << level;
        }
    }
    for (auto& [id, bucket] : buckets) {
        std::sort(bucket.entries.begin(), bucket.entries.end(),
                  [](const Entry& a, const Entry& b) { return a.col1 < b.col1; });
        bucket.maxCol2.reserve(bucket.entries.size());
        std::int32_t running = std::numeric_limits<std::int32_t>::min();
        for (const Entry& e : bucket.entries) bucket.maxCol2.push_back(running = std::max(running, e.col2));
    }
}

std::optional<CellRange> MergedRangeIndex::firstContaining(std::int32_t row, std::int32_t col) const {
    if (buckets.empty() || row < 1 || row > kMaxRows) return std::nullopt;
    auto offset = static_cast<std::uint32_t>(row - 1);
    std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
    for (std::uint32_t levels = levelsUsed; levels != 0; levels &= levels - 1) {
        int level = std::countr_zero(levels);
        auto found = buckets.find(nodeId(level, offset >> level));
        if (found == buckets.end()) continue;
        const Bucket& bucket = found->second;
        // Entries from the last one starting at or before the column back to
        // where no earlier entry reaches the column.
        auto upper = std::upper_bound(bucket.entries.begin(), bucket.entries.end(), col,
                                      [](std::int32_t c, const Entry& e) { return c < e.col1; });
        for (auto i = static_cast<std::size_t>(upper - bucket.entries.begin()); i-- > 0;) {
            if (bucket.maxCol2[i] < col) break;
            // Entries are sorted by column, not by order, so a hit does not end the walk: an
            // earlier entry may have a lower order.
            if (bucket.entries[i].col2 >= col) best = std::min(best, bucket.entries[i].order);
        }
    }
    if (best == std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return stored[best].normalized();
}

}  // namespace lumicel::model
