/*
 * Holds the known font families in one sorted table and uses it to decide what a requested name
 * may be painted or written in CSS as. The system and web tables are merged once, on first use,
 * and indexed by folded name. A request becomes a chain of candidates: the family, its
 * substitutes, then the generic families of its category. The CSS list writes out that whole
 * chain, while FontCatalog walks it to the first installed family and remembers the answer for
 * each requested text.
 */
#include "render/font/font_catalogue.h"

#include "core/unicode.h"

#include <algorithm>

namespace lumicel::render {

namespace {

// Besides ordinary blanks this takes in the no-break spaces and U+FEFF, the byte order mark, so
// names pasted with them still match.
bool isUnicodeSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// The explicit signed type gives one order on every platform, whatever the sign of plain char.
// Bytes of non-ASCII characters become negative and sort before all ASCII.
signed char foldedByte(char c) {
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return static_cast<signed char>(lower);
}

// Matches the family's spelling exactly and keeps the table's order, which is the order of
// preference.
std::vector<std::string_view> substitutesOf(std::string_view family) {
    std::vector<std::string_view> found;
    for (const auto& row : fontSubstitutes())
        if (row.family == family) found.push_back(row.substitute);
    return found;
}

struct Catalogue {
    std::vector<FontFamilyInfo> rows;
    std::unordered_map<std::string, std::size_t> index;

    Catalogue() {
        std::unordered_map<std::string, bool> seen;
        const auto add = [&](const FontTableRow& row, bool isWeb) {
            // The first row with a given folded name wins. System rows are added first, so a
            // family in both tables stays a system family and keeps its substitutes.
            if (!seen.emplace(caseFoldFamily(row.name), true).second) return;
            rows.push_back({row.name, row.category, isWeb,
                            isWeb ? std::vector<std::string_view>{} : substitutesOf(row.name), isWeb ? row.styles : 0});
        };
        for (const auto& row : systemFamilyTable()) add(row, false);
        for (const auto& row : webFamilyTable()) add(row, true);
        std::stable_sort(rows.begin(), rows.end(),
                         [](const FontFamilyInfo& a, const FontFamilyInfo& b) { return lessFamilyName(a.name, b.name); });
        // The index stores positions, so it can be filled only once the rows are sorted.
        for (std::size_t i = 0; i < rows.size(); ++i) index.emplace(caseFoldFamily(rows[i].name), i);
    }
};

// Built on the first call and constant afterwards, so pointers and views into its rows stay valid
// while the program runs.
const Catalogue& catalogue() {
    static const Catalogue instance;
    return instance;
}

}  // namespace

std::u32string trimUnicodeSpace(std::u32string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isUnicodeSpace(text[first])) ++first;
    while (last > first && isUnicodeSpace(text[last - 1])) --last;
    return std::u32string(text.substr(first, last - first));
}

std::string trimFamilyName(std::string_view text) {
    return core::utf32ToUtf8(trimUnicodeSpace(core::utf8ToUtf32(text)));
}

// Does not trim; a caller that accepts stray blanks must trim first, as findFontFamily does.
std::string caseFoldFamily(std::string_view text) {
    return core::utf32ToUtf8(core::toLower(core::utf8ToUtf32(text)));
}

// Only the name is folded here, so the key must already have come from caseFoldFamily.
bool equalsFoldedFamily(std::string_view foldedKey, std::string_view name) {
    return caseFoldFamily(name) == foldedKey;
}

