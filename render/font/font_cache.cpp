/*
 * Turns a requested family, style and point size into a JUCE font whose em has the wanted pixel
 * size, and keeps the result for the next request. A request goes through the catalog to a
 * resolved family, then to a key in the font map; on a miss the font is built by choosing a face
 * style and scaling by that face's measured height. Resolved names, built fonts and face heights
 * are memoised separately, so clearing the fonts keeps the measured heights.
 */
#include "render/font/font_cache.h"

#include "render/font/font_face_metrics.h"
#include "render/font/font_scan.h"

#include <charconv>
#include <cmath>

namespace lumicel::render {

namespace {

constexpr std::size_t maxCachedFonts = 4096;

// Compares whole words, case-sensitively, so "SemiBold" does not count as "Bold".
bool hasWord(const juce::String& style, const char* word) {
    juce::StringArray words;
    words.addTokens(style, " ", "");
    return words.contains(word);
}

bool styleMatches(const juce::String& style, bool bold, bool italic) {
    const bool slanted = hasWord(style, "Italic") || hasWord(style, "Oblique");
    return hasWord(style, "Bold") == bold && slanted == italic;
}

const std::vector<const char*>& plainStyleNames(bool bold, bool italic) {
    static const std::vector<const char*> regular{"Regular", "Book", "Roman", "Normal"};
    static const std::vector<const char*> boldOnly{"Bold"};
    static const std::vector<const char*> italicOnly{"Italic", "Oblique"};
    static const std::vector<const char*> boldItalic{"Bold Italic", "Bold Oblique"};
    if (bold) return italic ? boldItalic : boldOnly;
    return italic ? italicOnly : regular;
}

}  // namespace

// 11 points give 14.666..., rounded to 14.67. NaN, infinite, zero and negative sizes get that same
// value, while a tiny positive size such as 0.001 rounds to 0.
double fontPixelSize(double points) {
    if (!std::isfinite(points) || points <= 0) return std::round(1466.6666666666665) / 100;
    double px = points * 4 / 3;
    // Multiplying by 4 can overflow where the result itself still fits: 1e308 becomes infinite
    // above but about 1.33e308 here. Its hundredths overflow too, so it is returned unrounded.
    if (!std::isfinite(px)) px = points * 1.3333333333333333;
    return std::isfinite(px * 100) ? std::round(px * 100) / 100 : px;
}

namespace {

void appendAsciiLower(std::string& out, std::string_view text) {
    for (char c : text) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The 0x01 byte keeps a family ending in digits apart from the size that follows. The largest
// double needs 309 digits, a point and six decimals, so 400 characters always hold it.
void appendFontKey(std::string& key, std::string_view resolvedFamily, double px, bool bold, bool italic) {
    appendAsciiLower(key, resolvedFamily);
    key += '\x01';
    // Fixed with six decimals, as std::to_string writes a double, without printf's cost.
    char digits[400];
    const auto written = std::to_chars(digits, digits + sizeof digits, px, std::chars_format::fixed, 6);
    key.append(digits, written.ptr);
    key += bold ? 'b' : '-';
    key += italic ? 'i' : '-';
}

}  // namespace

std::string asciiLower(std::string_view text) {
    std::string lower;
    appendAsciiLower(lower, text);
    return lower;
}

std::string fontKey(std::string_view resolvedFamily, double px, bool bold, bool italic) {
    std::string key;
    appendFontKey(key, resolvedFamily, px, bold, italic);
    return key;
}

// Among equally short matches the first listed wins, since the comparison is strict.
std::optional<juce::String> chooseTypefaceStyle(const juce::StringArray& styles, bool bold, bool italic) {
    for (const char* plain : plainStyleNames(bold, italic))
        if (styles.contains(plain)) return juce::String(plain);
    std::optional<juce::String> shortest;
    for (const auto& style : styles)
        if (styleMatches(style, bold, italic) && (!shortest || style.length() < shortest->length())) shortest = style;
    return shortest;
}

FontCache FontCache::loadSystemFamilies() { return FontCache(installedFontFamilies(), {}); }

// The default family is worked out from the families member, and the catalog from both, so these
// members must stay declared in this order. Of two installed names that fold alike, the first
// spelling is kept.
FontCache::FontCache(std::vector<std::string> familiesIn, std::string defaultFamilyIn)
    : families(std::move(familiesIn)),
      defaultFamily(defaultFamilyIn.empty() ? defaultUiFamily() : std::move(defaultFamilyIn)),
      catalog(families, defaultFamily) {
    for (const auto& family : families) installedSpelling.emplace(caseFoldFamily(family), family);
}

std::string FontCache::defaultUiFamily() const {
    for (const char* preferred : {"Segoe UI", "Arial", "Liberation Sans", "DejaVu Sans", "Noto Sans"}) {
        const std::string wanted = asciiLower(preferred);
        for (const auto& family : families)
            if (asciiLower(family) == wanted) return family;
    }
    return juce::Font::getDefaultSansSerifFontName().toStdString();
}

const std::string& FontCache::resolveFamily(std::string_view family) {
    return catalog.resolveForPainting(std::string(family));
}

bool FontCache::isInstalled(std::string_view family) const { return catalog.isInstalled(family); }

// The key uses the rounded pixel size, so nearly equal point sizes share one font.
juce::Font FontCache::getFont(std::string_view family, bool bold, bool italic, double sizePt) {
    const std::string& resolved = resolveFamily(family);
    const double px = fontPixelSize(sizePt);
    keyBuffer.clear();
    appendFontKey(keyBuffer, resolved, px, bold, italic);
    if (const auto hit = fonts.find(keyBuffer); hit != fonts.end()) return hit->second;

    juce::Font font = buildFont(resolved, bold, italic, px);
    // Emptying the whole map bounds its size without tracking use; callers hold fonts by value and
    // are unaffected.
    if (fonts.size() >= maxCachedFonts) fonts.clear();
    return fonts.emplace(keyBuffer, std::move(font)).first->second;
}

juce::Font FontCache::getFont(const FontSpec& spec) { return getFont(spec.family, spec.bold, spec.italic, spec.sizePt); }

// Replacing the catalog also forgets what names resolved to, so references from resolveFamily must
// not be kept across this call.
void FontCache::clearFonts() {
    fonts.clear();
    catalog = FontCatalog(families, defaultFamily);
}

juce::Font FontCache::buildFont(const std::string& family, bool bold, bool italic, double px) {
    // The resolved name may carry the catalogue's spelling rather than the installed one. A
    // default family that is not installed is passed on as it stands.
    const auto spelling = installedSpelling.find(caseFoldFamily(family));
    const juce::String name = juce::String::fromUTF8(
        spelling != installedSpelling.end() ? spelling->second.c_str() : family.c_str());
    prepareFontFamily(name.toStdString());
    const auto style = chooseTypefaceStyle(juce::Font::findAllTypefaceStyles(name), bold, italic);
    const int flags = (bold ? juce::Font::bold : 0) | (italic ? juce::Font::italic : 0);
    // The height of 12 is provisional, needed only to obtain the typeface whose metrics set the
    // real one.
    juce::Font font = style ? juce::Font(name, *style, 12.0f) : juce::Font(name, 12.0f, flags);

    // The size is the em: JUCE's height spans ascender to descender.
    const double perEm = heightPerEm(font);
    // With a ratio of 2288 / 2048, 14.67 pixels become a JUCE height of about 16.39.
    if (perEm > 0) return font.withHeight(static_cast<float>(px * perEm));
    return font.withPointHeight(static_cast<float>(px));
}

// Keyed by the names the typeface reports, not those requested, so a placeholder family is
// measured by its real face.
double FontCache::heightPerEm(const juce::Font& font) {
    const auto typeface = font.getTypefacePtr();
    if (typeface == nullptr) return 0;
    const std::string face = typeface->getName().toStdString();
    const std::string style = typeface->getStyle().toStdString();
    const std::string key = face + '\x01' + style;
    if (const auto hit = faceHeights.find(key); hit != faceHeights.end()) return hit->second;
    // An unknown face is stored as 0 too, so the failed search is not repeated and buildFont falls
    // back to the point height.
    const double perEm = faceHeightPerEm(face, style).value_or(0);
    faceHeights.emplace(key, perEm);
    return perEm;
}

}  // namespace lumicel::render
