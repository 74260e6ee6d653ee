/*
 * Stores cells by key in numbered slots inside slabs. Keys that arrive in ascending order fill the
 * slots in key order, and lookup needs only a row directory and a binary search. The first new key
 * out of order, or the first erase, switches the map to an open-addressed table of hash and slot
 * with live bits, which it keeps until it is emptied as a whole. Claiming a slot counts the key's
 * row and column, which give the bounds; an index by column is built on the first column query and
 * kept up from then on.
 */
#include "model/cell_map.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "core/parallel_tasks.h"
#include "core/reserve.h"

namespace lumicel::model {

namespace {

constexpr std::size_t kMinTableSize = 4;
// The row directory is kept while it spans at most four rows per cell, at
// most the 16 bytes per cell a lookup table would take, plus these rows.
constexpr std::int64_t kDirectoryRowsPerCell = 4;
constexpr std::int64_t kDirectorySlack = 4096;

// Eight neighbouring cells of a row take neighbouring table places, so that a
// sheet stored row by row touches a new part of the table once per eight
// cells instead of once per cell; the groups themselves are spread.
std::uint32_t hashOf(const CellKey& key) {
    // Columns 8 to 15 share one group hash and add 0 to 7 to it, so column 10 gets the hash of
    // group 1 plus 2.
    const auto group = static_cast<std::uint32_t>(CellKeyHash()(CellKey{key.row, key.col >> 3}));
    return group + static_cast<std::uint32_t>(key.col & 7);
}

// Storing slot + 1 keeps the entry nonzero even for hash 0 and slot 0, so that 0 can mark an empty
// place.
std::uint64_t tableEntry(std::uint32_t hash, std::uint32_t slot) {
    return (std::uint64_t{hash} << 32) | (std::uint64_t{slot} + 1);
}
std::uint32_t hashPart(std::uint64_t entry) { return static_cast<std::uint32_t>(entry >> 32); }
std::uint32_t slotPart(std::uint64_t entry) { return static_cast<std::uint32_t>(entry) - 1; }

// At most three quarters full: probe runs stay within a cache line or two,
// and the table of a million cells stays at 16 MB.
bool tableCanHold(std::size_t cells, std::size_t tableSize) { return cells * 4 < tableSize * 3; }
// A power of two, since places are found by masking the hash. Three cells no longer fit in 4
// places (12 < 12 fails) and get 8. The strict test also leaves an empty place, which ends a
// probe.
std::size_t tableSizeFor(std::size_t cells) { return std::bit_ceil(std::max(kMinTableSize, cells * 4 / 3 + 1)); }

}  // namespace

// Cells take new consecutive slots, so gaps vanish, and the column index, which holds slot
// numbers, is left to be rebuilt on demand. Without a table there are no gaps, slots stay the same
// and the copied row directory still fits. Keys waiting in the source go straight into the table
// here.
CellMap::CellMap(const CellMap& other)
    : indexed(other.indexed),
      rowStarts(other.rowStarts),
      rowStartsFrom(other.rowStartsFrom),
      rowsSparse(other.rowsSparse),
      rows(other.rows),
      cols(other.cols),
      highestKey(other.highestKey) {
    reserve(other.size());
    try {
        for (const auto& [key, cell] : other) {
            std::uint32_t slot = takeFreeSlot();
            ::new (static_cast<void*>(&entry(slot))) value_type(key, cell);
            if (indexed) setLive(slot, true);
            ++liveCount;
            if (indexed) placeInTable(hashOf(key), slot);
        }
    } catch (...) {
        // A constructor that throws gets no destructor call, so the entries built so far are
        // destroyed here.
        destroyAll();
        throw;
    }
}

CellMap::CellMap(CellMap&& other) noexcept
    : slabs(std::move(other.slabs)),
      groups(std::move(other.groups)),
      slotsUsed(other.slotsUsed),
      freeSlots(std::move(other.freeSlots)),
      liveCount(other.liveCount),
      table(std::move(other.table)),
      indexed(other.indexed),
      reservedCells(other.reservedCells),
      rowStarts(std::move(other.rowStarts)),
      rowStartsFrom(other.rowStartsFrom),
      rowsSparse(other.rowsSparse),
      rows(std::move(other.rows)),
      cols(std::move(other.cols)),
      highestKey(other.highestKey),
      pending(std::move(other.pending)),
      pendingCount(other.pendingCount),
      columnIndex(std::move(other.columnIndex)) {
    // Leaves the source an empty map without a table. Its highestKey and rowStartsFrom may stay as
    // they were: neither is read while liveCount is 0 and rowStarts is empty.
    other.pendingCount = 0;
    other.slabs.clear();
    other.groups.clear();
    other.slotsUsed = 0;
    other.freeSlots.clear();
    other.liveCount = 0;
    other.table.clear();
    other.indexed = false;
    other.reservedCells = 0;
    other.rowStarts.clear();
    other.rowsSparse = false;
}

CellMap& CellMap::operator=(const CellMap& other) {
    if (this != &other) {
        // Copying first means that a failed copy leaves this map as it was; the old cells go with
        // the temporary.
        CellMap copy(other);
        swap(copy);
    }
    return *this;
}

CellMap& CellMap::operator=(CellMap&& other) noexcept {
    if (this != &other) {
        CellMap taken(std::move(other));
        swap(taken);
    }
    return *this;
}

CellMap::~CellMap() { destroyAll(); }

void CellMap::prefetch(const CellKey& key) const noexcept {
    if (!table.empty()) __builtin_prefetch(&table[hashOf(key) & (table.size() - 1)]);
}

Cell& CellMap::at(const CellKey& key) {
    auto slot = findSlot(key);
    if (!slot) throw std::out_of_range("CellMap: no cell at that position");
    return entry(*slot).second;
}

const Cell& CellMap::at(const CellKey& key) const {
    auto slot = findSlot(key);
    if (!slot) throw std::out_of_range("CellMap: no cell at that position");
    return entry(*slot).second;
}

void CellMap::setLive(std::uint32_t slot, bool live) {
    const SlotPlace place = placeOf(slot);
    std::uint64_t& word = slabs[place.slab]->live[place.offset / 64];
    std::uint64_t bit = std::uint64_t{1} << (place.offset % 64);
    word = live ? word | bit : word & ~bit;
}

std::uint32_t CellMap::nextLiveSlotByBits(std::uint32_t slot) const noexcept {
    while (slot < slotsUsed) {
        const SlotPlace place = placeOf(slot);
        // The shift drops the bits below slot, so the lowest set bit gives the distance to the
        // next live one. From offset 70 with no bit left, the search moves on 58 places to offset
        // 128, or to the slab's end if that is nearer.
        std::uint64_t word = slabs[place.slab]->live[place.offset / 64] >> (place.offset % 64);
        if (word != 0) {
            std::uint32_t found = slot + static_cast<std::uint32_t>(std::countr_zero(word));
            return found < slotsUsed ? found : slotsUsed;
        }
        slot += std::min(64 - place.offset % 64, place.slabSize - place.offset);
    }
    return slotsUsed;
}

// Valid only while there is no table, when slots run in ascending key order without gaps.
std::optional<std::uint32_t> CellMap::searchInKeyOrder(const CellKey& key) const {
    if (highestKey < key) return std::nullopt;
    std::uint32_t first = 0;
    std::uint32_t count = slotsUsed;
    if (!rowsSparse) {
        const std::int64_t row = std::int64_t{key.row} - rowStartsFrom;
        if (row < 0 || row >= static_cast<std::int64_t>(rowStarts.size())) return std::nullopt;
        const auto index = static_cast<std::size_t>(row);
        first = rowStarts[index];
        // A row without cells holds the start of the next stored row, so its count comes out as 0.
        count = (index + 1 < rowStarts.size() ? rowStarts[index + 1] : slotsUsed) - first;
        if (count == 0) return std::nullopt;
        // A row stored from its first column without gaps: the column gives the slot.
        const std::int64_t offset = std::int64_t{key.col} - entry(first).first.col;
        if (offset >= 0 && offset < count && entry(first + static_cast<std::uint32_t>(offset)).first == key) {
            return first + static_cast<std::uint32_t>(offset);
        }
    }
    const std::uint32_t end = first + count;
    while (count > 0) {
        const std::uint32_t half = count / 2;
        if (entry(first + half).first < key) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    if (first < end && entry(first).first == key) return first;
    return std::nullopt;
}

// Gives this slot as the start to the key's row and to the empty rows skipped before it: row 1 in
// slots 0 to 2 followed by row 4 makes {0, 3, 3, 3}.
void CellMap::addRowStart(const CellKey& key, std::uint32_t slot) {
    if (rowsSparse) return;
    if (rowStarts.empty()) rowStartsFrom = key.row;
    const std::int64_t span = std::int64_t{key.row} - rowStartsFrom + 1;
    if (span <= static_cast<std::int64_t>(rowStarts.size())) return;  // the row of the key before
    // liveCount does not include this key yet. A cell in row 1 and then one in row 5000 span 5000
    // rows, more than 4 * 2 + 4096 = 4104, so the directory is given up and lookups search all
    // slots.
    if (span > kDirectoryRowsPerCell * static_cast<std::int64_t>(liveCount + 1) + kDirectorySlack) {
        std::vector<std::uint32_t>().swap(rowStarts);
        rowsSparse = true;
        return;
    }
    rowStarts.resize(static_cast<std::size_t>(span), slot);
}

std::optional<std::uint32_t> CellMap::findSlot(const CellKey& key) const {
    if (liveCount == 0) return std::nullopt;
    if (!indexed) return searchInKeyOrder(key);
    // Waiting keys are in ascending order and not yet in the table, so a key below the first of
    // them skips the scan. A key the scan misses may still be in the table, where keys below the
    // highest go at once.
    if (pendingCount != 0 && !(key < (*pending)[0].key)) {
        for (std::uint32_t i = 0; i < pendingCount; ++i) {
            if ((*pending)[i].key == key) return (*pending)[i].slot;
        }
    }
    std::uint32_t hash = hashOf(key);
    std::size_t mask = table.size() - 1;
    for (std::size_t place = hash & mask;; place = (place + 1) & mask) {
        std::uint64_t e = table[place];
        if (e == 0) return std::nullopt;
        if (hashPart(e) == hash && entry(slotPart(e)).first == key) return slotPart(e);
    }
}

std::uint32_t CellMap::takeFreeSlot() {
    if (!freeSlots.empty()) {
        std::uint32_t slot = freeSlots.back();
        freeSlots.pop_back();
        return slot;
    }
    if (const SlotPlace place = placeOf(slotsUsed); place.slab == slabs.size()) slabs.push_back(makeSlab(place));
    return slotsUsed++;
}

// Small slabs and the first group's worth of full ones get their own memory; later ones share
// blocks held in groups. The place within a block follows from the slab number, so slabs have to
// be made in order.
std::unique_ptr<CellMap::Slab> CellMap::makeSlab(const SlotPlace& place) {
    const std::uint32_t full = place.slab - std::min(place.slab, kSmallSlabs);
    if (place.slabSize < kSlabSize || full < kSlabsPerGroup) return std::make_unique<Slab>(place.slabSize);
    const std::uint32_t inGroup = (full - kSlabsPerGroup) % kSlabsPerGroup;
    if (inGroup == 0) {
        core::reserveGrowing(groups, groups.size() + 1);
        groups.push_back(core::allocateHugePageMemory(kGroupBytes));
    }
    return std::make_unique<Slab>(groups.back().get() + inGroup * kSlabBytes);
}

// Finds the key or takes a slot for it; the flag is true for a new one. This neither builds the
// entry nor sets its live bit, so a new slot has to be filled or handed to releaseClaim.
std::pair<std::uint32_t, bool> CellMap::claimSlot(const CellKey& key) {
    // Once there is a table, highestKey is only an upper bound, since erasing does not lower it; a
    // key at or below it costs one lookup more.
    const bool aboveAll = liveCount == 0 || highestKey < key;
    if (aboveAll && !indexed) return {claimInKeyOrder(key), true};
    if (!aboveAll) {
        if (auto existing = findSlot(key)) return {*existing, false};
        if (!indexed) buildIndex();
    }
    // liveCount includes the waiting keys, so placing them later needs no larger table.
    if (!tableCanHold(liveCount + 1, table.size())) rebuildTable(tableSizeFor(liveCount + 1));
    const bool waits = aboveAll && table.size() >= kPendingTableSize;
    if (waits && !pending) pending = std::make_unique<std::array<PendingKey, kPendingKeys>>();
    core::reserveGrowing(freeSlots, freeSlots.size() + 1);  // so that a rollback cannot fail
    const std::uint32_t slot = takeFreeSlot();
    try {
        countKey(key, slot);
    } catch (...) {
        freeSlots.push_back(slot);
        throw;
    }
    if (aboveAll) highestKey = key;
    const std::uint32_t hash = hashOf(key);
    // In a large table the place is prefetched now and written when the batch is full, by which
    // time the memory may have arrived.
    if (waits) {
        if (pendingCount == kPendingKeys) placePending();
        (*pending)[pendingCount++] = {key, hash, slot};
        __builtin_prefetch(&table[hash & (table.size() - 1)], 1);
    } else {
        placeInTable(hash, slot);
    }
    ++liveCount;
    return {slot, true};
}

std::uint32_t CellMap::claimInKeyOrder(const CellKey& key) {
    // Without a table no slot is free: the key takes the next one.
    const std::uint32_t slot = takeFreeSlot();
    try {
        countKey(key, slot);
    } catch (...) {
        slotsUsed = slot;
        throw;
    }
    highestKey = key;
    addRowStart(key, slot);
    ++liveCount;
    return slot;
}

// Either all the counts take the key or none does. A failing cols.add finds stepsDone at 2 and
// undoes the row and the column index; a failing rows.add finds 1 and undoes the index alone.
void CellMap::countKey(const CellKey& key, std::uint32_t slot) {
    int stepsDone = 0;
    try {
        if (columnIndex) columnIndex->add(key, slot);
        ++stepsDone;
        rows.add(key.row);
        ++stepsDone;
        cols.add(key.col);
    } catch (...) {
        if (stepsDone > 1) rows.remove(key.row);
        if (stepsDone > 0 && columnIndex) columnIndex->undoAdd(key);
        throw;
    }
}

void CellMap::placeInTable(std::uint32_t hash, std::uint32_t slot) noexcept {
    const std::size_t mask = table.size() - 1;
    std::size_t place = hash & mask;
    while (table[place] != 0) place = (place + 1) & mask;
    table[place] = tableEntry(hash, slot);
}

void CellMap::placePending() noexcept {
    for (std::uint32_t i = 0; i < pendingCount; ++i) placeInTable((*pending)[i].hash, (*pending)[i].slot);
    pendingCount = 0;
}

// Undoes the latest claimSlot when no entry was built, as no destructor runs here. The push into
// freeSlots has room because the claim reserved it.
void CellMap::releaseClaim(const CellKey& key, std::uint32_t slot) noexcept {
    rows.remove(key.row);
    cols.remove(key.col);
    if (columnIndex) columnIndex->undoAdd(key);
    --liveCount;
    if (indexed) {
        unindex(key, slot);
        freeSlots.push_back(slot);
        return;
    }
    // The claimed slot is the last one; the key before it is the highest again.
    slotsUsed = slot;
    if (slot > 0) highestKey = entry(slot - 1).first;
    if (!rowsSparse) {
        // Drops the starts after the new highest row: {0, 3, 3, 3} with slot 3 released and row 1
        // highest again shrinks to {0}.
        rowStarts.resize(slot > 0 ? static_cast<std::size_t>(std::int64_t{highestKey.row} - rowStartsFrom + 1) : 0);
    }
}

void CellMap::buildIndex() {
    // The allocation comes first and is the only step that can fail, so a failure leaves the map
    // in key order. Slots keep their numbers, and up to here each one below slotsUsed is live.
    rebuildTable(tableSizeFor(std::max<size_type>(liveCount + 1, reservedCells)));
    for (std::uint32_t slot = 0; slot < slotsUsed; ++slot) {
        placeInTable(hashOf(entry(slot).first), slot);
        setLive(slot, true);
    }
    indexed = true;
    std::vector<std::uint32_t>().swap(rowStarts);
    rowsSparse = false;
}

void CellMap::unindex(const CellKey& key, std::uint32_t slot) noexcept {
    if (pendingCount != 0) {
        const auto waiting = std::find_if(pending->begin(), pending->begin() + pendingCount,
                                          [slot](const PendingKey& p) { return p.slot == slot; });
        if (waiting != pending->begin() + pendingCount) {
            std::copy(waiting + 1, pending->begin() + pendingCount, waiting);
            --pendingCount;
            return;
        }
    }
    std::size_t mask = table.size() - 1;
    std::size_t hole = hashOf(key) & mask;
    while (table[hole] == 0 || slotPart(table[hole]) != slot) hole = (hole + 1) & mask;
    // Move later entries of the run back into the hole unless that would put
    // them before their home place.
    for (std::size_t next = (hole + 1) & mask; table[next] != 0; next = (next + 1) & mask) {
        std::size_t home = hashPart(table[next]) & mask;
        // The second form covers a run that wraps round the end. With the hole at 7 and next at 0,
        // an entry whose home is 0 stays, while one whose home is 7 moves into the hole.
        bool homeInGap = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (homeInGap) continue;
        table[hole] = table[next];
        hole = next;
    }
    // No marker for an erased place is left, which is why a lookup may stop at the first 0.
    table[hole] = 0;
}

// capacity must be a power of two. Places follow from the stored hashes without reading the cells,
// and waiting keys are left out, as they are placed later.
void CellMap::rebuildTable(std::size_t capacity) {
    std::vector<std::uint64_t> fresh(capacity, 0);
    std::size_t mask = capacity - 1;
    for (std::uint64_t e : table) {
        if (e == 0) continue;
        std::size_t place = hashPart(e) & mask;
        while (fresh[place] != 0) place = (place + 1) & mask;
        fresh[place] = e;
    }
    table.swap(fresh);
}

CellMap::size_type CellMap::erase(const CellKey& key) {
    auto slot = findSlot(key);
    if (!slot) return 0;
    erase(const_iterator(this, *slot));
    return 1;
}

CellMap::iterator CellMap::erase(const_iterator position) {
    std::uint32_t slot = position.slot;
    const CellKey key = entry(slot).first;
    // Key order has no way to mark a gap, so the table and the live bits are needed before a slot
    // can be freed. Slots keep their numbers, so position still points at the same cell.
    if (!indexed) buildIndex();
    core::reserveGrowing(freeSlots, freeSlots.size() + 1);
    if (columnIndex) columnIndex->erase(key, slot);  // the one step that can fail, so first
    unindex(key, slot);
    rows.remove(key.row);
    cols.remove(key.col);
    entry(slot).~value_type();
    setLive(slot, false);
    freeSlots.push_back(slot);
    --liveCount;
    return {this, nextLiveSlot(slot + 1)};
}

// Entries need explicit destructor calls, made while the live bits still exist, and slabs go
// before the groups whose memory they use. The row and column counts are left to clear().
void CellMap::destroyAll() noexcept {
    for (std::uint32_t slot = nextLiveSlot(0); slot < slotsUsed; slot = nextLiveSlot(slot + 1)) {
        entry(slot).~value_type();
    }
    slabs.clear();
    groups.clear();
    slotsUsed = 0;
    freeSlots.clear();
    liveCount = 0;
    table.clear();
    indexed = false;
    reservedCells = 0;
    rowStarts.clear();
    rowsSparse = false;
    pending.reset();
    pendingCount = 0;
    columnIndex.reset();
}

void CellMap::clear() noexcept {
    destroyAll();
    rows.clear();
    cols.clear();
}

void CellMap::reserve(size_type cells) {
    if (!indexed) {
        // There is no table to grow yet, so the number is kept for buildIndex.
        reservedCells = std::max(reservedCells, cells);
        return;
    }
    std::size_t wanted = tableSizeFor(cells);
    if (wanted > table.size()) rebuildTable(wanted);
}

void CellMap::prepareStorage(size_type cells) {
    reserve(cells);
    const std::size_t groupsBefore = groups.size();
    const auto slots = static_cast<std::uint32_t>(std::min<size_type>(cells, UINT32_MAX));
    for (std::uint32_t first = firstSlotOf(static_cast<std::uint32_t>(slabs.size())); first < slots;
         first += placeOf(first).slabSize)
        slabs.push_back(makeSlab(placeOf(first)));
    // One store per small page: with huge pages the first of each clears the whole.
    constexpr std::size_t kPage = 4096;
    // Only blocks added by this call are written, since older ones may hold cells; volatile keeps
    // the stores from being dropped.
    core::runInParallel(groups.size() - groupsBefore, [&](std::size_t index) {
        auto* block = reinterpret_cast<volatile std::byte*>(groups[groupsBefore + index].get());
        for (std::size_t at = 0; at < kGroupBytes; at += kPage) block[at] = std::byte{0};
    });
}

// Both assignments go through here, so a new data member has to be added to this list and to the
// move constructor.
void CellMap::swap(CellMap& other) noexcept {
    std::swap(slabs, other.slabs);
    std::swap(groups, other.groups);
    std::swap(slotsUsed, other.slotsUsed);
    std::swap(freeSlots, other.freeSlots);
    std::swap(liveCount, other.liveCount);
    std::swap(table, other.table);
    std::swap(indexed, other.indexed);
    std::swap(reservedCells, other.reservedCells);
    std::swap(rowStarts, other.rowStarts);
    std::swap(rowStartsFrom, other.rowStartsFrom);
    std::swap(rowsSparse, other.rowsSparse);
    std::swap(rows, other.rows);
    std::swap(cols, other.cols);
    std::swap(highestKey, other.highestKey);
    std::swap(pending, other.pending);
    std::swap(pendingCount, other.pendingCount);
    std::swap(columnIndex, other.columnIndex);
}

// Builds the index aside and installs it complete, so a failure leaves no partial one. This
// changes the map's state even when it is const.
void CellMap::indexColumns() const {
    auto index = std::make_unique<ColumnIndex>();
    for (std::uint32_t slot = nextLiveSlot(0); slot < slotsUsed; slot = nextLiveSlot(slot + 1)) {
        index->add(entry(slot).first, slot);
    }
    columnIndex = std::move(index);
}

CellMap::ColumnCells CellMap::columnCells(std::int32_t col, std::int32_t firstRow, std::int32_t lastRow) const {
    if (!columnIndex) indexColumns();
    const std::span<const RowSlot> entries = columnIndex->column(col);
    const auto first = std::lower_bound(entries.begin(), entries.end(), firstRow,
                                        [](const RowSlot& entry, std::int32_t row) { return entry.row < row; });
    // Both rows are included: entries at rows 2, 5 and 9 asked for 3 to 9 give 5 and 9. Searching
    // from first onwards gives an empty span when lastRow is below firstRow.
    const auto end = std::upper_bound(first, entries.end(), lastRow,
                                      [](std::int32_t row, const RowSlot& entry) { return row < entry.row; });
    return {this, std::span<const RowSlot>(first, end)};
}

std::optional<CellRange> CellMap::bounds() const {
    if (liveCount == 0) return std::nullopt;
    // Rows and columns are taken separately, so the corners need not hold cells: cells at (1, 3)
    // and (4, 2) give rows 1 to 4 and columns 2 to 3.
    return CellRange{rows.first(), cols.first(), rows.last(), cols.last()};
}

}  // namespace lumicel::model
