/*
 * Stores cell styles as patches over one default style and hands out complete styles by id.
 * Appending writes the patch's compact text behind the earlier ones and hashes a key made of what
 * it changes in the default, so differently written but equal styles can share an id. Reading an
 * id parses its text, merges it over the default and keeps the result for later reads. A table
 * that holds nothing behaves as if it held the default alone.
 */
#include "model/style_table.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "core/unicode.h"

namespace lumicel::model {

namespace {

using core::Json;

// Merges only where both sides hold an object; arrays, scalars and null replace what was there.
// Over the default, {"font":{"bold":true}} changes one member of the font and leaves its size at
// 11.
void mergeInto(Json& target, const Json& patch) {
    for (const auto& [key, value] : patch.asObject()) {
        Json* found = target.find(key);
        if (value.isObject() && found && found->isObject()) {
            mergeInto(*found, value);
        } else {
            target.set(key, Json(value));
        }
    }
}

// Built once, on first use, and kept until the program ends, so style() may return a reference to
// it.
const Json& sharedDefaultStyle() {
    static const Json style = defaultStyle();
    return style;
}

Json completeStyle(const Json& style) { return mergeStyle(sharedDefaultStyle(), style); }

// The cast matters where char is signed: a byte of 0x80 or more would be negative and pass the
// comparison.
bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Members in the order of their keys' UTF-16 code units; for ASCII keys
// that is plain byte order.
std::vector<const Json::Member*> sortedMembers(const Json::Members& members) {
    std::vector<const Json::Member*> sorted;
    sorted.reserve(members.size());
    bool ascii = true;
    for (const auto& member : members) {
        sorted.push_back(&member);
        ascii = ascii && isAscii(member.first);
    }
    if (ascii) {
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
        return sorted;
    }
    std::vector<std::pair<std::u16string, const Json::Member*>> keyed;
    keyed.reserve(sorted.size());
    // Converts each key once rather than in every comparison. The orders do differ: as UTF-8 bytes
    // U+FF01 comes before U+1F600, but in UTF-16 the latter starts with the unit D83D and comes
    // first.
    for (auto* member : sorted) keyed.emplace_back(core::utf8ToUtf16(member->first), member);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) sorted[i] = keyed[i].second;
    return sorted;
}

}  // namespace

// Stored patches are completed from these values and compared against them, so changing one
// changes both how existing patches read and which of them count as equal.
Json defaultStyle() {
    Json font(Json::Type::Object);
    font.set("bold", Json(false));
    font.set("italic", Json(false));
    font.set("underline", Json(false));
    font.set("strike", Json(false));
    font.set("color", Json("#000000"));
    font.set("name", Json("Aptos"));
    font.set("size", Json(11));

    Json fill(Json::Type::Object);
    fill.set("type", Json("none"));
    fill.set("color", Json());

    Json border(Json::Type::Object);
    // The sides start as null, not as objects, so a patch that gives a side replaces it whole
    // instead of merging into it.
    for (const char* side : {"top", "bottom", "left", "right", "diagonal"}) border.set(side, Json());

    Json align(Json::Type::Object);
    align.set("h", Json("general"));
    align.set("v", Json("bottom"));
    align.set("wrap", Json(false));
    align.set("shrink", Json(false));
    align.set("indent", Json(0));
    align.set("rotate", Json(0));

    Json style(Json::Type::Object);
    style.set("numFmt", Json("General"));
    style.set("font", std::move(font));
    style.set("fill", std::move(fill));
    style.set("border", std::move(border));
    style.set("align", std::move(align));
    return style;
}

// A base that is not an object counts as an empty one, and a patch that is not an object changes
// nothing.
Json mergeStyle(const Json& base, const Json& patch) {
    Json result = base.isObject() ? base : Json(Json::Type::Object);
    if (patch.isObject()) mergeInto(result, patch);
    return result;
}

// Object members are sorted but array elements keep their order, so {"b":1,"a":[3,2]} gives
// {"a":[3,2],"b":1}.
void appendCanonicalStyleKey(std::string& out, const Json& value) {
    if (value.isArray()) {
        out += '[';
        bool first = true;
        for (const Json& element : value.asArray()) {
            if (!first) out += ',';
            first = false;
            appendCanonicalStyleKey(out, element);
        }
        out += ']';
    } else if (value.isObject()) {
        out += '{';
        bool first = true;
        for (const Json::Member* member : sortedMembers(value.asObject())) {
            if (!first) out += ',';
            first = false;
            core::appendJsonQuoted(out, member->first);
            out += ':';
            appendCanonicalStyleKey(out, member->second);
        }
        out += '}';
    } else {
        value.write(out, -1, 0);
    }
}

