/*
 * Works out how tall an installed font face is relative to its em. A family and style go to
 * fontconfig, which lists matching files; the first one with an extension on the short list is
 * opened with FreeType, and its ascender and descender give the ratio. A failure at any stage
 * comes back as an empty optional.
 */
#include "render/font_face_metrics.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

namespace lumicel::render {

namespace {

bool isFileJuceLoads(std::string_view path) {
    // Keeps size() - 4 below from wrapping around, which would make substr throw.
    if (path.size() < 4) return false;
    std::string extension(path.substr(path.size() - 4));
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes of non-ASCII paths can be.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<std::string_view, 4> loaded{".ttf", ".otf", ".pfb", ".pcf"};
    return std::find(loaded.begin(), loaded.end(), extension) != loaded.end();
}

std::optional<std::string> fontFileOf(const std::string& family, const std::string& style) {
    const auto* familyText = reinterpret_cast<const FcChar8*>(family.c_str());
    const auto* styleText = reinterpret_cast<const FcChar8*>(style.c_str());
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, familyText, FC_STYLE, FcTypeString, styleText, nullptr),
        &FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(FcObjectSetBuild(FC_FILE, nullptr),
                                                                        &FcObjectSetDestroy);
    if (!pattern || !objects) return std::nullopt;
    // FcFontList lists fonts that match the pattern and does not substitute a similar family as
    // FcFontMatch would, so an uninstalled family yields an empty set.
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(FcFontList(nullptr, pattern.get(), objects.get()),
                                                                  &FcFontSetDestroy);
    if (!fonts) return std::nullopt;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || file == nullptr) continue;
        // The string belongs to the font set, so it is copied before the set is destroyed on
        // return.
        std::string path(reinterpret_cast<const char*>(file));
        if (isFileJuceLoads(path)) return path;
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> faceHeightPerEm(const std::string& family, const std::string& style) {
    const auto path = fontFileOf(family, style);
    if (!path) return std::nullopt;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return std::nullopt;
    std::optional<double> ratio;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path->c_str(), 0, &face) == 0) {
        // Descender is normally negative, so subtracting adds its depth: 1900 and -500 at 2048
        // units per em give 2400 / 2048, about 1.17. Faces without an em size, such as bitmap
        // ones, leave the ratio empty and avoid a division by zero.
        if (face->units_per_EM > 0 && face->ascender - face->descender > 0)
            ratio = static_cast<double>(face->ascender - face->descender) / face->units_per_EM;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ratio;
}

}  // namespace lumicel::render