// When one name begins the other, the shorter comes first: "Arial" before "Arial Black". Names
// differing only in ASCII case are equal here, and the stable sort leaves them in table order.
bool lessFamilyName(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const signed char x = foldedByte(a[i]);
        const signed char y = foldedByte(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

const std::vector<FontFamilyInfo>& fontCatalogue() { return catalogue().rows; }

// Ignores case and surrounding blanks, and gives null for a family the catalogue lacks.
const FontFamilyInfo* findFontFamily(std::string_view name) {
    const auto& cat = catalogue();
    const auto found = cat.index.find(caseFoldFamily(trimFamilyName(name)));
    return found == cat.index.end() ? nullptr : &cat.rows[found->second];
}

// An unknown family counts as sans, the same assumption fontFallbackChain makes.
FontCategory fontFamilyCategory(std::string_view name) {
    const FontFamilyInfo* row = findFontFamily(name);
    return row ? row->category : FontCategory::Sans;
}

bool isWebFontFamily(std::string_view name) {
    const FontFamilyInfo* row = findFontFamily(name);
    return row && row->isWebFont;
}

std::vector<std::string_view> allFontFamilyNames() {
    std::vector<std::string_view> names;
    names.reserve(fontCatalogue().size());
    for (const auto& row : fontCatalogue()) names.push_back(row.name);
    return names;
}

// The rows must follow the numeric order of FontCategory, because the key and label lookups use
// the category as an index.
const std::vector<FontCategoryInfo>& fontCategories() {
    static const std::vector<FontCategoryInfo> rows{
        {FontCategory::Sans, "sans", "Sans serif"},        {FontCategory::Serif, "serif", "Serif"},
        {FontCategory::Mono, "mono", "Monoespaciada"},     {FontCategory::Display, "display", "Decorativa"},
        {FontCategory::Script, "script", "Manuscrita"},    {FontCategory::Symbol, "symbol", "Símbolos"},
    };
    return rows;
}

// There is no range check, so the category must be one that has a row.
std::string_view fontCategoryKey(FontCategory category) {
    return fontCategories()[static_cast<std::size_t>(category)].key;
}

std::string_view fontCategoryLabel(FontCategory category) {
    return fontCategories()[static_cast<std::size_t>(category)].label;
}

// Anything but 1, 2 or 3 reads as "bi", including the 0 that system families carry.
std::string_view fontStyleCode(std::int32_t styles) {
    switch (styles) {
        case 1: return "b";
        case 2: return "i";
        case 3: return "r";
        default: return "bi";
    }
}

// Display and symbol families share the sans list. Each list ends in a CSS keyword, which serves
// the CSS output and is skipped when resolving for painting.
const std::vector<std::string_view>& genericFallbackFamilies(FontCategory category) {
    static const std::vector<std::string_view> serif{"Cambria", "Georgia", "Times New Roman", "serif"};
    static const std::vector<std::string_view> mono{"Consolas", "Courier New", "monospace"};
    static const std::vector<std::string_view> script{"Segoe Script", "Brush Script MT", "cursive"};
    static const std::vector<std::string_view> sans{"Aptos", "Calibri", "Segoe UI", "sans-serif"};
    switch (category) {
        case FontCategory::Serif: return serif;
        case FontCategory::Mono: return mono;
        case FontCategory::Script: return script;
        default: return sans;
    }
}

// Must know the keyword that ends each generic list, or resolveForPainting would look it up as a
// family name.
bool isGenericFamilyKeyword(std::string_view name) {
    return name == "sans-serif" || name == "serif" || name == "monospace" || name == "cursive";
}

const ThemeFontPair* findThemeFontPair(std::string_view id) {
    for (const auto& row : themeFontPairs())
        if (row.id == id) return &row;
    return nullptr;
}

// At most one suffix is removed, and the result is a view into the argument. The suffixes must be
// written in lower case, since only the family's side is folded.
std::string_view withoutCodePageSuffix(std::string_view family) {
    for (std::string_view suffix : {" ce", " cyr", " greek", " tur", " baltic"}) {
        // A name that is nothing but a suffix is left whole, so a non-empty name never becomes
        // empty.
        if (family.size() <= suffix.size()) continue;
        const std::string_view tail = family.substr(family.size() - suffix.size());
        if (std::equal(tail.begin(), tail.end(), suffix.begin(),
                       [](char a, char b) { return foldedByte(a) == static_cast<signed char>(b); }))
            return family.substr(0, family.size() - suffix.size());
    }
    return family;
}

// For "Times New Roman CE" the chain starts with that text, then "Times New Roman" and its
// substitutes, then Cambria, Georgia and the rest of the serif list with theirs. A blank request
// starts from the document default.
std::vector<std::string> fontFallbackChain(std::string_view requested, std::string_view documentDefault) {
    std::string name = trimFamilyName(requested);
    if (name.empty()) name = std::string(documentDefault);
    const FontFamilyInfo* row = findFontFamily(name);
    // A known family enters in the catalogue's spelling, an unknown one as typed.
    std::vector<std::string> raw{row ? std::string(row->name) : name};
    // Old documents name a family with the code page of its Windows font file.
    if (const std::string_view base = withoutCodePageSuffix(name); !row && base.size() < name.size())
        if ((row = findFontFamily(base))) raw.emplace_back(row->name);
    // After a suffix is dropped, row is the base family, so its substitutes and category apply
    // from here on.
    if (row) raw.insert(raw.end(), row->substitutes.begin(), row->substitutes.end());
    // A serif, monospaced or script family without a stand-in of its own
    // takes those of its generic families, so that it keeps its kind; a sans
    // one does not, so that only Calibri and Aptos print in Carlito and the
    // rest in the default sans.
    const FontCategory category = row ? row->category : FontCategory::Sans;
    const bool keepsKind =
        category == FontCategory::Serif || category == FontCategory::Mono || category == FontCategory::Script;
    for (std::string_view generic : genericFallbackFamilies(category)) {
        raw.emplace_back(generic);
        const FontFamilyInfo* genericRow = keepsKind ? findFontFamily(generic) : nullptr;
        if (genericRow) raw.insert(raw.end(), genericRow->substitutes.begin(), genericRow->substitutes.end());
    }

    // Repeats are dropped at their later place: Calibri requested stays first and is not listed
    // again after Aptos. The comparison is exact, case included.
    std::vector<std::string> chain;
    for (auto& item : raw)
        if (std::find(chain.begin(), chain.end(), item) == chain.end()) chain.push_back(std::move(item));
    return chain;
}

// Plain names go bare, which matters for the generic words: "sans-serif" in quotes would name a
// family instead of the keyword. Names with spaces or non-ASCII letters are quoted, and quotes
// inside them are dropped so they cannot end the string early.
std::string quoteCssFamily(std::string_view name) {
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const bool bare = !name.empty() && isLetter(name.front()) &&
                      std::all_of(name.begin(), name.end(),
                                  [&](char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '-'; });
    if (bare) return std::string(name);
    std::string quoted = "\"";
    for (char c : name)
        if (c != '"') quoted += c;
    return quoted + "\"";
}

// Keeps the chain's order, since CSS takes the first family available.
std::string cssFontFamilyList(std::string_view requested, std::string_view documentDefault) {
    std::string list;
    for (const auto& family : fontFallbackChain(requested, documentDefault)) {
        if (!list.empty()) list += ", ";
        list += quoteCssFamily(family);
    }
    return list;
}

FontCatalog::FontCatalog(std::vector<std::string> families, std::string defaultFamily)
    : defaultFamily(std::move(defaultFamily)) {
    installed.reserve(families.size());
    for (const auto& family : families) installed.push_back(caseFoldFamily(family));
    // isInstalled searches by halves, which needs the folded names sorted.
    std::sort(installed.begin(), installed.end());
}

bool FontCatalog::isInstalled(std::string_view name) const {
    const std::string key = caseFoldFamily(name);
    const auto found = std::lower_bound(installed.begin(), installed.end(), key);
    return found != installed.end() && *found == key;
}

// The memo is keyed by the text exactly as requested, so "calibri" and "Calibri" are stored apart
// though they resolve alike. References to its values survive later insertions, as unordered_map
// does not move its elements.
const std::string& FontCatalog::resolveForPainting(const std::string& requested) {
    if (const auto hit = memo.find(requested); hit != memo.end()) return hit->second;
    // Stands when no candidate is installed, and is not itself checked against the installed
    // families.
    std::string result = defaultFamily;
    for (auto& candidate : fontFallbackChain(requested, "Aptos")) {
        if (isGenericFamilyKeyword(candidate) || !isInstalled(candidate)) continue;
        // Keeps the chain's spelling, which can differ in case from the installed one; FontCache
        // maps it back before asking JUCE.
        result = std::move(candidate);
        break;
    }
    return memo.emplace(requested, std::move(result)).first->second;
}

}  // namespace lumicel::render
