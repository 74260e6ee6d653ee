#pragma once

// The ranges of whole-column and whole-row requests and of large
// rectangles, kept while none of their cells changes, so that one
// recalculation builds each of them once and every formula reading it
// shares the same cells.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formula/function_context.h"

namespace lumicel::model {
class Sheet;
}

namespace lumicel::formula {

class RangeCache {
public:
    const Value* find(const model::Sheet* sheet, const RangeArea& area) const;
    void store(const model::Sheet* sheet, const RangeArea& area, const model::CellRange& clipped, Value range);
    // Drops every range that holds the cell.
    void cellChanged(const model::Sheet* sheet, std::int32_t row, std::int32_t col);

private:
    struct Entry {
        const model::Sheet* sheet;
        RangeArea area;
        model::CellRange clipped;
        Value range;
        std::uint64_t positions;
    };

    // A recalculation touches few distinct large ranges; past these limits
    // the cache stops growing rather than slowing every write or holding
    // many large ranges alive at once.
    static constexpr std::size_t kMaxEntries = 64;
    static constexpr std::uint64_t kMaxPositions = std::uint64_t{1} << 22;

    std::vector<Entry> entries;
    std::uint64_t positionsHeld = 0;
};

}  // namespace lumicel::formula
