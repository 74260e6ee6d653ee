#include "formula/functions/range_value_index.h"

#include <limits>
#include <memory>

#include "formula/functions/recent_cells.h"

namespace lumicel::formula {

namespace {

// Ranges this small are scanned: indexing them would not pay.
constexpr std::uint64_t kIndexedPositions = 256;

struct IndexedCells {
    std::weak_ptr<const RangeStorage> owner;
    std::unique_ptr<ValuePositions> positions;

    bool holds(const std::shared_ptr<const RangeStorage>& storage) const {
        return !owner.expired() && !owner.owner_before(storage) && !storage.owner_before(owner);
    }
};

std::unique_ptr<ValuePositions> positionsOf(const Range& range) {
    auto positions = std::make_unique<ValuePositions>();
    positions->reserve(range.storedCount());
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
    // formulas read few distinct large ranges.
    thread_local RecentCells<IndexedCells, 8> kept;
    const auto [cells, found] = kept.find([&](const IndexedCells& candidate) { return candidate.holds(range.storage); });
    if (!found) {
        cells->owner = range.storage;
        cells->positions = positionsOf(range);
    }
    return cells->positions.get();
}

}  // namespace lumicel::formula
