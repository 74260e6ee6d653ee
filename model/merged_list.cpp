#include "model/merged_list.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace lumicel::model {

namespace {

// Rows 1..2^20 are the leaves of the tree; a node of level L covers 2^L rows.
constexpr int kLevels = 21;
static_assert(kMaxRows == 1 << (kLevels - 1));

std::uint64_t nodeId(int level, std::uint32_t position) {
    return (std::uint64_t{static_cast<std::uint32_t>(level)} << 32) | position;
}

}  // namespace

MergedList& MergedList::operator=(const MergedList& other) {
    if (this != &other) {
        texts = other.texts;
        touch();
    }
    return *this;
}

MergedList& MergedList::operator=(MergedList&& other) noexcept {
    if (this != &other) {
        texts = std::move(other.texts);
        touch();
        other.touch();
    }
    return *this;
}

const MergedList::Index& MergedList::index() const {
    if (!indexStale) return built;
    Index fresh;
    for (const std::string& text : texts) {
        if (auto range = parseRange(text)) fresh.ranges.push_back(*range);
    }
    for (std::uint32_t order = 0; order < fresh.ranges.size(); ++order) {
        const CellRange& r = fresh.ranges[order];
        // Split rows row1..row2 into aligned blocks, each one node of the tree.
        auto low = static_cast<std::uint32_t>(r.row1 - 1);
        auto end = static_cast<std::uint32_t>(r.row2);
        while (low < end) {
            int level = low == 0 ? kLevels - 1 : std::min(kLevels - 1, std::countr_zero(low));
            while ((std::uint32_t{1} << level) > end - low) --level;
            fresh.buckets[nodeId(level, low >> level)].entries.push_back({r.col1, r.col2, order});
            fresh.levelsUsed |= std::uint32_t{1} << level;
            low += std::uint32_t{1} << level;
        }
    }
    for (auto& [id, bucket] : fresh.buckets) {
        std::sort(bucket.entries.begin(), bucket.entries.end(),
                  [](const Entry& a, const Entry& b) { return a.col1 < b.col1; });
        bucket.maxCol2.reserve(bucket.entries.size());
        std::int32_t running = std::numeric_limits<std::int32_t>::min();
        for (const Entry& e : bucket.entries) bucket.maxCol2.push_back(running = std::max(running, e.col2));
    }
    built = std::move(fresh);
    indexStale = false;
    return built;
}

std::vector<CellRange> MergedList::ranges() const { return index().ranges; }

std::optional<CellRange> MergedList::firstContaining(std::int32_t row, std::int32_t col) const {
    if (texts.empty() || row < 1 || row > kMaxRows) return std::nullopt;
    const Index& idx = index();
    auto offset = static_cast<std::uint32_t>(row - 1);
    std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
    for (std::uint32_t levels = idx.levelsUsed; levels != 0; levels &= levels - 1) {
        int level = std::countr_zero(levels);
        auto found = idx.buckets.find(nodeId(level, offset >> level));
        if (found == idx.buckets.end()) continue;
        const Bucket& bucket = found->second;
        // Entries from the last one starting at or before the column back to
        // where no earlier entry reaches the column.
        auto upper = std::upper_bound(bucket.entries.begin(), bucket.entries.end(), col,
                                      [](std::int32_t c, const Entry& e) { return c < e.col1; });
        for (auto i = static_cast<std::size_t>(upper - bucket.entries.begin()); i-- > 0;) {
            if (bucket.maxCol2[i] < col) break;
            if (bucket.entries[i].col2 >= col) best = std::min(best, bucket.entries[i].order);
        }
    }
    if (best == std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return idx.ranges[best];
}

}  // namespace lumicel::model
