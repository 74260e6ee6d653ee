/*
 * Builds the rows of a font chooser and keeps the short list of recently used families. A query
 * goes through two kinds of folding: the theme and recent sections ignore case but keep accents,
 * while the catalogue search also drops accents and combining marks. Each row is made by the same
 * function, which takes category and web font status from the catalogue and asks the caller's test
 * whether the family is installed. The recent list belongs to the caller, and the functions here
 * edit it in place or turn it to and from JSON.
 */
#include "render/font/font_chooser.h"

#include "core/json.h"
#include "core/unicode.h"

#include <algorithm>
#include <array>

namespace lumicel::render {

namespace {

// U+0100 to U+017F: the first character of each canonical decomposition;
// letters without one stay as they are.
constexpr std::u32string_view kLatinExtendedA =
    U"AaAaAaCcCcCcCcDd\u0110\u0111EeEeEeEeEeGgGg"
    U"GgGgHh\u0126\u0127IiIiIiIiI\u0131\u0132\u0133JjKk\u0138LlLlLl\u013F"
    U"\u0140\u0141\u0142NnNnNn\u0149\u014A\u014BOoOoOo\u0152\u0153RrRrRrSsSsSs"
    U"SsTtTt\u0166\u0167UuUuUuUuUuUuWwYyYZzZzZz\u017F";
// The table is indexed by code point minus 0x100, up to 0x17F, so a character lost or added in the
// literal would shift the letters after it. For example U+0161 is entry 97, an "s".
static_assert(kLatinExtendedA.size() == 128);

// Whole blocks of combining marks. Dropping them makes a letter followed by a separate accent fold
// like the single accented character.
bool isCombiningMark(char32_t c) {
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// A family with the role shown in parentheses after its name.
struct ThemeFamily {
    std::string_view family;
    std::string_view role;
};

// The headings and body families of the default "aptos" theme.
constexpr std::array<ThemeFamily, 2> kThemeFamilies = {{{"Aptos Display", "Títulos"}, {"Aptos Narrow", "Cuerpo"}}};

// The filter must already be trimmed and case-folded, because only the name is folded here.
// Accents count on both sides.
bool filterAccepts(const std::string& filter, std::string_view name) {
    return filter.empty() || caseFoldFamily(name).find(filter) != std::string::npos;
}

}  // namespace

std::string foldFamilyForSearch(std::string_view text) {
    std::u32string folded;
    for (const char32_t c : core::utf8ToUtf32(text)) {
        if (isCombiningMark(c)) continue;
        // The Latin Extended-A letters come from the table above, the other characters go through
        // the core folding. Lower case comes after this step, so U+0130 first becomes "I" and then
        // a plain "i".
        const char32_t base = c >= 0x100 && c <= 0x17F ? kLatinExtendedA[c - 0x100] : core::foldAccent(c);
        folded += core::toLowerCodePoint(base);
    }
    // Trimming comes last, so blanks left at an edge once a mark is dropped go too.
    return core::utf32ToUtf8(trimUnicodeSpace(folded));
}

// Returns pointers into the catalogue, not copies. One pass fills two lists, which keeps catalogue
// order within both.
std::vector<const FontFamilyInfo*> searchFontFamilies(std::string_view query) {
    const std::string folded = foldFamilyForSearch(query);
    std::vector<const FontFamilyInfo*> starting, containing;
    for (const FontFamilyInfo& info : fontCatalogue()) {
        // A blank query, or one made of marks alone, folds to nothing and lists the whole
        // catalogue.
        if (folded.empty()) {
            starting.push_back(&info);
            continue;
        }
        const std::string name = foldFamilyForSearch(info.name);
        if (name.starts_with(folded))
            starting.push_back(&info);
        else if (name.find(folded) != std::string::npos)
            containing.push_back(&info);
    }
    starting.insert(starting.end(), containing.begin(), containing.end());
    return starting;
}

FontChooserEntry makeFontChooserEntry(const std::string& family, const std::string& text, const InstalledTest& installed) {
    // An unknown family is treated as sans: no badge, previewed in its own face, and no category
    // in its detail.
    const FontFamilyInfo* info = findFontFamily(family);
    const FontCategory category = info ? info->category : FontCategory::Sans;
    FontChooserEntry entry;
    entry.family = family;
    entry.text = text;
    if (category != FontCategory::Sans) entry.badge = fontCategoryLabel(category);
    // A symbol face would draw the name as pictures, so its row is not previewed in it.
    entry.previewInOwnFace = category != FontCategory::Symbol;
    entry.selectable = true;
    entry.detail = family;
    if (info) {
        entry.detail += " \u2014 ";
        entry.detail += fontCategoryLabel(category);
    }
    const bool webFont = info && info->isWebFont;
    // When the caller gives a test, it alone decides. Without one, web fonts are taken as not
    // installed and the others as installed, so Lobster gets the note and Calibri does not.
    if (installed ? !installed(family) : webFont)
        entry.detail += webFont ? " \u00B7 fuente web: no instalada, se pinta con la de reserva"
                                : " \u00B7 no instalada, se pinta con la de reserva";
    return entry;
}

std::vector<FontChooserSection> buildFontChooserList(std::string_view query, const std::vector<std::string>& recent,
                                                     const InstalledTest& installed) {
    // Accents are kept in this filter. The catalogue search below folds it again, so "garamónd"
    // finds Garamond there but not among the recent families.
    const std::string filter = caseFoldFamily(trimFamilyName(query));
    std::vector<FontChooserSection> sections;

    FontChooserSection theme{"Fuentes del tema", {}};
    for (const ThemeFamily& row : kThemeFamilies) {
        if (!filterAccepts(filter, row.family)) continue;
        const std::string family(row.family);
        theme.entries.push_back(makeFontChooserEntry(family, family + " (" + std::string(row.role) + ")", installed));
    }
    if (!theme.entries.empty()) sections.push_back(std::move(theme));

    FontChooserSection used{"Usadas recientemente", {}};
    for (const std::string& family : recent)
        if (filterAccepts(filter, family)) used.entries.push_back(makeFontChooserEntry(family, family, installed));
    if (!used.entries.empty()) sections.push_back(std::move(used));

    FontChooserSection all{"Todas las fuentes", {}};
    for (const FontFamilyInfo* info : searchFontFamilies(filter)) {
        const std::string family(info->name);
        all.entries.push_back(makeFontChooserEntry(family, family, installed));
    }
    // The last section is never empty: without a match it holds one row that cannot be selected
    // and has no family, telling the user that Enter applies the typed name.
    if (all.entries.empty()) {
        FontChooserEntry placeholder;
        placeholder.text = "Sin coincidencias (Intro aplica el nombre tal cual)";
        all.entries.push_back(std::move(placeholder));
    }
    sections.push_back(std::move(all));
    return sections;
}

void parseRecentFonts(std::vector<std::string>& list, std::string_view json) {
    // Cleared before parsing, so text that is broken or not an array leaves an empty list, not the
    // old one.
    list.clear();
    const auto parsed = core::Json::parse(json);
    const core::Json* value = std::get_if<core::Json>(&parsed);
    if (!value || !value->isArray()) return;
    // The limit counts the names kept, not the items read: numbers, nulls and blank strings take
    // up no place.
    for (std::size_t i = 0; i < value->size() && list.size() < kMaxRecentFonts; ++i) {
        const core::Json& item = value->at(i);
        if (item.isString() && !trimFamilyName(item.asString()).empty()) list.push_back(item.asString());
    }
}

std::string recentFontsToJson(const std::vector<std::string>& list) {
    core::Json array(core::Json::Type::Array);
    for (const std::string& family : list) array.push(core::Json(family));
    // Written without indentation, on one line.
    return array.dump(-1);
}

void addRecentFont(std::vector<std::string>& list, std::string_view family) {
    // A copy is taken before the list is touched, so the argument may view one of the list's own
    // strings.
    const std::string trimmed = trimFamilyName(family);
    if (trimmed.empty()) return;
    const FontFamilyInfo* info = findFontFamily(trimmed);
    // A catalogued family is stored in the catalogue's spelling, so "arial" and "Arial" end up as
    // one entry.
    const std::string spelling = info ? std::string(info->name) : trimmed;
    const std::string key = caseFoldFamily(spelling);
    // The old entry goes before the new one is put in front. Choosing a family again thus moves it
    // up, and a full list does not lose its last name for it.
    std::erase_if(list, [&](const std::string& name) { return equalsFoldedFamily(key, name); });
    list.insert(list.begin(), spelling);
    if (list.size() > kMaxRecentFonts) list.resize(kMaxRecentFonts);
}

}  // namespace lumicel::render
