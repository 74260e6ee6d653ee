/*
 * Files texts under ids in a linear-probing table, with the characters in one shared buffer and a
 * span per id to locate them. A lookup walks from the hash's home slot to the first free one, so
 * no free slot may lie between an entry and its home; grow places the slots anew and erase closes
 * the gap it makes for that reason. Erased characters stay in the buffer until compact rebuilds
 * it.
 */
#include "formula/formula_store_index.h"

#include <functional>

namespace lumicel::formula {

namespace {

constexpr std::size_t kFirstSlots = 64;
// Below this, removed texts are left in place: compacting would cost more than they do.
constexpr std::size_t kCompactAfterBytes = 4096;

}  // namespace

std::uint32_t TextIdIndex::hashOf(std::string_view text) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
}

// The walk ends because insert keeps at least half of the slots free.
std::uint32_t TextIdIndex::find(std::string_view text, std::uint32_t hash) const {
    if (slots.empty()) return kNone;
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots[at];
        if (slot.id == kNone) return kNone;
        if (slot.hash == hash && textOf(slot.id) == text) return slot.id;
    }
}

void TextIdIndex::insert(std::string_view text, std::uint32_t hash, std::uint32_t id) {
    // With 64 slots, the 33rd text makes 66 > 64 and doubles the table; an empty table grows here
    // too, before the mask is taken.
    if ((count + 1) * 2 > slots.size()) grow();
    if (id >= spans.size()) spans.resize(id + 1);
    // The offset is the buffer's end before the append below.
    spans[id] = {static_cast<std::uint32_t>(texts.size()), static_cast<std::uint32_t>(text.size()), hash, true};
    texts.append(text);
    const std::size_t mask = slots.size() - 1;
    std::size_t at = hash & mask;
    while (slots[at].id != kNone) at = (at + 1) & mask;
    slots[at] = {hash, id};
    ++count;
}

// The id must be filed, as only its own slot ends the search.
std::size_t TextIdIndex::slotOf(std::uint32_t id) const {
    const std::size_t mask = slots.size() - 1;
    std::size_t at = spans[id].hash & mask;
    while (slots[at].id != id) at = (at + 1) & mask;
    return at;
}

void TextIdIndex::erase(std::uint32_t id) {
    // Later slots of the probe run move back into the gap, so no slot needs a tombstone.
    const std::size_t mask = slots.size() - 1;
    std::size_t gap = slotOf(id);
    for (std::size_t at = (gap + 1) & mask; slots[at].id != kNone; at = (at + 1) & mask) {
        // With 64 slots, a gap at 63 and an entry at 0: home 0 stays, while home 63 moves back
        // into the gap.
        const std::size_t home = slots[at].hash & mask;
        // Whether home lies cyclically in (gap, at]: then the slot may not move before it.
        const bool staysPut = gap <= at ? (gap < home && home <= at) : (gap < home || home <= at);
        if (staysPut) continue;
        slots[gap] = slots[at];
        gap = at;
    }
    slots[gap] = Slot{};
    --count;
    Span& span = spans[id];
    span.live = false;
    removedBytes += span.length;
    // Removing 5000 of 9000 bytes compacts, 5000 of 12000 does not.
    if (removedBytes > kCompactAfterBytes && removedBytes * 2 > texts.size()) compact();
}

// The view points into the buffer, so a later insert or erase can invalidate it.
std::string_view TextIdIndex::textOf(std::uint32_t id) const {
    const Span& span = spans[id];
    return std::string_view(texts).substr(span.offset, span.length);
}

void TextIdIndex::grow() {
    std::vector<Slot> old(slots.empty() ? kFirstSlots : slots.size() * 2);
    old.swap(slots);
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.id == kNone) continue;
        std::size_t at = slot.hash & mask;
        while (slots[at].id != kNone) at = (at + 1) & mask;
        slots[at] = slot;
    }
}

void TextIdIndex::compact() {
    std::string kept;
    kept.reserve(texts.size() - removedBytes);
    // Goes by id, so texts may change their order; offsets refer to the old buffer until the swap.
    for (Span& span : spans) {
        if (!span.live) continue;
        const std::uint32_t offset = static_cast<std::uint32_t>(kept.size());
        kept.append(texts, span.offset, span.length);
        span.offset = offset;
    }
    texts.swap(kept);
    removedBytes = 0;
}

}  // namespace lumicel::formula
