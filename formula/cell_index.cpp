/*
 * Finds a cell in two steps: a linearly probed slot table leads from the run's key to a run
 * number, and the row's offset picks the id within that run. An array by id holds the way back, so
 * insert and erase change both directions together. A run exists only while it holds at least one
 * id. Freed ids and run numbers are used again before the arrays grow, and rehashing moves slots
 * but not runs, which keeps ids stable.
 */
#include "formula/cell_index.h"

#include <algorithm>
#include <utility>

#include "core/reserve.h"

namespace lumicel::formula {

// Needs a non-empty table whose size is a power of two, as the mask relies on it. The loop has no
// other end than a match or a free slot, so the table must never be full; insert sees to that.
std::size_t CellIndex::probe(const PackedCellKey& runKey, std::uint32_t hash) const {
    for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
        const Slot& slot = slots[i];
        if (slot.run == kNone || (slot.hash == hash && runKeys[slot.run] == runKey)) return i;
    }
}

std::uint32_t CellIndex::find(const PackedCellKey& key) const {
    if (slots.empty()) return kNone;
    const PackedCellKey runKey = runKeyOf(key);
    const Slot& slot = slots[probe(runKey, hashOf(runKey))];
    return slot.run == kNone ? kNone : runs[slot.run][offsetOf(key)];
}

std::uint32_t CellIndex::insert(const PackedCellKey& key) {
    // Grows before probing, since a rehash would leave the slot reference below dangling. With 16
    // slots, 12 runs fit; the thirteenth gives 13 * 4 = 52 > 48 and doubles the table.
    if ((runCount + 1) * 4 > slots.size() * 3) rehash(slots.empty() ? 16 : slots.size() * 2);
    const PackedCellKey runKey = runKeyOf(key);
    const std::uint32_t hash = hashOf(runKey);
    Slot& slot = slots[probe(runKey, hash)];
    if (slot.run == kNone) slot = {newRun(runKey), hash};
    // Taken only after newRun, which may reallocate the runs.
    std::uint32_t& id = runs[slot.run][offsetOf(key)];
    if (id != kNone) return id;
    // Run 3 with offset 5 gives 3 * 8 + 5 = 29; key() gets them back as 29 / 8 and 29 % 8.
    const std::uint32_t place = slot.run * kRunRows + offsetOf(key);
    if (freeIds.empty()) {
        id = static_cast<std::uint32_t>(places.size());
        places.push_back(place);
    } else {
        id = freeIds.back();
        freeIds.pop_back();
        places[id] = place;
    }
    ++count;
    return id;
}

std::uint32_t CellIndex::newRun(const PackedCellKey& runKey) {
    ++runCount;
    Run empty;
    empty.fill(kNone);
    if (freeRuns.empty()) {
        runKeys.push_back(runKey);
        runs.push_back(empty);
        return static_cast<std::uint32_t>(runs.size() - 1);
    }
    const std::uint32_t run = freeRuns.back();
    freeRuns.pop_back();
    runKeys[run] = runKey;
    runs[run] = empty;
    return run;
}

PackedCellKey CellIndex::key(std::uint32_t id) const {
    const std::uint32_t place = places[id];
    PackedCellKey k = runKeys[place / kRunRows];
    k.row += static_cast<std::int32_t>(place % kRunRows);
    return k;
}

// The id must be live: the place of a free one is kNone, which names no run.
void CellIndex::erase(std::uint32_t id) {
    const std::uint32_t run = places[id] / kRunRows;
    runs[run][places[id] % kRunRows] = kNone;
    places[id] = kNone;
    freeIds.push_back(id);
    --count;
    if (std::all_of(runs[run].begin(), runs[run].end(), [](std::uint32_t i) { return i == kNone; })) eraseRun(run);
}

// Relies on the run's key still being stored, because the slot is found by probing for it. The key
// stays until newRun overwrites it.
void CellIndex::eraseRun(std::uint32_t run) {
    std::size_t gap = probe(runKeys[run], hashOf(runKeys[run]));
    // Backward shift: move later entries of the probe run into the gap when
    // their home position allows it, so no tombstones build up.
    for (std::size_t j = (gap + 1) & mask(); slots[j].run != kNone; j = (j + 1) & mask()) {
        const std::size_t home = slots[j].hash & mask();
        // An entry may move unless its home lies after the gap and up to j, going round the end.
        // With the gap at 5 and j at 7, home 5 moves but home 6 stays, as a probe from 6 would
        // never see slot 5. With 16 slots, gap 15 and j 1, home 14 moves and home 0 stays.
        const bool movable = gap <= j ? (home <= gap || home > j) : (home <= gap && home > j);
        if (movable) {
            slots[gap] = slots[j];
            gap = j;
        }
    }
    slots[gap] = Slot{};
    freeRuns.push_back(run);
    --runCount;
}

void CellIndex::reserve(std::size_t entries) {
    // Filled columns, the case worth reserving for, use whole runs.
    const std::size_t runsWanted = entries / kRunRows + 64;
    // For 100000 entries, 12564 runs are wanted; 16384 slots would hold only 12288 at three
    // quarters, so 32768 are taken.
    std::size_t wanted = 16;
    while (wanted * 3 < runsWanted * 4) wanted *= 2;
    if (wanted > slots.size()) rehash(wanted);
    core::reserveGrowing(places, entries);
    core::reserveGrowing(runKeys, runsWanted);
    core::reserveGrowing(runs, runsWanted);
}

// The capacity must be a power of two with room to spare. Runs are distinct and their hashes are
// kept in the slots, so no key is read or compared here.
void CellIndex::rehash(std::size_t capacity) {
    const std::vector<Slot> old = std::exchange(slots, std::vector<Slot>(capacity));
    for (const Slot& slot : old) {
        if (slot.run == kNone) continue;
        std::size_t i = slot.hash & mask();
        while (slots[i].run != kNone) i = (i + 1) & mask();
        slots[i] = slot;
    }
}

}  // namespace lumicel::formula
