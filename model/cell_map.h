#pragma once

// The cell store of a sheet: a hash map from (row, column) to cell with the
// interface of std::unordered_map. Entries live in fixed slabs, in the order
// they were stored, and never move, so references and iterators stay valid
// while other cells come and go. While keys arrive in ascending (row, column)
// order, as readers store them, the slots are in key order: a directory of
// where each row starts leads to a key's row, or, once the rows are too far
// apart for one, a binary search; the first key out of that order, or an
// erase, builds an open-addressing table of slot numbers that finds them. The map
// also keeps the bounding range of its keys and, once asked for a column, per
// column its cells in row order.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/huge_page_memory.h"
#include "model/axis_occupancy.h"
#include "model/cell.h"
#include "model/cell_address.h"
#include "model/column_index.h"

namespace lumicel::model {

class CellMap {
public:
    using key_type = CellKey;
    using mapped_type = Cell;
    using value_type = std::pair<const CellKey, Cell>;
    using size_type = std::size_t;

    template <bool Constant>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CellMap::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Constant, const value_type&, value_type&>;
        using pointer = std::conditional_t<Constant, const value_type*, value_type*>;
        using Map = std::conditional_t<Constant, const CellMap, CellMap>;

        Iterator() = default;
        Iterator(Map* map, std::uint32_t slot) : map(map), slot(slot) {}
        template <bool Other, typename = std::enable_if_t<Constant && !Other>>
        Iterator(const Iterator<Other>& other) : map(other.map), slot(other.slot) {}

        reference operator*() const { return map->entry(slot); }
        pointer operator->() const { return &map->entry(slot); }
        Iterator& operator++() {
            slot = map->nextLiveSlot(slot + 1);
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        template <bool Other>
        bool operator==(const Iterator<Other>& other) const {
            return slot == other.slot;
        }

    private:
        friend class CellMap;
        template <bool>
        friend class Iterator;

        Map* map = nullptr;
        std::uint32_t slot = 0;
    };

    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    // The stored cells of one column between two rows, in row order; valid
    // until the map's keys next change.
    class ColumnCells {
    public:
        ColumnCells(const CellMap* map, std::span<const RowSlot> entries) : map(map), entries(entries) {}
        std::size_t size() const noexcept { return entries.size(); }
        bool empty() const noexcept { return entries.empty(); }
        std::int32_t row(std::size_t index) const { return entries[index].row; }
        const Cell& cell(std::size_t index) const { return map->entry(entries[index].slot).second; }
        // Starts loading the kind and value of a cell that will be read soon,
        // which can straddle two cache lines.
        void prefetch(std::size_t index) const noexcept {
            if (index >= entries.size()) return;
            const Cell& ahead = map->entry(entries[index].slot).second;
            __builtin_prefetch(&ahead.kind);
            __builtin_prefetch(reinterpret_cast<const std::byte*>(&ahead.value + 1) - 1);
        }

    private:
        const CellMap* map;
        std::span<const RowSlot> entries;
    };

    CellMap() = default;
    CellMap(const CellMap& other);
    CellMap(CellMap&& other) noexcept;
    CellMap& operator=(const CellMap& other);
    CellMap& operator=(CellMap&& other) noexcept;
    ~CellMap();

    iterator begin() noexcept { return {this, nextLiveSlot(0)}; }
    iterator end() noexcept { return {this, slotsUsed}; }
    const_iterator begin() const noexcept { return {this, nextLiveSlot(0)}; }
    const_iterator end() const noexcept { return {this, slotsUsed}; }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }

    size_type size() const noexcept { return liveCount; }
    bool empty() const noexcept { return liveCount == 0; }
    // True while every key was stored in ascending order and none erased:
    // iteration then visits the keys in that order.
    bool inKeyOrder() const noexcept { return !indexed; }

    iterator find(const CellKey& key) { return {this, findSlot(key).value_or(slotsUsed)}; }
    const_iterator find(const CellKey& key) const { return {this, findSlot(key).value_or(slotsUsed)}; }
    size_type count(const CellKey& key) const { return findSlot(key) ? 1 : 0; }
    bool contains(const CellKey& key) const { return findSlot(key).has_value(); }
    // Starts loading the table place where the key would be looked up, so
    // that a caller walking many keys in a known order can ask ahead.
    void prefetch(const CellKey& key) const noexcept;
    Cell& at(const CellKey& key);
    const Cell& at(const CellKey& key) const;

