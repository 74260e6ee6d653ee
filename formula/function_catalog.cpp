/*
 * Answers questions about the function catalogue: which functions belong to a category, carry a
 * name, contain a search text or start with a prefix. Searches and prefix matches fold both sides
 * with foldForSearch, so accents on vowels do not decide a match, while findFunctionInfo compares
 * normalized names exactly. Results point into the catalogue and translation tables and copy no
 * rows. They keep catalogue order, except that suggestions and functionsByPrefix are sorted by
 * bytes.
 */
#include "formula/function_catalog.h"

#include <algorithm>
#include <array>
#include <utility>

#include "formula/function_names.h"

namespace lumicel::formula {

namespace {

constexpr std::array<FunctionCategory, 8> kCategories{
    FunctionCategory::Math,     FunctionCategory::Logical,     FunctionCategory::Text,
    FunctionCategory::Information, FunctionCategory::DateTime, FunctionCategory::Lookup,
    FunctionCategory::Statistical, FunctionCategory::Financial,
};

// Indexed by the numeric value of FunctionCategory, so the order here must follow the enum's.
constexpr std::array<std::string_view, 8> kCategoryNames{
    "Matemáticas y trigonometría", "Lógicas", "Texto", "Información",
    "Fecha y hora", "Búsqueda y referencia", "Estadísticas", "Financieras",
};

// Second bytes of the UTF-8 capitals Á É Í Ó Ú Ü (lead byte C3) and their bases.
char foldedVowel(unsigned char second) {
    switch (second) {
        case 0x81: return 'A';
        case 0x89: return 'E';
        case 0x8D: return 'I';
        case 0x93: return 'O';
        case 0x9A:
        case 0x9C: return 'U';
        // Zero tells the caller to keep the bytes. Ñ (C3 91) ends here, so it remains a letter
        // apart from N.
        default: return 0;
    }
}

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

bool byteLess(std::string_view a, std::string_view b) { return a < b; }  // char_traits compares unsigned

std::vector<std::string_view> buildSuggestionNames() {
    std::vector<std::string_view> names;
    const auto catalog = functionCatalog();
    for (const FunctionInfo& row : catalog) {
        names.push_back(row.english);
        names.push_back(row.spanish);
    }
    for (const FunctionNameTranslation& translation : functionNameTranslations()) {
        // A translation joins the list only when its English name has a catalogue row, so no
        // suggestion lacks an entry to show. This adds the alternative Spanish names of catalogued
        // functions.
        const bool catalogued = std::any_of(catalog.begin(), catalog.end(), [&](const FunctionInfo& row) {
            return row.english == translation.english;
        });
        if (catalogued) names.push_back(translation.spanish);
    }
    std::sort(names.begin(), names.end(), byteLess);
    // unique drops only neighbours, so it relies on the sort above; a name spelled alike in both
    // languages is then offered once.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace

std::span<const FunctionCategory> functionCategories() { return kCategories; }

std::string_view categoryName(FunctionCategory category) {
    const auto index = static_cast<std::size_t>(category);
    // A value beyond the table gives an empty name instead of reading past its end.
    return index < kCategoryNames.size() ? kCategoryNames[index] : std::string_view{};
}

std::vector<const FunctionInfo*> functionsInCategory(FunctionCategory category) {
    std::vector<const FunctionInfo*> rows;
    for (const FunctionInfo& row : functionCatalog()) {
        if (row.category == category) rows.push_back(&row);
    }
    return rows;
}

// Catalogue names are tried first, in either language, and the translation table only after they
// fail. Returns null when neither leads to a row.
const FunctionInfo* findFunctionInfo(std::string_view name) {
    const std::string canonical = normalizeFunctionName(name);
    const auto catalog = functionCatalog();
    for (const FunctionInfo& row : catalog) {
        if (canonical == row.spanish || canonical == row.english) return &row;
    }
    // Spanish alternatives that only the translation table knows (CAMBIA, SUMA.SI, ...).
    const std::string english = toEnglishFunctionName(name);
    for (const FunctionInfo& row : catalog) {
        if (english == row.english) return &row;
    }
    return nullptr;
}

std::string foldForSearch(std::string_view text) {
    const std::string normalized = normalizeFunctionName(text);
    std::string folded;
    folded.reserve(normalized.size());
    for (std::size_t i = 0; i < normalized.size(); ++i) {
        // The length check keeps a lead byte at the very end from reading past the text; it is
        // then copied as it is. Otherwise the two bytes of Ó, C3 93, become the single byte O.
        if (static_cast<unsigned char>(normalized[i]) == 0xC3 && i + 1 < normalized.size()) {
            if (const char base = foldedVowel(static_cast<unsigned char>(normalized[i + 1]))) {
                folded += base;
                ++i;
                continue;
            }
        }
        folded += normalized[i];
    }
    return folded;
}

// The whole name must match, not just its beginning.
std::optional<FunctionCategory> parseCategory(std::string_view text) {
    const std::string folded = foldForSearch(text);
    for (FunctionCategory category : kCategories) {
        if (folded == foldForSearch(categoryName(category))) return category;
    }
    return std::nullopt;
}

std::vector<const FunctionInfo*> searchFunctions(std::string_view query) {
    const std::string q = foldForSearch(query);
    std::vector<const FunctionInfo*> rows;
    for (const FunctionInfo& row : functionCatalog()) {
        // An empty query lists the entire catalogue; otherwise a match anywhere in either name or
        // the description is enough.
        if (q.empty() || contains(foldForSearch(row.spanish), q) || contains(foldForSearch(row.english), q) ||
            contains(foldForSearch(row.description), q)) {
            rows.push_back(&row);
        }
    }
    return rows;
}

std::vector<std::string_view> functionNameSuggestions(std::string_view prefix, std::size_t limit) {
    // Built on the first call and kept, so later calls only fold and compare.
    static const std::vector<std::string_view> names = buildSuggestionNames();
    const std::string p = foldForSearch(prefix);
    std::vector<std::string_view> result;
    for (std::string_view name : names) {
        // Tested before adding, so a limit of 0 gives an empty list. The limit keeps the first
        // matches in byte order, where an accented capital comes after every plain letter.
        if (result.size() >= limit) break;
        if (foldForSearch(name).starts_with(p)) result.push_back(name);
    }
    return result;
}

// Looks at Spanish names only. Each folded name is kept beside its row, so sorting need not fold
// it again and accented vowels sort with their plain letters.
std::vector<const FunctionInfo*> functionsByPrefix(std::string_view prefix) {
    const std::string p = foldForSearch(prefix);
    std::vector<std::pair<std::string, const FunctionInfo*>> kept;
    for (const FunctionInfo& row : functionCatalog()) {
        std::string key = foldForSearch(row.spanish);
        if (key.starts_with(p)) kept.emplace_back(std::move(key), &row);
    }
    // Stable, so rows whose folded names are equal keep their catalogue order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return byteLess(a.first, b.first); });
    std::vector<const FunctionInfo*> rows;
    rows.reserve(kept.size());
    for (const auto& entry : kept) rows.push_back(entry.second);
    return rows;
}

}  // namespace lumicel::formula
