#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formula/packed_cell_key.h"

// Numbers cells for the dependency graph: each key present gets a small,
// stable node id, so per-cell data can live in plain arrays indexed by it.
// Cells are hashed in runs of eight rows of one column, so that the cells
// of a filled column, met in row order, share cache lines and hash slots.
// Ids of erased keys are handed out again.
namespace lumicel::formula {

class CellIndex {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    std::uint32_t find(const PackedCellKey& key) const;
    // The key's id, giving it one when it is new.
    std::uint32_t insert(const PackedCellKey& key);
    void erase(std::uint32_t id);

    PackedCellKey key(std::uint32_t id) const;
    bool live(std::uint32_t id) const { return places[id] != kNone; }
    // Every id handed out so far is below this.
    std::size_t idLimit() const { return places.size(); }
    std::size_t size() const { return count; }
    void reserve(std::size_t entries);

private:
    static constexpr std::int32_t kRunRows = 8;
    using Run = std::array<std::uint32_t, kRunRows>;

    struct Slot {
        std::uint32_t run = kNone;
        std::uint32_t hash = 0;  // low bits of the run key's hash
    };

    // The run's key is that of its first row.
    static PackedCellKey runKeyOf(const PackedCellKey& key) { return {key.sheet, key.row & ~(kRunRows - 1), key.col}; }
    static std::uint32_t offsetOf(const PackedCellKey& key) { return static_cast<std::uint32_t>(key.row & (kRunRows - 1)); }
    static std::uint32_t hashOf(const PackedCellKey& runKey) {
        return static_cast<std::uint32_t>(PackedCellKeyHash{}(runKey));
    }
    std::size_t mask() const { return slots.size() - 1; }
    // The slot holding the run, or the free slot that ends its probe.
    std::size_t probe(const PackedCellKey& runKey, std::uint32_t hash) const;
    std::uint32_t newRun(const PackedCellKey& runKey);
    void eraseRun(std::uint32_t run);
    void rehash(std::size_t capacity);

    std::vector<Slot> slots;
    std::vector<PackedCellKey> runKeys;  // by run number
    std::vector<Run> runs;               // ids by row offset, kNone where absent
    std::vector<std::uint32_t> freeRuns;
    std::vector<std::uint32_t> places;   // by id: run number * 8 + row offset, kNone when free
    std::vector<std::uint32_t> freeIds;
    std::size_t count = 0;
    std::size_t runCount = 0;
};

}  // namespace lumicel::formula