    Cell& operator[](const CellKey& key) { return try_emplace(key).first->second; }
    std::pair<iterator, bool> insert(const value_type& entry) { return try_emplace(entry.first, entry.second); }
    std::pair<iterator, bool> insert(value_type&& entry) { return try_emplace(entry.first, std::move(entry.second)); }
    template <typename K, typename... Args>
    std::pair<iterator, bool> emplace(K&& key, Args&&... args) {
        return try_emplace(CellKey(std::forward<K>(key)), std::forward<Args>(args)...);
    }
    template <typename... Args>
    std::pair<iterator, bool> try_emplace(const CellKey& key, Args&&... args) {
        auto [slot, inserted] = claimSlot(key);
        if (inserted) {
            try {
                ::new (static_cast<void*>(&entry(slot))) value_type(
                    std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(std::forward<Args>(args)...));
            } catch (...) {
                releaseClaim(key, slot);
                throw;
            }
            if (indexed) setLive(slot, true);
        }
        return {iterator(this, slot), inserted};
    }
    template <typename M>
    std::pair<iterator, bool> insert_or_assign(const CellKey& key, M&& cell) {
        auto result = try_emplace(key, std::forward<M>(cell));
        if (!result.second) result.first->second = std::forward<M>(cell);
        return result;
    }

    size_type erase(const CellKey& key);
    iterator erase(const_iterator position);
    iterator erase(iterator position) { return erase(const_iterator(position)); }
    void clear() noexcept;
    // Room for this many cells without growing the lookup table, once there is one.
    void reserve(size_type cells);
    // Makes the storage of this many cells now, its fresh pages touched on
    // every core: a reader storing millions of cells on one thread otherwise
    // waits on the kernel clearing each page it reaches. The memory is taken
    // whether the cells come or not, so the count must be a close bound.
    void prepareStorage(size_type cells);
    void swap(CellMap& other) noexcept;

    // Puts the column back in row order first if its cells changed since it
    // was last asked for: a cost of the column's size, once; the first call
    // indexes every column, in one pass over the cells. Being const yet
    // changing the index, it must not run on several threads at once.
    ColumnCells columnCells(std::int32_t col, std::int32_t firstRow, std::int32_t lastRow) const;

    // Smallest row and column to largest row and column over all keys;
    // nothing for an empty map. Amortised constant time.
    std::optional<CellRange> bounds() const;

private:
    static constexpr int kSlabShift = 8;
    static constexpr std::uint32_t kSlabSize = 1u << kSlabShift;
    // The first slabs hold 1, 1, 2, 4, 8, … and 128 entries, so that a
    // sheet of a few cells (a workbook may hold 100,000 such sheets) does
    // not pay for 256 of them.
    static constexpr int kFirstSlabShift = 0;
    static constexpr std::uint32_t kSmallSlabs = kSlabShift - kFirstSlabShift + 1;

