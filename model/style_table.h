#pragma once

// A sheet's styles: style objects indexed by id and interned by a canonical
// key, so equal styles share one id whatever the order of their members.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/json.h"

namespace lumicel::model {

// "General" number format, "Aptos" 11, no fill, no borders, bottom-aligned.
core::Json defaultStyle();
// Deep merge of objects; any other patch value replaces the base value whole.
core::Json mergeStyle(const core::Json& base, const core::Json& patch);
// Compact JSON with object members sorted by key (by UTF-16 code units).
void appendCanonicalStyleKey(std::string& out, const core::Json& value);
std::string canonicalStyleKey(const core::Json& value);

// Id 0 always exists; ids stay valid for the table's lifetime, since the
// list only grows.
class StyleTable {
public:
    StyleTable();
    explicit StyleTable(const core::Json::Array& list);

    // Entry 0 for an id out of range.
    const core::Json& style(std::size_t id) const;
    std::size_t intern(const core::Json& style);
    std::size_t derive(std::size_t id, const core::Json& patch);
    core::Json toJson() const;
    std::size_t size() const { return styles.size(); }

private:
    void append(core::Json completed);

    std::vector<core::Json> styles;
    std::unordered_map<std::string, std::size_t> idsByKey;
};

}  // namespace lumicel::model