std::string canonicalStyleKey(const Json& value) {
    std::string key;
    appendCanonicalStyleKey(key, value);
    return key;
}

namespace {

bool sameCanonicalText(const Json& value, std::string_view text) {
    std::string own;
    appendCanonicalStyleKey(own, value);
    return own == text;
}

// Appends the canonical key of what the object `patch` changes when merged
// over `base`, dropping the members that would leave the base as it was: two
// patches complete to the same style exactly when these keys are equal, and
// the key costs about the patch, not the whole style. False, with `out` in
// any state, when the patch repeats a key, which merging resolves.
bool appendChangeKey(std::string& out, const Json& base, const Json& patch) {
    out += '{';
    bool first = true;
    const Json::Member* previous = nullptr;
    for (const Json::Member* member : sortedMembers(patch.asObject())) {
        // Sorting has put equal keys side by side, so looking at the neighbour finds every repeat.
        if (previous && previous->first == member->first) return false;
        previous = member;
        const std::size_t start = out.size();
        if (!first) out += ',';
        core::appendJsonQuoted(out, member->first);
        out += ':';
        const Json* was = base.isObject() ? base.find(member->first) : nullptr;
        const std::size_t valueStart = out.size();
        bool unchanged = false;
        if (was && was->isObject() && member->second.isObject()) {
            if (!appendChangeKey(out, *was, member->second)) return false;
            // A nested key of exactly two bytes is "{}": nothing inside the object differs from
            // the base.
            unchanged = out.size() == valueStart + 2;
        } else {
            appendCanonicalStyleKey(out, member->second);
            unchanged = was && sameCanonicalText(*was, std::string_view(out).substr(valueStart));
        }
        if (unchanged) {
            // `start` was taken before the comma, so this removes separator, name and value
            // together. With {"font":{"size":11,"bold":true}} the size equals the default and is
            // taken out, leaving {"font":{"bold":true}}.
            out.resize(start);
        } else {
            first = false;
        }
    }
    out += '}';
    return true;
}

// The key by which styles are interned: what the patch changes in the default style.
void appendStyleKey(std::string& out, const Json& patch) {
    const std::size_t start = out.size();
    // Such a patch completes to the default style, so it shares the key of an empty patch.
    if (!patch.isObject()) {
        out += "{}";
    } else if (!appendChangeKey(out, sharedDefaultStyle(), patch)) {
        // Drops the half-written key and starts over from the completed style, in which merging
        // has settled the repeats.
        out.resize(start);
        appendChangeKey(out, sharedDefaultStyle(), completeStyle(patch));
    }
}

}  // namespace

StyleTable::StyleTable(const Json::Array& list) {
    if (list.empty()) return;
    patchEnds.reserve(list.size());
    // The size must be a power of two, because probing masks the hash. Five styles give 12,
    // rounded up to 16, so indexing the whole list never has to grow the slots.
    slots.resize(std::bit_ceil(2 * list.size() + 2));
    // Equal entries are not joined: each must keep its place in the list as its id.
    for (const Json& element : list) append(element, false);
}

void StyleListBuilder::add(const Json& entry) { table.append(entry, false); }

// Copies the texts and the index but starts with no completed styles; the copy builds its own when
// they are asked for.
StyleTable::StyleTable(const StyleTable& other)
    : patches(other.patches),
      patchEnds(other.patchEnds),
      slots(other.slots),
      indexed(other.indexed),
      completed(other.patchEnds.size()) {}

StyleTable& StyleTable::operator=(const StyleTable& other) {
    // Copies first and then moves the result in, so a copy that throws leaves this table as it
    // was.
    if (this != &other) *this = StyleTable(other);
    return *this;
}

// The id must be below the number of stored patches. With ends 0 and 25, id 0 has an empty text
// and id 1 the bytes 0 to 24. The view is good only until `patches` changes.
std::string_view StyleTable::patchAt(std::size_t id) const {
    const std::size_t begin = id == 0 ? 0 : patchEnds[id - 1];
    return std::string_view(patches).substr(begin, patchEnds[id] - begin);
}

// Several readers may complete the same style at once. The first to get here publishes its own; a
// later one drops its result and returns the published one, so all of them hold the same
// reference.
const Json& StyleTable::Completed::set(std::unique_ptr<const Json> made) const {
    const Json* expected = nullptr;
    if (entry.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel, std::memory_order_acquire)) {
        return *made.release();
    }
    return *expected;
}