    struct Slab {
        explicit Slab(std::uint32_t capacity)
            : owned(new std::byte[capacity * sizeof(value_type)]), storage(owned.get()) {}
        explicit Slab(std::byte* inGroup) : storage(inGroup) {}
        std::unique_ptr<std::byte[]> owned;  // none for a slab of a group
        std::byte* storage;
        // Kept only with a table: without one every slot below slotsUsed is live.
        std::array<std::uint64_t, kSlabSize / 64> live{};
    };
    // Past this many full slabs, slabs are cut from blocks of as many as a
    // huge page holds, which the kernel is asked to back with one: a sheet
    // of millions of cells otherwise takes a page fault every 64 cells.
    static constexpr std::size_t kSlabBytes = kSlabSize * sizeof(value_type);
    static constexpr auto kSlabsPerGroup = static_cast<std::uint32_t>(core::kHugePageBytes / kSlabBytes);
    // A group's block, in whole huge pages.
    static constexpr std::size_t kGroupBytes = core::wholeHugePages(kSlabsPerGroup * kSlabBytes);
    static_assert(alignof(value_type) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    struct SlotPlace {
        std::uint32_t slab;
        std::uint32_t offset;
        std::uint32_t slabSize;
    };
    static SlotPlace placeOf(std::uint32_t slot) noexcept {
        if (slot >= kSlabSize) return {(slot >> kSlabShift) + kSmallSlabs - 1, slot & (kSlabSize - 1), kSlabSize};
        if (slot < (1u << kFirstSlabShift)) return {0, slot, 1u << kFirstSlabShift};
        const auto width = static_cast<std::uint32_t>(std::bit_width(slot)) - 1;
        return {width - kFirstSlabShift + 1, slot - (1u << width), 1u << width};
    }

    static std::uint32_t firstSlotOf(std::uint32_t slab) noexcept {
        if (slab >= kSmallSlabs) return (slab - kSmallSlabs + 1) << kSlabShift;
        return slab == 0 ? 0 : 1u << (slab - 1 + kFirstSlabShift);
    }

    value_type& entry(std::uint32_t slot) const {
        const SlotPlace place = placeOf(slot);
        std::byte* storage = slabs[place.slab]->storage;
        return *std::launder(reinterpret_cast<value_type*>(storage + place.offset * sizeof(value_type)));
    }
    void setLive(std::uint32_t slot, bool live);

    // The first live slot from `slot` on, or slotsUsed. Without a table every
    // slot below slotsUsed is live, so iterating costs no look at the bits.
    std::uint32_t nextLiveSlot(std::uint32_t slot) const noexcept {
        return indexed ? nextLiveSlotByBits(slot) : std::min(slot, slotsUsed);
    }
    std::uint32_t nextLiveSlotByBits(std::uint32_t slot) const noexcept;
    std::optional<std::uint32_t> findSlot(const CellKey& key) const;
    std::optional<std::uint32_t> searchInKeyOrder(const CellKey& key) const;
    void addRowStart(const CellKey& key, std::uint32_t slot);
    // Leaves key order: every slot goes into the table.
    void buildIndex();
    // The slot of the key: an existing one, or a new one that is indexed and
    // counted but whose entry the caller still has to construct.
    std::pair<std::uint32_t, bool> claimSlot(const CellKey& key);
    // claimSlot for a key above all, without a table.
    std::uint32_t claimInKeyOrder(const CellKey& key);
    // Counts the key in the axes and the column index; on failure nothing is counted.
    void countKey(const CellKey& key, std::uint32_t slot);
    void releaseClaim(const CellKey& key, std::uint32_t slot) noexcept;
    std::uint32_t takeFreeSlot();
    std::unique_ptr<Slab> makeSlab(const SlotPlace& place);
    void unindex(const CellKey& key, std::uint32_t slot) noexcept;
    void placeInTable(std::uint32_t hash, std::uint32_t slot) noexcept;
    void placePending() noexcept;
    void rebuildTable(std::size_t capacity);
    void indexColumns() const;
    void destroyAll() noexcept;

    std::vector<std::unique_ptr<Slab>> slabs;
    std::vector<core::HugePageMemory> groups;
    std::uint32_t slotsUsed = 0;
    std::vector<std::uint32_t> freeSlots;
    size_type liveCount = 0;
    // 0 for an empty place, else the low 32 bits of the key's hash above
    // the slot number plus one; linear probing with backward-shift erasure.
    std::vector<std::uint64_t> table;
    // Without a table, slots 0 .. slotsUsed - 1 are live and in key order.
    bool indexed = false;
    size_type reservedCells = 0;
    // In key order, unless the rows grew sparse: per row from the first
    // key's, the first slot of its row or of a later one.
    std::vector<std::uint32_t> rowStarts;
    std::int32_t rowStartsFrom = 0;
    bool rowsSparse = false;
    AxisOccupancy rows{kMaxRows};
    AxisOccupancy cols{kMaxColumns};
    // Readers store cells row by row: a key above every key stored since the
    // map was last empty needs no lookup before it is added, and once the
    // table outgrows the cache it waits among a few such keys, its table
    // place being fetched, so that placing them does not stall on memory one
    // key at a time. Their keys ascend. A small map, as most are, places its
    // keys at once and holds no room for waiting ones.
    CellKey highestKey;
    struct PendingKey {
        CellKey key;
        std::uint32_t hash;
        std::uint32_t slot;
    };
    static constexpr std::uint32_t kPendingKeys = 16;
    static constexpr std::size_t kPendingTableSize = std::size_t{1} << 13;
    std::unique_ptr<std::array<PendingKey, kPendingKeys>> pending;
    std::uint32_t pendingCount = 0;
    // Made on the first column read, so that loading a sheet does not
    // maintain it cell by cell. Being made from a const read, it must not
    // be asked for on several threads at once.
    mutable std::unique_ptr<ColumnIndex> columnIndex;
};

}  // namespace lumicel::model
