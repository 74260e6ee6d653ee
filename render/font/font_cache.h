#pragma once

// Fonts for painting: family names resolved against the installed families,
// each font built once, and the font size taken as the em whatever JUCE makes
// of a face's height.

#include "render/font/font_catalogue.h"

#include "render/juce_graphics_lean.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumicel::render {

struct FontSpec {
    std::string family;
    double sizePt = 11;
    bool bold = false;
    bool italic = false;
};

// A font size in pixels, to hundredths; that of 11 points for sizes not above 0.
double fontPixelSize(double points);
std::string asciiLower(std::string_view text);
// Resolved family in ASCII lower case, 0x01, the pixel size as std::to_string writes it, then b/- and i/-.
std::string fontKey(std::string_view resolvedFamily, double px, bool bold, bool italic);

// The face style to ask JUCE for: "Bold" as a word exactly when bold, "Italic" or
// "Oblique" exactly when italic, plain names first, else the shortest; none
// leaves the choice to JUCE.
std::optional<juce::String> chooseTypefaceStyle(const juce::StringArray& styles, bool bold, bool italic);

// The one place painting gets fonts: resolved against the installed families
// and built once per (family, pixel size, bold, italic).
class FontCache {
public:
    static FontCache loadSystemFamilies();

    FontCache(std::vector<std::string> families, std::string defaultFamily);
    FontCache(FontCache&&) = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    std::string defaultUiFamily() const;
    const std::string& resolveFamily(std::string_view family);
    bool isInstalled(std::string_view family) const;
    juce::Font getFont(std::string_view family, bool bold, bool italic, double sizePt);
    juce::Font getFont(const FontSpec& spec);
    void clearFonts();
    std::size_t cachedFontCount() const { return fonts.size(); }

private:
    juce::Font buildFont(const std::string& family, bool bold, bool italic, double px);
    double heightPerEm(const juce::Font& font);

    std::vector<std::string> families;
    std::string defaultFamily;
    FontCatalog catalog;
    std::unordered_map<std::string, juce::Font> fonts;
    // JUCE matches family names exactly: folded name to the installed spelling.
    std::unordered_map<std::string, std::string> installedSpelling;
    // Face name and style to its (ascender - descender) / em, 0 when unknown.
    std::unordered_map<std::string, double> faceHeights;
    // Reused for every lookup, so a hit allocates nothing.
    std::string keyBuffer;
};

}  // namespace lumicel::render
