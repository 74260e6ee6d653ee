#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// An open-addressing hash map from numbers to small values: one array of
// slots and no node per entry, for indexes over columns of many distinct
// numbers. 0 and -0 are one key, as they are equal; NaN, equal to nothing,
// is never found.
namespace lumicel::formula {

template <typename V>
class NumberMap {
public:
    V* find(double key) {
        if (slots.empty() || key != key) return nullptr;
        const std::uint64_t bits = bitsOf(key);
        for (std::size_t i = home(bits);; i = next(i)) {
            Slot& slot = slots[i];
            if (slot.bits == kFree) return nullptr;
            if (slot.bits == bits) return &slot.value;
        }
    }
    const V* find(double key) const { return const_cast<NumberMap*>(this)->find(key); }

    // The value under the key, `initial` when it is new; null for NaN.
    // Pointers to values stay valid only until the next insertion.
    V* insert(double key, const V& initial) {
        if (key != key) return nullptr;
        if ((count + 1) * 4 > slots.size() * 3) rehash(slots.empty() ? 16 : slots.size() * 2);
        const std::uint64_t bits = bitsOf(key);
        for (std::size_t i = home(bits);; i = next(i)) {
            Slot& slot = slots[i];
            if (slot.bits == kFree) {
                slot.bits = bits;
                slot.value = initial;
                ++count;
                return &slot.value;
            }
            if (slot.bits == bits) return &slot.value;
        }
    }

    // Room for this many entries without growing.
    void reserve(std::size_t entries) {
        std::size_t wanted = 16;
        while (wanted * 3 < entries * 4) wanted *= 2;
        if (wanted > slots.size()) rehash(wanted);
    }

    std::size_t size() const { return count; }

private:
    // A NaN pattern no key is stored under marks a free slot.
    static constexpr std::uint64_t kFree = 0x7ff8'dead'beef'0001ULL;

    struct Slot {
        std::uint64_t bits = kFree;
        V value{};
    };

    static std::uint64_t bitsOf(double key) { return std::bit_cast<std::uint64_t>(key == 0 ? 0.0 : key); }
    std::size_t home(std::uint64_t bits) const {
        // Numbers of a column often differ only in their low mantissa bits.
        const std::uint64_t mixed = (bits ^ (bits >> 29)) * 0x9e37'79b9'7f4a'7c15ULL;
        return static_cast<std::size_t>(mixed >> 32) & (slots.size() - 1);
    }
    std::size_t next(std::size_t i) const { return (i + 1) & (slots.size() - 1); }

    void rehash(std::size_t capacity) {
        std::vector<Slot> old = std::move(slots);
        slots.assign(capacity, Slot{});
        count = 0;
        for (const Slot& slot : old) {
            if (slot.bits != kFree) insert(std::bit_cast<double>(slot.bits), slot.value);
        }
    }

    std::vector<Slot> slots;
    std::size_t count = 0;
};

}  // namespace lumicel::formula
