#pragma once

#include <cstddef>
#include <vector>

#include "formula/function_context.h"

namespace lumicel::model {
class Sheet;
}

// The ranges of whole-column and whole-row requests, kept while none of
// their cells changes, so that one recalculation builds each of them once.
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
    };

    // A recalculation touches few distinct whole-column requests; past this
    // many the cache stops growing rather than slowing every write.
    static constexpr std::size_t kMaxEntries = 64;

    std::vector<Entry> entries;
};

}  // namespace lumicel::formula
