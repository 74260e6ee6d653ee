#pragma once

// The data behind the font catalogue: system and web families, substitutes
// and theme font pairs, as plain tables.

#include <cstdint>
#include <string_view>
#include <vector>

namespace lumicel::render {

enum class FontCategory : std::int32_t { Sans = 0, Serif = 1, Mono = 2, Display = 3, Script = 4, Symbol = 5 };

// One row of the fixed family tables; styles: 0 bold and italic, 1 bold only,
// 2 italic only, 3 regular only (always 0 for system families).
struct FontTableRow {
    std::string_view name;
    FontCategory category;
    std::int32_t styles;
};

struct FontSubstitute {
    std::string_view family;
    std::string_view substitute;
};

struct ThemeFontPair {
    std::string_view id;
    std::string_view label;
    std::string_view headings;
    std::string_view body;
};

const std::vector<FontTableRow>& systemFamilyTable();
const std::vector<FontTableRow>& webFamilyTable();
const std::vector<FontSubstitute>& fontSubstitutes();
const std::vector<ThemeFontPair>& themeFontPairs();

}  // namespace lumicel::render
