/*
 * Splits a line into runs so that characters a font lacks are drawn with other installed faces,
 * and measures and places such lines. For a drawing face seen for the first time, fontconfig sorts
 * the candidates; after that, choices per character, opened faces and sized fonts are remembered
 * in one shared object behind a mutex. Lines that need shaping go to the shaper first and fall
 * back to the runs when it gives nothing. Measuring and placing follow the same path, so changes
 * to one must be matched in the other or offsets and glyphs will drift apart.
 */
#include "render/font/font_fallback.h"

#include "render/font/font_face_metrics.h"
#include "render/font/font_stand_in_typeface.h"
#include "render/text/text_shaping.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <bitset>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <string>
#include <unordered_map>
#include <utility>

namespace lumicel::render {

namespace {

using CharSetPtr = std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)>;

// An installed face that can stand in for others, loaded on first use.
struct StandInFace {
    // The file and the index within it identify a face, since one file can hold several.
    std::string file;
    int index = 0;
    // A reference of its own, because the font set the coverage was read from is freed once the
    // drawing face has been described.
    CharSetPtr coverage{nullptr, &FcCharSetDestroy};
    juce::Typeface::Ptr typeface;
    // The face imitating bold, italic and both, for the fonts that ask for
    // them: opened on first use, indexed by styleIndex().
    std::array<juce::Typeface::Ptr, 3> styled;
    // Ascender-to-descender height over em size, needed to turn an em size into a JUCE height.
    double heightPerEm = 0;
    // Remembers a failure, so a face that cannot be used is not opened again for each new
    // character.
    bool loadFailed = false;
};

constexpr std::size_t kCommonCodePoints = 0x800;  // all that UTF-8 writes in one or two bytes

// What one drawing face covers and which face stands in for each character it lacks.
struct FaceFallback {
    juce::Typeface::Ptr typeface;    // held so that its address is not reused
    const FcCharSet* coverage = nullptr;  // null: covers everything
    // The coverage of the first code points, asked of fontconfig once: most texts
    // are made of them, and asking per character costs more than laying them out.
    std::bitset<kCommonCodePoints> commonCovered;
    double heightPerEm = 0;
    std::vector<int> order;          // stand-in faces, most wanted first
    std::unordered_map<char32_t, int> chosen;  // -1 when no face has it
};

// The caches shared by all fonts. The public call takes the lock and the private methods assume it
// is held, so none of them may lock it again.
class Fallbacks {
public:
    // Walks the line once and opens a new run whenever the face to draw with changes. With a font
    // that lacks only the middle one of three characters, the runs are 0 to 1, 1 to 2 and 2 to 3,
    // the end not included. An empty line gives no runs.
    std::vector<FontRun> runs(const juce::Font& font, const juce::String& line) {
        const std::lock_guard lock(mutex);
        FaceFallback& face = fallbackOf(font);
        std::vector<FontRun> result;
        int current = -1;  // the font itself
        int index = 0;
        for (auto p = line.getCharPointer(); !p.isEmpty(); ++index) {
            const auto c = static_cast<char32_t>(p.getAndAdvance());
            const int wanted = covers(face, c) ? -1 : standInFor(face, c);
            // The first character has to open a run even when the font itself draws it, since the
            // current face already starts as -1.
            if (result.empty() || wanted != current) {
                result.push_back({index, index, wanted < 0 ? font : fontFor(wanted, face, font)});
                current = wanted;
            }
            result.back().end = index + 1;
        }
        return result;
    }

private:
    static bool covers(const FaceFallback& face, char32_t c) {
        // Without a known coverage nothing is replaced: the font draws the whole line itself.
        if (face.coverage == nullptr) return true;
        return c < kCommonCodePoints ? face.commonCovered[c] : FcCharSetHasChar(face.coverage, c) != FcFalse;
    }

    FaceFallback& fallbackOf(const juce::Font& font) {
        juce::Typeface::Ptr typeface = font.getTypefacePtr();
        FaceFallback& face = faces[typeface.get()];
        // A null typeface marks a new entry. The entry then holds the typeface, because the map is
        // keyed by its address and a freed one could be given to another face.
        if (face.typeface == nullptr) {
            face.typeface = typeface;
            if (typeface != nullptr) describe(face, typeface->getName().toStdString(), typeface->getStyle().toStdString(), font);
        }
        return face;
    }

