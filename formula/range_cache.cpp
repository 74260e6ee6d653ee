#include "formula/range_cache.h"

#include <algorithm>

namespace lumicel::formula {

namespace {

bool sameArea(const RangeArea& a, const RangeArea& b) {
    return a.range == b.range && a.wholeColumns == b.wholeColumns && a.wholeRows == b.wholeRows;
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
    if (entries.size() >= kMaxEntries) return;
    entries.push_back({sheet, area, clipped, std::move(range)});
}

void RangeCache::cellChanged(const model::Sheet* sheet, std::int32_t row, std::int32_t col) {
    std::erase_if(entries, [&](const Entry& entry) {
        const model::CellRange& r = entry.clipped;
        return entry.sheet == sheet && row >= r.row1 && row <= r.row2 && col >= r.col1 && col <= r.col2;
    });
}

}  // namespace lumicel::formula
