#include "formula/functions/range_value_index.h"

#include <array>
#include <limits>
#include <memory>

namespace lumicel::formula {

namespace {

// Ranges this small are scanned: indexing them would not pay.
constexpr std::uint64_t kIndexedPositions = 256;

struct IndexedCells {
    std::weak_ptr<const RangeStorage> owner;
    std::unique_ptr<ValuePositions> positions;  // null until the cells are met a second time
    std::uint64_t lastUse = 0;

    bool holds(const std::shared_ptr<const RangeStorage>& storage) const {
        return !owner.expired() && !owner.owner_before(storage) && !storage.owner_before(owner);
    }
};

std::unique_ptr<ValuePositions> positionsOf(const Range& range) {
    auto positions = std::make_unique<ValuePositions>();
    range.forEachStored(
        [&](std::uint64_t offset, const Value& value) { positions->add(static_cast<std::uint32_t>(offset), value); });
    return positions;
}

}  // namespace

const ValuePositions* rangeValuePositions(const Range& range) {
    if (!range.storage || !range.storage->isPacked() || range.storage->size() < kIndexedPositions ||
        range.storage->size() > std::numeric_limits<std::uint32_t>::max()) {
        return nullptr;
    }
    // Formulas evaluate on one thread; each thread keeps its own. A sheet's
    // formulas read few distinct large ranges: the least recently used goes.
    thread_local std::array<IndexedCells, 8> kept;
    thread_local std::uint64_t uses = 0;
    ++uses;
    IndexedCells* slot = &kept[0];
    for (IndexedCells& cells : kept) {
        // Cells no range holds any more are let go at once.
        if (cells.owner.expired()) cells = IndexedCells{};
        if (cells.holds(range.storage)) {
            cells.lastUse = uses;
            if (!cells.positions) cells.positions = positionsOf(range);
            return cells.positions.get();
        }
        if (cells.lastUse < slot->lastUse) slot = &cells;
    }
    *slot = IndexedCells{range.storage, nullptr, uses};
    return nullptr;
}

}  // namespace lumicel::formula