    // The faces fontconfig sorts for the family, style and weight, and the
    // drawing face's own coverage among them.
    void describe(FaceFallback& face, const std::string& family, const std::string& style, const juce::Font& font) {
        const std::optional<std::string> ownFile = installedFaceFile(family, style);
        // When no file is found, the coverage stays null and the face counts as covering
        // everything.
        if (!ownFile) return;
        face.heightPerEm = fileFaceHeightPerEm(*ownFile, 0).value_or(0);
        std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
            FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, reinterpret_cast<const FcChar8*>(family.c_str()),
                           FC_WEIGHT, FcTypeInteger, font.isBold() ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR, FC_SLANT,
                           FcTypeInteger, font.isItalic() ? FC_SLANT_ITALIC : FC_SLANT_ROMAN, nullptr),
            &FcPatternDestroy);
        if (!pattern || !FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return;
        // Fontconfig expects both substitutions on a pattern before it sorts: first the configured
        // rules, then the defaults for what is still unset.
        FcDefaultSubstitute(pattern.get());
        // Sorted without trimming, so that faces adding no new characters stay in the list. The
        // drawing face could be one of them, and its coverage is read from here.
        FcResult result = FcResultNoMatch;
        std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> sorted(
            FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result), &FcFontSetDestroy);
        if (!sorted) return;
        for (int i = 0; i < sorted->nfont; ++i) {
            const FcPattern* candidate = sorted->fonts[i];
            FcChar8* file = nullptr;
            FcCharSet* coverage = nullptr;
            FcBool scalable = FcFalse;
            int index = 0;
            // A candidate is of use only with a file to open, a coverage to ask and outlines that
            // scale to the needed size.
            if (FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch ||
                FcPatternGetCharSet(candidate, FC_CHARSET, 0, &coverage) != FcResultMatch ||
                FcPatternGetBool(candidate, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
                continue;
            // A named instance of a variable face is not a face of its own.
            if (FcPatternGetInteger(candidate, FC_INDEX, 0, &index) == FcResultMatch && (index >> 16) != 0) continue;
            const std::string path(reinterpret_cast<const char*>(file));
            const int standIn = standInIndex(path, index, coverage);
            // The drawing face gives its coverage and is kept out of the order, as it cannot stand
            // in for what it lacks itself. If it never turns up, the coverage stays null and no
            // character is replaced.
            if (path == *ownFile && index == 0)
                face.coverage = standIns[static_cast<std::size_t>(standIn)].coverage.get();
            else
                face.order.push_back(standIn);
        }
        if (face.coverage != nullptr)
            for (char32_t c = 0; c < kCommonCodePoints; ++c) face.commonCovered[c] = FcCharSetHasChar(face.coverage, c);
    }

    // One entry per file and index, shared by all the drawing faces that list it, so a face is
    // opened once for all of them. The number stored is the size before the entry is added, which
    // is the position it then gets.
    int standInIndex(const std::string& path, int index, FcCharSet* coverage) {
        const auto [slot, added] = standInByFace.try_emplace({path, index}, static_cast<int>(standIns.size()));
        if (added) {
            StandInFace& face = standIns.emplace_back();
            face.file = path;
            face.index = index;
            // Takes a reference of its own; the one passed in belongs to the sorted set.
            face.coverage.reset(FcCharSetCopy(coverage));
        }
        return slot->second;
    }

    int standInFor(FaceFallback& face, char32_t c) {
        // The -1 goes in before the search, so a character that no face has is remembered too and
        // the order is not walked again for it.
        const auto [slot, added] = face.chosen.try_emplace(c, -1);
        if (added)
            for (const int candidate : face.order) {
                StandInFace& standIn = standIns[static_cast<std::size_t>(candidate)];
                // Coverage is asked before loading, so files are opened only for faces that have
                // the character. One that fails to load is passed over for the next.
                if (FcCharSetHasChar(standIn.coverage.get(), c) && load(standIn)) {
                    slot->second = candidate;
                    break;
                }
            }
        return slot->second;
    }

    static bool load(StandInFace& face) {
        if (face.typeface != nullptr || face.loadFailed) return face.typeface != nullptr;
        face.typeface = openStandInTypeface(face.file, face.index);
        if (face.typeface != nullptr) face.heightPerEm = fileFaceHeightPerEm(face.file, face.index).value_or(0);
        face.loadFailed = face.typeface == nullptr || face.heightPerEm <= 0;
        if (face.loadFailed) face.typeface = nullptr;
        return !face.loadFailed;
    }

    // 0 upright and regular, then bold, italic, both.
    static int styleIndex(const juce::Font& font) { return (font.isBold() ? 1 : 0) + (font.isItalic() ? 2 : 0); }

    // The stand-in in the drawing font's weight and slant, the face's own or imitated.
    static const juce::Typeface::Ptr& styledTypeface(StandInFace& standIn, int style) {
        if (style == 0) return standIn.typeface;
        // Style 0 has returned above, so bold, italic and both, numbered 1 to 3, fill the three
        // places.
        juce::Typeface::Ptr& styled = standIn.styled[static_cast<std::size_t>(style - 1)];
        if (styled == nullptr) {
            // The low bit asks for bold and the next one for italic, so 3 asks for both.
            styled = openStandInTypeface(standIn.file, standIn.index, {(style & 1) != 0, (style & 2) != 0});
            // When the imitation cannot be opened, the plain face takes its place. The result is
            // then not null, and the attempt is not repeated.
            if (styled == nullptr) styled = standIn.typeface;
        }
        return styled;
    }

    // The stand-in at the drawing font's em size, horizontal scale, weight and slant.
    const juce::Font& fontFor(int standIn, const FaceFallback& face, const juce::Font& font) {
        const float height = font.getHeight();
        const float scale = font.getHorizontalScale();
        const int style = styleIndex(font);
        const auto key = std::make_tuple(standIn, face.heightPerEm, height, scale, style);
        if (const auto known = sizedFonts.find(key); known != sizedFonts.end()) return known->second;
        StandInFace& source = standIns[static_cast<std::size_t>(standIn)];
        const double em = face.heightPerEm > 0 ? height / face.heightPerEm : font.getHeightInPoints();
        juce::Font sized = juce::Font(styledTypeface(source, style))
                               .withHeight(static_cast<float>(em * source.heightPerEm))
                               .withHorizontalScale(scale);
        // The reference returned stays valid: a map does not move its entries when others are
        // added, and nothing is removed from this one.
        return sizedFonts.emplace(key, std::move(sized)).first->second;
    }

    // Guards the members below.
    std::mutex mutex;
    std::map<const juce::Typeface*, FaceFallback> faces;
    // Only appended to. The positions serve as identifiers in the other caches, so removing or
    // reordering entries would make those point to the wrong face.
    std::vector<StandInFace> standIns;
    std::map<std::pair<std::string, int>, int> standInByFace;
    std::map<std::tuple<int, double, float, float, int>, juce::Font> sizedFonts;
};

Fallbacks& fallbacks() {
    // Built on the first call and shared by the whole process; C++ makes this initialisation
    // thread-safe.
    static Fallbacks instance;
    return instance;
}

}  // namespace

