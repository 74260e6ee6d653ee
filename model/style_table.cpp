#include "model/style_table.h"

#include <algorithm>

#include "core/unicode.h"

namespace lumicel::model {

namespace {

using core::Json;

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

const Json& sharedDefaultStyle() {
    static const Json style = defaultStyle();
    return style;
}

Json completeStyle(const Json& style) { return mergeStyle(sharedDefaultStyle(), style); }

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
    for (auto* member : sorted) keyed.emplace_back(core::utf8ToUtf16(member->first), member);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) sorted[i] = keyed[i].second;
    return sorted;
}

}  // namespace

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

Json mergeStyle(const Json& base, const Json& patch) {
    Json result = base.isObject() ? base : Json(Json::Type::Object);
    if (patch.isObject()) mergeInto(result, patch);
    return result;
}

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

StyleTable::StyleTable() { append(defaultStyle()); }

StyleTable::StyleTable(const Json::Array& list) {
    if (list.empty()) {
        append(defaultStyle());
        return;
    }
    styles.reserve(list.size());
    for (const Json& element : list) append(completeStyle(element));
}

void StyleTable::append(Json completed) {
    // The first id of a key wins, so emplace leaves an existing entry alone.
    idsByKey.emplace(canonicalStyleKey(completed), styles.size());
    styles.push_back(std::move(completed));
}

const Json& StyleTable::style(std::size_t id) const { return id < styles.size() ? styles[id] : styles.front(); }

std::size_t StyleTable::intern(const Json& style) {
    Json completed = completeStyle(style);
    std::string key = canonicalStyleKey(completed);
    if (auto found = idsByKey.find(key); found != idsByKey.end()) return found->second;
    std::size_t id = styles.size();
    styles.push_back(std::move(completed));
    idsByKey.emplace(std::move(key), id);
    return id;
}

std::size_t StyleTable::derive(std::size_t id, const Json& patch) { return intern(mergeStyle(style(id), patch)); }

Json StyleTable::toJson() const {
    Json list(Json::Type::Array);
    for (const Json& style : styles) list.push(Json(style));
    return list;
}

}  // namespace lumicel::model
