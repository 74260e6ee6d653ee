/*
 * Keeps built ranges by sheet and requested area, searched linearly, and drops them when a cell
 * inside their clipped rectangle changes. store and cellChanged keep positionsHeld equal to the
 * sum of the entries' positions. A pointer from find lasts only until either of them next alters
 * the vector.
 */
#include "formula/range_cache.h"

#include <algorithm>

namespace lumicel::formula {

namespace {

bool sameArea(const RangeArea& a, const RangeArea& b) {
    return a.range == b.range && a.wholeColumns == b.wholeColumns && a.wholeRows == b.wholeRows;
}

std::uint64_t storedPositions(const Value& range) {
    const auto* block = std::get_if<Range>(&range);
    return block ? block->storedCount() : 0;
}

}  // namespace

const Value* RangeCache::find(const model::Sheet* sheet, const RangeArea& area) const {
    for (const Entry& entry : entries) {
        if (entry.sheet == sheet && sameArea(entry.area, area)) return &entry.range;
    }
    return nullptr;
}

void RangeCache::store(const model::Sheet* sheet, const RangeArea& area, const model::CellRange& clipped,
                       Value range) {
    const std::uint64_t positions = storedPositions(range);
    // positionsHeld never exceeds kMaxPositions, so the subtraction cannot wrap, whereas adding a
    // huge count to the total could.
    if (entries.size() >= kMaxEntries || positions > kMaxPositions - positionsHeld) return;
    positionsHeld += positions;
    entries.push_back({sheet, area, clipped, std::move(range), positions});
}

void RangeCache::cellChanged(const model::Sheet* sheet, std::int32_t row, std::int32_t col) {
    std::erase_if(entries, [&](const Entry& entry) {
        const model::CellRange& r = entry.clipped;
        const bool holds = entry.sheet == sheet && row >= r.row1 && row <= r.row2 && col >= r.col1 && col <= r.col2;
        if (holds) positionsHeld -= entry.positions;
        return holds;
    });
}

}  // namespace lumicel::formula