Json StyleTable::completedAt(std::size_t id) const {
    auto parsed = Json::parse(patchAt(id));
    // Text that yields no value counts as null, which completes to the default.
    return completeStyle(std::get_if<Json>(&parsed) ? std::get<Json>(parsed) : Json());
}

std::optional<std::size_t> StyleTable::findKey(std::string_view key, std::size_t hash, std::string_view patch) const {
    if (slots.empty()) return std::nullopt;
    const std::size_t mask = slots.size() - 1;
    // Runs until a free slot, so one must exist; indexId keeps at least half of them free.
    for (std::size_t i = hash & mask; slots[i].id != kFree; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (slot.hash != hash) continue;
        const std::size_t id = slot.id;
        // Equal texts settle it cheaply. Otherwise the stored patch's key is rebuilt, since {} and
        // {"font":{"size":11}} differ as text but both have the key "{}".
        if (patchAt(id) == patch) return id;
        std::string candidate;
        auto parsed = Json::parse(patchAt(id));
        appendStyleKey(candidate, std::get_if<Json>(&parsed) ? std::get<Json>(parsed) : Json());
        if (candidate == key) return id;
    }
    return std::nullopt;
}

void StyleTable::indexId(std::size_t hash, std::size_t id) {
    // Doubles before more than half the slots are taken: with 4 slots the third id leads to 8. Old
    // entries go back in by their stored hash, so no patch is parsed again.
    if ((indexed + 1) * 2 > slots.size()) {
        std::vector<Slot> old = std::exchange(slots, std::vector<Slot>(std::max<std::size_t>(4, slots.size() * 2)));
        indexed = 0;
        for (const Slot& slot : old) {
            if (slot.id != kFree) indexId(slot.hash, slot.id);
        }
    }
    const std::size_t mask = slots.size() - 1;
    std::size_t i = hash & mask;
    while (slots[i].id != kFree) i = (i + 1) & mask;
    slots[i] = {hash, id};
    ++indexed;
}

// With `reuseEqual` an equal style's id is returned and the new text is taken back. Without it the
// patch gets an id of its own but stays out of the index, so later lookups find the earlier id.
std::size_t StyleTable::append(const Json& patch, bool reuseEqual) {
    // The text is written before the key is looked up, so equal texts are found without completing.
    const std::size_t start = patches.size();
    if (patch.isObject()) patch.write(patches, -1, 0);
    const std::string_view text = std::string_view(patches).substr(start);
    // One buffer for every table: a sheet's table holds no scratch space of its own.
    thread_local std::string key;
    key.clear();
    appendStyleKey(key, patch);
    const std::size_t hash = std::hash<std::string_view>{}(key);
    if (const auto existing = findKey(key, hash, text)) {
        if (reuseEqual) {
            patches.resize(start);
            return *existing;
        }
    } else {
        // Must come before the push below, while the size is still the id the new patch will get.
        indexId(hash, patchEnds.size());
    }
    patchEnds.push_back(patches.size());
    completed.emplace_back();
    return patchEnds.size() - 1;
}

// An id past the end reads as style 0. The reference comes from the table's own entry, filled on
// the first request.
const Json& StyleTable::style(std::size_t id) const {
    if (patchEnds.empty()) return sharedDefaultStyle();
    if (id >= size()) id = 0;
    if (const Json* entry = completed[id].get()) return *entry;
    return completed[id].set(std::make_unique<const Json>(completedAt(id)));
}

std::size_t StyleTable::intern(const Json& style) {
    // Makes the default style id 0 before anything else is stored in an empty table, so the first
    // different style gets id 1.
    if (patchEnds.empty()) append(Json(Json::Type::Object), false);
    return append(style, true);
}

// The whole merged style is stored, yet its key holds only the differences from the default.
// Making style 0 bold this way therefore finds the id that interning {"font":{"bold":true}} had
// given.
std::size_t StyleTable::derive(std::size_t id, const Json& patch) { return intern(mergeStyle(style(id), patch)); }

Json StyleTable::toJson() const {
    Json list(Json::Type::Array);
    forEachStyle([&list](const Json& style) { list.push(Json(style)); });
    return list;
}

void StyleTable::forEachStyle(const std::function<void(const Json&)>& visit) const {
    if (patchEnds.empty()) {
        visit(sharedDefaultStyle());
        return;
    }
    for (std::size_t id = 0; id < size(); ++id) {
        const Json* entry = completed[id].get();
        // Styles completed here are not kept, so a walk does not fill the table's memory. The
        // visitor gets a temporary and must copy what it wants to keep.
        visit(entry ? *entry : completedAt(id));
    }
}

}  // namespace lumicel::model