std::vector<FontRun> fontRuns(const juce::Font& font, const juce::String& line) { return fallbacks().runs(font, line); }

// Fills the array with the left edge of each glyph followed by the end of the line, starting from
// 0. What the array held before is dropped.
void lineGlyphOffsets(const juce::Font& font, const juce::String& line, juce::Array<float>& offsets) {
    offsets.clearQuick();
    if (needsShaping(line))
        if (const std::shared_ptr<const ShapedLine> shaped = shapeLine(font, line)) {
            // A running sum of the advances: 5 and 7 give 0, 5 and 12. There is one more offset
            // than there are advances.
            float x = 0;
            offsets.add(x);
            for (const float advance : shaped->characterAdvances) offsets.add(x += advance);
            return;
        }
    juce::Array<int> glyphs;
    const std::vector<FontRun> runs = fontRuns(font, line);
    if (runs.size() <= 1) {
        // One run may be a stand-in face's: the line is laid out in the face that draws it.
        (runs.empty() ? font : runs.front().font).getGlyphPositions(line, glyphs, offsets);
        return;
    }
    // The runs are measured separately, each from 0, and shifted by the width of those before.
    juce::Array<float> runOffsets;
    float x = 0;
    offsets.add(0);
    for (const FontRun& run : runs) {
        runOffsets.clearQuick();
        glyphs.clearQuick();
        run.font.getGlyphPositions(line.substring(run.begin, run.end), glyphs, runOffsets);
        // Starts at 1 because a run's first offset is where the previous run ended, already in the
        // array. Runs measured as 0, 10, 18 and 0, 12 give 0, 10, 18, 30.
        for (int i = 1; i < runOffsets.size(); ++i) offsets.add(x + runOffsets.getUnchecked(i));
        if (!runOffsets.isEmpty()) x += runOffsets.getLast();
    }
}

void addLineOfText(juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& line, float x,
                   float baseline) {
    if (needsShaping(line))
        if (const std::shared_ptr<const ShapedLine> shaped = shapeLine(font, line)) {
            // Shaped glyphs are added one by one with the glyph number and position the shaper
            // chose; laying out the text again would lose both.
            for (const ShapedGlyph& glyph : shaped->glyphs) {
                // A glyph can stand for several characters or for none. The first one is passed
                // on, or 0, and it also decides whether the glyph counts as white space.
                const juce::juce_wchar c = glyph.text.empty() ? 0 : static_cast<juce::juce_wchar>(glyph.text.front());
                glyphs.addGlyph(juce::PositionedGlyph(shaped->fonts[static_cast<std::size_t>(glyph.font)], c,
                                                      glyph.glyphId, x + glyph.x, baseline + glyph.y, glyph.advance,
                                                      juce::CharacterFunctions::isWhitespace(c)));
            }
            return;
        }
    // Without shaping, each run is laid out in its own font from its own left edge, on a common
    // baseline.
    forEachFontRun(font, line, x, [&](const juce::String& text, const juce::Font& runFont, float left) {
        glyphs.addLineOfText(runFont, text, left, baseline);
    });
}

}  // namespace lumicel::render
