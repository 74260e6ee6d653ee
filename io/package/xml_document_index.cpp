/*
 * Gives each distinct key a dense number by hashing it to a slot and probing forward to the next
 * free one. A slot holds the hash and the id, while the key bytes lie end to end in `bytes_`, cut
 * by `starts_`, so an id also leads back to its text. Rehashing moves slots but leaves ids and
 * bytes alone.
 */
#include "io/package/xml_document_index.h"

#include <functional>

namespace lumicel::io::xml {
namespace {

constexpr std::uint32_t kEmpty = UINT32_MAX;
constexpr std::size_t kFirstSlots = 64;

std::uint32_t hashOf(std::string_view key) { return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key)); }

}  // namespace

StringIndex::Interned StringIndex::intern(std::string_view key) {
    // Growing before the probe keeps free slots in the table, so the loop below must end: with 64
    // slots, the 33rd key (2 * 33 > 64) doubles it to 128.
    if (slots_.empty() || 2 * (size() + 1) > slots_.size()) grow();
    const std::uint32_t hash = hashOf(key);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.id == kEmpty) {
            slot = {hash, static_cast<std::uint32_t>(size())};
            bytes_ += key;
            starts_.push_back(bytes_.size());
            return {slot.id, true};
        }
        if (slot.hash == hash && this->key(slot.id) == key) return {slot.id, false};
    }
}

void StringIndex::grow() { rehash(slots_.empty() ? kFirstSlots : 2 * slots_.size()); }

void StringIndex::rehash(std::size_t slotCount) {
    std::vector<Slot> slots(slotCount, Slot{0, kEmpty});
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : slots_) {
        if (slot.id == kEmpty) continue;
        // The stored hash spares reading the key again, and no comparison is needed since the keys
        // are distinct.
        std::size_t i = slot.hash & mask;
        while (slots[i].id != kEmpty) i = (i + 1) & mask;
        slots[i] = slot;
    }
    slots_ = std::move(slots);
}

void StringIndex::reserve(std::size_t keys, std::size_t keyBytes) {
    std::size_t slotCount = slots_.empty() ? kFirstSlots : slots_.size();
    while (slotCount < 2 * keys) slotCount *= 2;
    if (slotCount > slots_.size()) rehash(slotCount);
    starts_.reserve(keys + 1);
    bytes_.reserve(keyBytes);
}

void StringIndex::clear() {
    slots_.clear();
    starts_.assign(1, 0);
    bytes_.clear();
}

}  // namespace lumicel::io::xml
