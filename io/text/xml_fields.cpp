/*
 * Implements the containers that XML data rows are collected in. A FieldList is scanned while
 * short and switches to an open-addressing table of positions at 16 pairs. InheritedFields chains
 * such lists through shared parents and merges them only when visited, so a lookup walks levels
 * instead of copying them. The warning lists rely on UniqueTexts, whose vector and set must always
 * change together.
 */
#include "io/text/xml_fields.h"

#include <cstdint>

namespace lumicel::io {

// The set takes a copy first; only then may the text be moved into the ordered list.
bool UniqueTexts::push(std::string text) {
    if (!seen_.insert(text).second) return false;
    items_.push_back(std::move(text));
    return true;
}

void UniqueTexts::pushAll(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) push(text);
}

void UniqueTexts::clear() {
    items_.clear();
    seen_.clear();
}

namespace {

constexpr std::size_t kAbsent = SIZE_MAX;
constexpr std::size_t kIndexedFrom = 16;
constexpr std::size_t kFirstSlots = 64;

std::uint32_t hashOf(std::string_view name) { return static_cast<std::uint32_t>(std::hash<std::string_view>{}(name)); }

}  // namespace

// While there is no table the hash is ignored, so callers may pass 0. Otherwise probing runs to
// the first empty slot, which exists because the table is at most half full.
std::size_t FieldList::positionOf(std::string_view name, std::uint32_t hash) const {
    if (slots_.empty()) {
        for (std::size_t i = 0; i < pairs_.size(); ++i)
            if (pairs_[i].first == name) return i;
        return kAbsent;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i].position != 0; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.hash == hash && pairs_[slot.position - 1].first == name) return slot.position - 1;
    }
    return kAbsent;
}

void FieldList::index(std::size_t position, std::uint32_t hash) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].position != 0) i = (i + 1) & mask;
    slots_[i] = {hash, static_cast<std::uint32_t>(position + 1)};
}

void FieldList::rebuildIndex() {
    // Doubling keeps the size a power of two, as the masks require: 33 pairs take the table from
    // 64 to 128 slots.
    std::size_t size = slots_.empty() ? kFirstSlots : slots_.size();
    while (size < 2 * pairs_.size()) size *= 2;
    slots_.assign(size, Slot{0, 0});
    for (std::size_t i = 0; i < pairs_.size(); ++i) index(i, hashOf(pairs_[i].first));
}

void FieldList::set(std::string name, std::string value) {
    // Counts the pair about to be added: the 16th creates the table, so the hash is real whenever
    // a table exists.
    const std::uint32_t hash = pairs_.size() + 1 >= kIndexedFrom ? hashOf(name) : 0;
    if (const std::size_t at = positionOf(name, hash); at != kAbsent) {
        pairs_[at].second = std::move(value);
        return;
    }
    pairs_.emplace_back(std::move(name), std::move(value));
    if (pairs_.size() < kIndexedFrom) return;
    // A rebuild already covers the new pair, so indexing it again would enter it twice.
    if (slots_.size() < 2 * pairs_.size()) rebuildIndex();
    else index(pairs_.size() - 1, hash);
}

void FieldList::merge(const FieldList& other) {
    for (const auto& [name, value] : other.pairs_) set(name, value);
}

const std::string* FieldList::find(std::string_view name) const {
    const std::size_t at = positionOf(name, slots_.empty() ? 0 : hashOf(name));
    return at == kAbsent ? nullptr : &pairs_[at].second;
}

void FieldList::clear() {
    pairs_.clear();
    slots_.clear();
}

InheritedFields::Shared InheritedFields::empty() {
    static const Shared none(new InheritedFields(nullptr, {}));
    return none;
}

// A level without fields of its own reuses its parent, so the chain grows only where something is
// added.
InheritedFields::Shared InheritedFields::extend(Shared parent, FieldList own) {
    if (own.empty() && parent) return parent;
    return Shared(new InheritedFields(std::move(parent), std::move(own)));
}

bool InheritedFields::containsAbove(std::string_view name) const {
    for (const InheritedFields* level = parent_.get(); level != nullptr; level = level->parent_.get())
        if (level->own_.find(name) != nullptr) return true;
    return false;
}

// Inherited names come first, in their original place but with the nearest value. For a parent
// a=1, b=2 and own b=3, c=4 the visit gives a=1, b=3, c=4.
void InheritedFields::forEach(const std::function<void(const std::string&, const std::string&)>& visit) const {
    if (parent_) {
        parent_->forEach([&](const std::string& name, const std::string& value) {
            const std::string* mine = own_.find(name);
            visit(name, mine != nullptr ? *mine : value);
        });
    }
    for (const auto& [name, value] : own_.pairs())
        if (!containsAbove(name)) visit(name, value);
}

FieldList InheritedFields::resolved() const {
    FieldList fields;
    forEach([&](const std::string& name, const std::string& value) { fields.set(name, value); });
    return fields;
}

std::vector<std::string> MappingWarnings::collect() const {
    UniqueTexts all;
    all.pushAll(leading_.items());
    all.pushAll(warnings_.items());
    return all.items();
}

void MappingWarnings::clear() {
    warnings_.clear();
    leading_.clear();
}

}  // namespace lumicel::io
