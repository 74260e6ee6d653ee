/*
 * Finds the file of an installed face through fontconfig and measures its height per em with
 * FreeType. The last function joins the two steps, and a failure in either gives an empty result,
 * not a made-up ratio.
 */
#include "render/font/font_face_metrics.h"

#include "render/font/font_scan.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace lumicel::render {

std::optional<std::string> installedFaceFile(const std::string& family, const std::string& style) {
    const auto* familyText = reinterpret_cast<const FcChar8*>(family.c_str());
    const auto* styleText = reinterpret_cast<const FcChar8*>(style.c_str());
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, familyText, FC_STYLE, FcTypeString, styleText, nullptr),
        &FcPatternDestroy);
    // Only the file property is asked for, so the listed patterns carry nothing else to read.
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(FcObjectSetBuild(FC_FILE, nullptr),
                                                                        &FcObjectSetDestroy);
    if (!pattern || !objects) return std::nullopt;
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(FcFontList(nullptr, pattern.get(), objects.get()),
                                                                  &FcFontSetDestroy);
    if (!fonts) return std::nullopt;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || file == nullptr) continue;
        // The text belongs to the font set, which is freed on return, so the path is copied. The
        // first file of a kind JUCE loads wins.
        std::string path(reinterpret_cast<const char*>(file));
        if (isFontFileJuceLoads(path)) return path;
    }
    return std::nullopt;
}

std::optional<double> fileFaceHeightPerEm(const std::string& path, int faceIndex) {
    // Each call opens its own FreeType library, so calls share no FreeType state. The face must be
    // released before the library.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return std::nullopt;
    std::optional<double> ratio;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), faceIndex, &face) == 0) {
        // Faces with bitmaps alone have no units per em, and the check keeps the division from
        // being by zero. The descender is normally negative: 900 and -300 over 1000 units give
        // 1.2.
        if (face->units_per_EM > 0 && face->ascender - face->descender > 0)
            ratio = static_cast<double>(face->ascender - face->descender) / face->units_per_EM;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ratio;
}

std::optional<double> faceHeightPerEm(const std::string& family, const std::string& style) {
    const auto path = installedFaceFile(family, style);
    // The lookup gives a path without a face index, so the first face of the file is measured.
    return path ? fileFaceHeightPerEm(*path, 0) : std::nullopt;
}

}  // namespace lumicel::render
