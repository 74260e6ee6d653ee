/*
 * Draws and measures text straight from one font file through FreeType, as a JUCE typeface,
 * imitating bold or italic where the face lacks them. Opening checks the file and hands the
 * library and face to the typeface, which frees both. Widths and outlines are loaded in font units
 * and brought to a height of 1 by the same scale. One lock guards each typeface, because every
 * glyph load overwrites the face's single glyph slot. The source stays with the typeface, so it
 * can be asked for later.
 */
#include "render/font/font_stand_in_typeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <mutex>
#include <unordered_map>

namespace lumicel::render {

namespace {

// Outline points in font units to the typeface's units: x right, y down.
struct OutlineBuilder {
    juce::Path* path;
    float scale;
    // True once a contour has begun, so that the next one, or the end of the outline, closes it.
    bool open = false;

    // FreeType's y points up and JUCE's down: with a scale of 1/2000, the point (500, 1000)
    // becomes (0.25, -0.5).
    juce::Point<float> at(const FT_Vector* v) const {
        return {static_cast<float>(v->x) * scale, -static_cast<float>(v->y) * scale};
    }
};

OutlineBuilder& builderOf(void* user) { return *static_cast<OutlineBuilder*>(user); }

// FreeType reports where a contour starts but not where it ends, so each start closes the contour
// before it. Returning 0 here and in the other callbacks lets the walk go on; another value would
// stop it.
int moveTo(const FT_Vector* to, void* user) {
    OutlineBuilder& b = builderOf(user);
    if (b.open) b.path->closeSubPath();
    b.path->startNewSubPath(b.at(to));
    b.open = true;
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    builderOf(user).path->lineTo(builderOf(user).at(to));
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    OutlineBuilder& b = builderOf(user);
    b.path->quadraticTo(b.at(control), b.at(to));
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    OutlineBuilder& b = builderOf(user);
    b.path->cubicTo(b.at(control1), b.at(control2), b.at(to));
    return 0;
}

// FreeType's own slant for oblique faces: a shear of about 12 degrees.
constexpr float kSlant = 0.2126f;
// FreeType's own emboldening: a twenty-fourth of the em, half on each side.
constexpr long kEmboldenPerEm = 24;

enum class GlyphNumbers { Characters, GlyphIds };

// Fonts compare by family and style names, and JUCE's glyph caches and the
// PDF's fonts tell typefaces apart by them: an imitated style is named as
// such, and glyph ids read by character would be other glyphs.
juce::String styleNameOf(FT_Face face, bool embolden, bool slant, GlyphNumbers numbers) {
    juce::String style = juce::String::fromUTF8(face->style_name ? face->style_name : "");
    if (embolden || slant) {
        const bool bold = embolden || (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        const bool italic = slant || (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        style = bold ? (italic ? "Bold Italic" : "Bold") : "Italic";
    }
    return numbers == GlyphNumbers::GlyphIds ? style + " (glyph ids)" : style;
}

class StandInTypeface final : public juce::Typeface {
public:
    // Imitates only what is wanted and missing: a face already bold is not emboldened again.
    StandInTypeface(FT_Library library, FT_Face face, const FaceSource& source, GlyphNumbers numbers)
        : StandInTypeface(library, face, source, numbers,
                          source.wanted.bold && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0,
                          source.wanted.italic && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0) {}

    // The base class needs the style name before any member exists, so the imitation flags arrive
    // as arguments.
    StandInTypeface(FT_Library library, FT_Face face, const FaceSource& source, GlyphNumbers numbers, bool embolden,
                    bool slant)
        : juce::Typeface(juce::String::fromUTF8(face->family_name ? face->family_name : ""),
                         styleNameOf(face, embolden, slant, numbers)),
          library(library),
          face(face),
          source(source),
          numbers(numbers),
          embolden(embolden),
          slant(slant),
          scale(1.0f / static_cast<float>(face->ascender - face->descender)),
          ascent(static_cast<float>(face->ascender) * scale) {}

    // The face goes first, since closing the library would free its faces as well.
    ~StandInTypeface() override {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }

    float getAscent() const override { return ascent; }
    // The scale makes ascender minus descender equal 1, so the descent is what the ascent leaves.
    float getDescent() const override { return 1.0f - ascent; }
    float getHeightToPointsFactor() const override { return ascent; }

    float getStringWidth(const juce::String& text) override {
        const std::lock_guard lock(mutex);
        float x = 0;
        for (auto p = text.getCharPointer(); !p.isEmpty();) x += advanceOf(p.getAndAdvance());
        return x;
    }

    // Adds one offset more than glyphs, so empty text gives a single 0. The last offset equals
    // getStringWidth for the same text, both summing the same advances without kerning.
    void getGlyphPositions(const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& offsets) override {
        const std::lock_guard lock(mutex);
        float x = 0;
        offsets.add(0);
        for (auto p = text.getCharPointer(); !p.isEmpty();) {
            const juce::juce_wchar c = p.getAndAdvance();
            x += advanceOf(c);
            glyphs.add(static_cast<int>(c));
            offsets.add(x);
        }
    }

    // In character mode, a character the face lacks maps to index 0, the missing-glyph box, so it
    // still gets an outline. The path is cleared first and can be left partly built on failure.
    bool getOutlineForGlyph(int glyphNumber, juce::Path& path) override {
        const std::lock_guard lock(mutex);
        path.clear();
        const FT_UInt index = numbers == GlyphNumbers::GlyphIds
                                  ? static_cast<FT_UInt>(glyphNumber)
                                  : FT_Get_Char_Index(face, static_cast<FT_ULong>(glyphNumber));
        if (!loadGlyphIndex(index) || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
        FT_Outline& outline = face->glyph->outline;
        // The outline is still in font units here: 2048 to the em gives a strength of 2048 / 24 =
        // 85. Advances are not widened to match.
        if (embolden && FT_Outline_Embolden(&outline, face->units_per_EM / kEmboldenPerEm) != 0) return false;
        FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
        OutlineBuilder builder{&path, scale};
        if (FT_Outline_Decompose(&outline, &funcs, &builder) != 0) return false;
        if (builder.open) path.closeSubPath();
        path.setUsingNonZeroWinding(true);
        // y grows downwards here: what stands above the baseline leans right.
        if (slant) path.applyTransform(juce::AffineTransform(1.0f, -kSlant, 0.0f, 0.0f, 1.0f, 0.0f));
        // A glyph with no contours, such as a space, also gets here and returns true with an empty
        // path.
        return true;
    }

    const FaceSource& sourceOf() const { return source; }

private:
    // Unscaled loading keeps outlines and advances in font units, which is what the scale expects.
    // The caller must hold the mutex.
    bool loadGlyphIndex(FT_UInt index) {
        return FT_Load_Glyph(face, index,
                             FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) == 0;
    }

    bool loadGlyph(juce::juce_wchar c) { return loadGlyphIndex(FT_Get_Char_Index(face, static_cast<FT_ULong>(c))); }

    // A width is loaded once per character and then kept. A failed load keeps 0 and is not tried
    // again. Callers hold the mutex, which guards the map too.
    float advanceOf(juce::juce_wchar c) {
        const auto [slot, added] = advances.try_emplace(c, 0.0f);
        if (added && loadGlyph(c)) slot->second = static_cast<float>(face->glyph->metrics.horiAdvance) * scale;
        return slot->second;
    }

    FT_Library library;
    FT_Face face;
    const FaceSource source;
    const GlyphNumbers numbers;
    const bool embolden;
    const bool slant;
    // Declared before ascent, whose initial value is computed from it. An ascender of 1500 and a
    // descender of -500 give 1/2000 and an ascent of 0.75.
    float scale;
    float ascent;
    std::mutex mutex;
    std::unordered_map<juce::juce_wchar, float> advances;
};

// Each typeface gets a library of its own, so its lock need not cover any other typeface. Every
// failure frees what was opened and returns null.
juce::Typeface::Ptr openTypeface(const std::string& path, int faceIndex, SyntheticStyle wanted, GlyphNumbers numbers) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), faceIndex, &face) != 0) {
        FT_Done_FreeType(library);
        return nullptr;
    }
    // The height must be positive, because the constructor divides by it.
    if (!FT_IS_SCALABLE(face) || face->ascender - face->descender <= 0) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return nullptr;
    }
    return new StandInTypeface(library, face, {path, faceIndex, wanted}, numbers);
}

}  // namespace

juce::Typeface::Ptr openStandInTypeface(const std::string& path, int faceIndex, SyntheticStyle wanted) {
    return openTypeface(path, faceIndex, wanted, GlyphNumbers::Characters);
}

juce::Typeface::Ptr openGlyphIdTypeface(const std::string& path, int faceIndex, SyntheticStyle wanted) {
    return openTypeface(path, faceIndex, wanted, GlyphNumbers::GlyphIds);
}

// Gives nothing for typefaces of other classes, which carry no record of their file.
std::optional<FaceSource> faceSourceOf(const juce::Typeface& typeface) {
    if (const auto* ours = dynamic_cast<const StandInTypeface*>(&typeface)) return ours->sourceOf();
    return std::nullopt;
}

}  // namespace lumicel::render
