#include "core/json_key_index.h"

#include <functional>

namespace lumicel::core {

namespace {

std::uint32_t hashKey(std::string_view key) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
}

} // namespace

JsonKeyIndex::JsonKeyIndex(const Json::Members& members) : members_(members) {
    std::size_t capacity = 64;
    while (capacity < members.size() * 2) {
        capacity *= 2;
    }
    slots_.resize(capacity);
    for (std::size_t position = 0; position < members.size(); ++position) {
        insert(position, hashKey(members[position].first));
    }
}

std::optional<std::size_t> JsonKeyIndex::findOrAdd(std::string_view key) {
    const std::uint32_t hash = hashKey(key);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.position == kEmpty) {
            break;
        }
        if (slot.hash == hash && members_[slot.position].first == key) {
            return slot.position;
        }
    }
    insert(members_.size(), hash);
    return std::nullopt;
}

void JsonKeyIndex::insert(std::size_t position, std::uint32_t hash) {
    // Kept at most half full so that probe runs stay short.
    if ((count_ + 1) * 2 > slots_.size()) {
        grow();
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].position != kEmpty) {
        i = (i + 1) & mask;
    }
    slots_[i] = Slot{static_cast<std::uint32_t>(position), hash};
    ++count_;
}

void JsonKeyIndex::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.position == kEmpty) {
            continue;
        }
        std::size_t i = slot.hash & mask;
        while (slots_[i].position != kEmpty) {
            i = (i + 1) & mask;
        }
        slots_[i] = slot;
    }
}

} // namespace lumicel::core
