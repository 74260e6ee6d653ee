#pragma once

// The fixed catalogue of font families the program knows, by category, with
// their styles, substitutes and theme pairs, and how family names are trimmed
// and compared.

#include "render/font/font_tables.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumicel::render {

struct FontCategoryInfo {
    FontCategory category;
    std::string_view key;
    std::string_view label;
};

struct FontFamilyInfo {
    std::string_view name;
    FontCategory category;
    bool isWebFont;
    // The families that stand in for a system family, most alike first.
    std::vector<std::string_view> substitutes;
    std::int32_t styles;
};

// Family-name text helpers.
std::u32string trimUnicodeSpace(std::u32string_view text);
std::string trimFamilyName(std::string_view text);
std::string caseFoldFamily(std::string_view text);
bool equalsFoldedFamily(std::string_view foldedKey, std::string_view name);
bool lessFamilyName(std::string_view a, std::string_view b);

// The fixed catalogue, built once on first use.
const std::vector<FontFamilyInfo>& fontCatalogue();
const FontFamilyInfo* findFontFamily(std::string_view name);
FontCategory fontFamilyCategory(std::string_view name);
bool isWebFontFamily(std::string_view name);
std::vector<std::string_view> allFontFamilyNames();
const std::vector<FontCategoryInfo>& fontCategories();
std::string_view fontCategoryKey(FontCategory category);
std::string_view fontCategoryLabel(FontCategory category);
std::string_view fontStyleCode(std::int32_t styles);
const std::vector<std::string_view>& genericFallbackFamilies(FontCategory category);
bool isGenericFamilyKeyword(std::string_view name);
const ThemeFontPair* findThemeFontPair(std::string_view id);

// "Arial CE" is "Arial": a Windows code-page suffix (" CE", " Cyr", " Greek", " Tur", " Baltic", in any case) dropped.
std::string_view withoutCodePageSuffix(std::string_view family);
// Candidates for painting a requested family, most wanted first.
std::vector<std::string> fontFallbackChain(std::string_view requested, std::string_view documentDefault);
std::string quoteCssFamily(std::string_view name);
std::string cssFontFamilyList(std::string_view requested, std::string_view documentDefault);

// Which families are installed and what each requested text resolved to.
class FontCatalog {
public:
    FontCatalog(std::vector<std::string> families, std::string defaultFamily);

    bool isInstalled(std::string_view name) const;
    // The reference stays valid for the catalogue's lifetime.
    const std::string& resolveForPainting(const std::string& requested);

private:
    std::vector<std::string> installed;
    std::string defaultFamily;
    std::unordered_map<std::string, std::string> memo;
};

}  // namespace lumicel::render
