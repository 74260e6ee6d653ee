#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "formula/packed_cell_key.h"

// An open-addressing hash map from packed cell keys to values: one array of
// slots and no node per entry, for the graph's million-entry tables.
// Erasing shifts the following entries back, so no tombstones accumulate.
// Pointers to values stay valid only until the next insertion or erasure.
namespace lumicel::formula {

template <typename V>
class FlatCellMap {
public:
    V* find(const PackedCellKey& key) {
        if (slots.empty()) return nullptr;
        for (std::size_t i = home(key);; i = next(i)) {
            Slot& slot = slots[i];
            if (!slot.used()) return nullptr;
            if (slot.key == key) return &slot.value;
        }
    }
    const V* find(const PackedCellKey& key) const { return const_cast<FlatCellMap*>(this)->find(key); }

    // The value under the key, default-constructed when it is new.
    V& operator[](const PackedCellKey& key) {
        if ((count + 1) * 4 > slots.size() * 3) grow();
        for (std::size_t i = home(key);; i = next(i)) {
            Slot& slot = slots[i];
            if (!slot.used()) {
                slot.key = key;
                ++count;
                return slot.value;
            }
            if (slot.key == key) return slot.value;
        }
    }

    bool erase(const PackedCellKey& key) {
        if (slots.empty()) return false;
        std::size_t i = home(key);
        while (true) {
            if (!slots[i].used()) return false;
            if (slots[i].key == key) break;
            i = next(i);
        }
        // Backward shift: move later entries of the run into the gap when
        // their home position allows it.
        std::size_t gap = i;
        for (std::size_t j = next(i);; j = next(j)) {
            Slot& slot = slots[j];
            if (!slot.used()) break;
            const std::size_t h = home(slot.key);
            const bool movable = gap <= j ? (h <= gap || h > j) : (h <= gap && h > j);
            if (movable) {
                slots[gap].key = slot.key;
                slots[gap].value = std::move(slot.value);
                gap = j;
            }
        }
        slots[gap].key.sheet = kFree;
        slots[gap].value = V{};
        --count;
        return true;
    }

    std::size_t size() const { return count; }

    // Room for this many entries without growing.
    void reserve(std::size_t entries) {
        std::size_t wanted = 16;
        while (wanted * 3 < entries * 4) wanted *= 2;
        if (wanted > slots.size()) rehash(wanted);
    }

    template <typename F>
    void forEach(F visit) const {
        for (const Slot& slot : slots) {
            if (slot.used()) visit(slot.key, slot.value);
        }
    }

private:
    // Sheet numbers are small, so the largest one marks a free slot.
    static constexpr std::uint32_t kFree = UINT32_MAX;

    struct Slot {
        PackedCellKey key{kFree, 0, 0};
        V value{};
        bool used() const { return key.sheet != kFree; }
    };

    std::size_t home(const PackedCellKey& key) const { return PackedCellKeyHash{}(key) & (slots.size() - 1); }
    std::size_t next(std::size_t i) const { return (i + 1) & (slots.size() - 1); }

    void grow() { rehash(slots.empty() ? 16 : slots.size() * 2); }

    void rehash(std::size_t capacity) {
        std::vector<Slot> old = std::move(slots);
        slots.clear();
        slots.resize(capacity);
        count = 0;
        for (Slot& slot : old) {
            if (slot.used()) (*this)[slot.key] = std::move(slot.value);
        }
    }

    std::vector<Slot> slots;
    std::size_t count = 0;
};

}  // namespace lumicel::formula
