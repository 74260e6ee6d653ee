#pragma once

// The data behind a font chooser: theme, recently used and catalogued
// families filtered by a query, and the recently used list with its JSON form.

#include "render/font/font_catalogue.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumicel::render {

// Whether a family is installed; may be empty.
using InstalledTest = std::function<bool(std::string_view)>;

struct FontChooserEntry {
    std::string family;  // empty in the placeholder row
    std::string text;
    std::string badge;   // the category label, empty for sans
    std::string detail;
    bool previewInOwnFace = false;
    bool selectable = false;
};

struct FontChooserSection {
    std::string title;
    std::vector<FontChooserEntry> entries;
};

inline constexpr std::size_t kMaxRecentFonts = 6;

// Without marks and accents, in lower case, trimmed.
std::string foldFamilyForSearch(std::string_view text);
// Names starting with the query first, then names holding it, each in catalogue order.
std::vector<const FontFamilyInfo*> searchFontFamilies(std::string_view query);
FontChooserEntry makeFontChooserEntry(const std::string& family, const std::string& text, const InstalledTest& installed);
// Theme and recent sections when they have rows, then always every match of the catalogue.
std::vector<FontChooserSection> buildFontChooserList(std::string_view query, const std::vector<std::string>& recent,
                                                     const InstalledTest& installed);

void parseRecentFonts(std::vector<std::string>& list, std::string_view json);
std::string recentFontsToJson(const std::vector<std::string>& list);
void addRecentFont(std::vector<std::string>& list, std::string_view family);

}  // namespace lumicel::render
