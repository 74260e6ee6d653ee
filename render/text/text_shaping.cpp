/*
 * Turns a line of text into positioned glyphs, with FriBidi deciding direction and HarfBuzz
 * choosing glyphs. shapeLine() asks a per-thread cache, and on a miss shapeUncached() computes
 * embedding levels, cuts the line into items of one font run, level and script, and shapes them in
 * visual order while a pen moves right. Opened faces sit in one process-wide table behind a mutex.
 * Positions in the line are counted in code points throughout, which is what ties levels, items
 * and clusters together. One item without a usable face makes the whole line null.
 */
#include "render/text/text_shaping.h"

#include "core/unicode.h"

#include "render/font/font_face_metrics.h"
#include "render/font/font_fallback.h"
#include "render/font/font_stand_in_typeface.h"

#include <fribidi/fribidi.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lumicel::render {

namespace {

// Both ends belong to the range.
struct CodeRange {
    char32_t first;
    char32_t last;
};

// Ascending; see needsShaping().
constexpr CodeRange kShapedRanges[] = {
    {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0590, 0x08FF},   {0x0900, 0x0FFF},   {0x1000, 0x109F},
    {0x1100, 0x11FF},   {0x1700, 0x18AF},   {0x1900, 0x1CFF},   {0x1DC0, 0x1DFF},   {0x200C, 0x200F},
    {0x202A, 0x202E},   {0x2066, 0x2069},   {0x20D0, 0x20FF},   {0xA800, 0xABFF},   {0xD7B0, 0xD7FF},
    {0xFB1D, 0xFDFF},   {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},   {0xFE70, 0xFEFE},   {0x10800, 0x10FFF},
    {0x11000, 0x11FFF}, {0x1E800, 0x1EFFF}, {0xE0100, 0xE01EF},
};

// Binary search over ranges that must stay ascending and must not overlap, since a single
// candidate is tested. For U+0500, upper_bound stops at the range starting at 0x0590; the one
// before ends at 0x0489, so the answer is false.
bool isShaped(char32_t c) {
    if (c < kShapedRanges[0].first) return false;
    const auto* range = std::upper_bound(std::begin(kShapedRanges), std::end(kShapedRanges), c,
                                         [](char32_t value, const CodeRange& r) { return value < r.first; });
    return range != std::begin(kShapedRanges) && c <= (range - 1)->last;
}

// One element per code point, not per byte or UTF-16 unit, so that an index here is also the index
// of a FriBidi level and of a HarfBuzz cluster.
std::u32string codePointsOf(const juce::String& line) {
    std::u32string chars;
    chars.reserve(static_cast<std::size_t>(line.length()));
    for (auto p = line.getCharPointer(); !p.isEmpty();) chars.push_back(static_cast<char32_t>(p.getAndAdvance()));
    return chars;
}

struct FontDeleter {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};

// A face opened for shaping: HarfBuzz reads the file itself, and the glyphs
// it picks are drawn from a glyph-id typeface of the same file and style.
struct ShapingFace {
    juce::Typeface::Ptr typeface;  // held so that its address is not reused
    juce::Typeface::Ptr glyphIds;  // null when the face cannot be shaped
    std::unique_ptr<hb_font_t, FontDeleter> font;
    double unitsPerHeight = 0;     // font units from descender to ascender
};

class ShapingFaces {
public:
    // Opens a face on first request and returns null if it cannot be shaped. The returned pointer
    // outlives the lock because map nodes do not move when others are added, and nothing is
    // erased.
    const ShapingFace* faceOf(const juce::Font& font) {
        const juce::Typeface::Ptr typeface = font.getTypefacePtr();
        if (typeface == nullptr) return nullptr;
        const std::lock_guard lock(mutex);
        ShapingFace& face = faces[typeface.get()];
        if (face.typeface == nullptr) {
            // Set before open() so that a failed face is remembered too: the next request finds
            // the typeface filled in, skips opening, and gets null from the missing glyphIds.
            face.typeface = typeface;
            open(face, *typeface);
        }
        return face.glyphIds != nullptr ? &face : nullptr;
    }

private:
    // Fills the face from its font file. Each early return leaves glyphIds null, which is how
    // faceOf() recognises failure, so glyphIds has to be the last field set.
    static void open(ShapingFace& face, juce::Typeface& typeface) {
        std::optional<FaceSource> source = faceSourceOf(typeface);
        if (!source) {
            // A typeface with no recorded source is looked up by name and style among the
            // installed files, and face 0 of that file is taken.
            const auto path = installedFaceFile(typeface.getName().toStdString(), typeface.getStyle().toStdString());
            if (!path) return;
            source = FaceSource{*path, 0, {}};
        }
        const std::optional<double> heightPerEm = fileFaceHeightPerEm(source->path, source->faceIndex);
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(source->path.c_str());
        if (!heightPerEm || blob == nullptr) {
            // Destroying a null blob does nothing, so this one path serves both a missing height
            // and a file that did not open.
            hb_blob_destroy(blob);
            return;
        }
        hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(source->faceIndex));
        // The HarfBuzz face keeps its own reference to the blob, as the font below does to the
        // face, so the local references are given up as soon as the next object exists.
        hb_blob_destroy(blob);
        // Colour glyphs are images the glyph-id typeface cannot draw: a line
        // with any keeps JUCE's own road.
        if (hb_ot_color_has_png(hbFace) || hb_ot_color_has_layers(hbFace) || hb_ot_color_has_svg(hbFace)) {
            hb_face_destroy(hbFace);
            return;
        }
        face.font.reset(hb_font_create(hbFace));
        // Height per em times units per em: with 1.2 and 2000, a line as high as the font spans
        // 2400 units. shapeUncached() divides by this, hence the check for a positive value below.
        face.unitsPerHeight = *heightPerEm * hb_face_get_upem(hbFace);
        hb_face_destroy(hbFace);
        // shapeUncached() uses the font after faceOf() has released its lock, possibly on several
        // threads at once, so it must not change from here on.
        hb_font_make_immutable(face.font.get());
        if (face.unitsPerHeight > 0)
            face.glyphIds = openGlyphIdTypeface(source->path, source->faceIndex, source->wanted);
    }

    std::mutex mutex;
    std::map<const juce::Typeface*, ShapingFace> faces;
};

ShapingFaces& shapingFaces() {
    static ShapingFaces instance;
    return instance;
}

// A piece of the line in one face, one script and one embedding level.
struct Item {
    // The item covers the characters from begin up to, but not including, end.
    std::size_t begin = 0;
    std::size_t end = 0;
    int run = 0;  // index into the line's font runs
    FriBidiLevel level = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
};

bool isNeutralScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// Cuts the line wherever the font run, the level or the script changes. The items come out in
// typed order, leave no gaps, and end where the next begins. Runs must be ascending, as the run
// index only moves forward.
std::vector<Item> itemsOf(const std::u32string& chars, const std::vector<FontRun>& runs,
                          const std::vector<FriBidiLevel>& levels) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<Item> items;
    std::size_t run = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        while (run + 1 < runs.size() && static_cast<std::size_t>(runs[run].end) <= i) ++run;
        const hb_script_t script = hb_unicode_script(unicode, chars[i]);
        // Spaces, digits, punctuation and combining marks have no script of their own and do not
        // break an item, so a word and the comma after it are shaped together if run and level
        // agree.
        const bool sameItem = !items.empty() && items.back().run == static_cast<int>(run) &&
                              items.back().level == levels[i] &&
                              (isNeutralScript(script) || isNeutralScript(items.back().script) ||
                               script == items.back().script);
        if (!sameItem) items.push_back({i, i, static_cast<int>(run), levels[i], script});
        Item& item = items.back();
        // An item that opens with neutral characters takes the first real script that follows:
        // "(ab" starts as common at the bracket and becomes Latin at the a.
        if (isNeutralScript(item.script)) item.script = script;
        item.end = i + 1;
    }
    return items;
}

// The items in the order they are seen, left to right: from the highest
// level down to the lowest odd one, each stretch at that level or above is
// reversed. A right-to-left item's glyphs come from HarfBuzz already in that order.
std::vector<std::size_t> visualOrder(const std::vector<Item>& items) {
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    int highest = 0;
    // Starts above any level FriBidi assigns, so a line without odd levels skips the reversing
    // loop and keeps its typed order.
    int lowestOdd = FRIBIDI_BIDI_MAX_RESOLVED_LEVELS;
    for (const Item& item : items) {
        highest = std::max<int>(highest, item.level);
        if (item.level % 2 == 1) lowestOdd = std::min<int>(lowestOdd, item.level);
    }
    // With item levels 0 1 2 1 0, level 2 reverses a single item and changes nothing, then level 1
    // reverses the middle three, giving the order 0 3 2 1 4: the number stays between its Hebrew
    // neighbours, which swap sides.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (std::size_t i = 0; i < order.size();) {
            if (items[order[i]].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < order.size() && items[order[j]].level >= level) ++j;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return order;
}

// Finds or adds the line's font for this face, height and horizontal scale. facesOfFonts runs
// parallel to line.fonts, so the two must grow together. Comparing addresses is enough because
// ShapingFaces keeps one entry per typeface.
int fontIndex(ShapedLine& line, const ShapingFace& face, const juce::Font& runFont,
              std::vector<const ShapingFace*>& facesOfFonts) {
    for (std::size_t i = 0; i < facesOfFonts.size(); ++i)
        if (facesOfFonts[i] == &face && line.fonts[i].getHeight() == runFont.getHeight() &&
            line.fonts[i].getHorizontalScale() == runFont.getHorizontalScale())
            return static_cast<int>(i);
    facesOfFonts.push_back(&face);
    line.fonts.push_back(juce::Font(face.glyphIds)
                             .withHeight(runFont.getHeight())
                             .withHorizontalScale(runFont.getHorizontalScale()));
    return static_cast<int>(line.fonts.size()) - 1;
}

// The characters the glyph at `place` among a cluster's `glyphs` stands for,
// so that text extraction reads what was typed: a cluster drawn as one glyph
// whose characters compose into one (a letter and its accent made "é") is
// that one character; a cluster of one glyph per character, left to right,
// gives each its own; otherwise its first glyph stands for the cluster.
std::u32string glyphText(const ShapingFace& face, int glyphId, std::u32string_view cluster, int glyphs, int place,
                         bool rightToLeft) {
    // Composing is tried pair by pair from the left, and the result counts only if the face maps
    // the composed character to the very glyph drawn. A ligature such as lam and alef fails this
    // and falls through to the cluster rules below.
    if (cluster.size() > 1 && glyphs == 1) {
        hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
        hb_codepoint_t composed = cluster[0];
        bool composes = true;
        for (std::size_t i = 1; i < cluster.size() && composes; ++i)
            composes = hb_unicode_compose(unicode, composed, cluster[i], &composed) != 0;
        hb_codepoint_t nominal = 0;
        if (composes && hb_font_get_nominal_glyph(face.font.get(), composed, &nominal) &&
            nominal == static_cast<hb_codepoint_t>(glyphId))
            return std::u32string(1, static_cast<char32_t>(composed));
    }
    // Two characters and two glyphs: place 0 gets the first character and place 1 the second.
    // Right to left the glyphs run against the typed order, so this pairing would swap them.
    if (static_cast<std::size_t>(glyphs) == cluster.size() && !rightToLeft)
        return std::u32string(cluster.substr(static_cast<std::size_t>(place), 1));
    // Giving the whole cluster to one glyph and nothing to the rest keeps extracted text from
    // repeating characters.
    return place == 0 ? std::u32string(cluster) : std::u32string();
}

struct BufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

}  // namespace

bool needsShaping(const juce::String& line) {
    // Every character below U+0300 is written with bytes below 0xCC.
    const char* bytes = line.toRawUTF8();
    const char* const end = bytes + line.getNumBytesAsUTF8();
    // Plain Latin text leaves here after a scan of its bytes. A byte of 0xCC or above proves
    // nothing yet: Cyrillic or Japanese goes on to the exact test and is still turned down there.
    if (std::all_of(bytes, end, [](char b) { return static_cast<unsigned char>(b) < 0xCC; })) return false;
    for (auto p = line.getCharPointer(); !p.isEmpty();)
        if (isShaped(static_cast<char32_t>(p.getAndAdvance()))) return true;
    return false;
}

bool startsRightToLeft(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto [c, length] = core::decodeUtf8At(utf8, pos);
        // Moves on by at least one byte, so the loop ends even if decoding reports a length of
        // zero.
        pos += std::max<std::size_t>(length, 1);
        const FriBidiCharType type = fribidi_get_bidi_type(c);
        // Digits, spaces and brackets are not strong and are passed over: "12 " before a Hebrew
        // word still gives true. A text without strong characters gives false.
        if (FRIBIDI_IS_STRONG(type)) return FRIBIDI_IS_RTL(type);
    }
    return false;
}

namespace {

// Shapes without the cache. An empty line is a valid result with no glyphs and zero width; nullopt
// is kept for a line with a face that cannot be shaped, even if earlier items succeeded.
std::optional<ShapedLine> shapeUncached(const juce::Font& font, const juce::String& line) {
    const std::u32string chars = codePointsOf(line);
    ShapedLine shaped;
    shaped.characterAdvances.assign(chars.size(), 0.0f);
    if (chars.empty()) return shaped;

    const auto length = static_cast<FriBidiStrIndex>(chars.size());
    const auto* fribidiChars = reinterpret_cast<const FriBidiChar*>(chars.data());
    std::vector<FriBidiCharType> types(chars.size());
    std::vector<FriBidiBracketType> brackets(chars.size());
    std::vector<FriBidiLevel> levels(chars.size(), 0);
    fribidi_get_bidi_types(fribidiChars, length, types.data());
    fribidi_get_bracket_types(fribidiChars, length, types.data(), brackets.data());
    // A neutral start value lets the first strong character set the paragraph's direction. A
    // return of 0 means the levels could not be computed, and the line is then treated as left to
    // right throughout.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()) == 0)
        std::fill(levels.begin(), levels.end(), FriBidiLevel{0});

    const std::vector<FontRun> runs = fontRuns(font, line);
    const std::vector<Item> items = itemsOf(chars, runs, levels);
    std::vector<const ShapingFace*> facesOfFonts;
    std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    // Per character while an item is read: how many glyphs the cluster
    // starting there has, and how many of them have been placed.
    std::vector<std::uint16_t> clusterGlyphs(chars.size(), 0);
    std::vector<std::uint16_t> placedGlyphs(chars.size(), 0);
    float pen = 0;
    for (const std::size_t itemIndex : visualOrder(items)) {
        const Item& item = items[itemIndex];
        const juce::Font& runFont = runs[static_cast<std::size_t>(item.run)].font;
        const ShapingFace* face = shapingFaces().faceOf(runFont);
        if (face == nullptr) return std::nullopt;
        const int fontNumber = fontIndex(shaped, *face, runFont, facesOfFonts);

        // The buffer is shared by all items, so the previous item's glyphs, direction and script
        // have to go first.
        hb_buffer_clear_contents(buffer.get());
        // The whole line is handed over with the item's place in it, so HarfBuzz sees the
        // characters on both sides when it picks joining forms. Cluster values are then indexes
        // into the line, not into the item, and the arrays below rely on that.
        hb_buffer_add_utf32(buffer.get(), reinterpret_cast<const std::uint32_t*>(chars.data()),
                            static_cast<int>(chars.size()), static_cast<unsigned>(item.begin),
                            static_cast<int>(item.end - item.begin));
        hb_buffer_set_direction(buffer.get(), item.level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer.get(), item.script);
        // Fills in what is still unset, such as the language; the direction and script given above
        // stay.
        hb_buffer_guess_segment_properties(buffer.get());
        hb_shape(face->font.get(), buffer.get(), nullptr, 0);

        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
        // Counted in a pass of its own, because glyphText() and the search for a cluster's end
        // need the totals before the first glyph is placed.
        for (unsigned i = 0; i < count; ++i) ++clusterGlyphs[infos[i].cluster];
        // Size of one font unit: a height of 12 over 2400 units gives 0.005, so an advance of 1200
        // units is 6 wide. The horizontal scale goes into x values alone.
        const float unit = static_cast<float>(runFont.getHeight() / face->unitsPerHeight);
        const float xUnit = unit * runFont.getHorizontalScale();
        for (unsigned i = 0; i < count; ++i) {
            const std::size_t cluster = infos[i].cluster;
            ShapedGlyph glyph;
            glyph.font = fontNumber;
            glyph.glyphId = static_cast<int>(infos[i].codepoint);
            glyph.x = pen + static_cast<float>(positions[i].x_offset) * xUnit;
            // HarfBuzz counts y upwards and ShapedGlyph downwards, hence the sign.
            glyph.y = -static_cast<float>(positions[i].y_offset) * unit;
            glyph.advance = static_cast<float>(positions[i].x_advance) * xUnit;
            // Characters without glyphs belong to the cluster before them. For lam and alef drawn
            // as one glyph, cluster 0 has one glyph and character 1 none, so the end becomes 2.
            // The search stops at the item's end, as later items have no counts yet.
            std::size_t end = cluster + 1;
            while (end < item.end && clusterGlyphs[end] == 0) ++end;
            glyph.text = glyphText(*face, glyph.glyphId, std::u32string_view(chars).substr(cluster, end - cluster),
                                   clusterGlyphs[cluster], placedGlyphs[cluster]++, item.level % 2 == 1);
            pen += glyph.advance;
            // Added up rather than assigned, since a cluster may have several glyphs. The
            // characters after its first keep the zero they started with.
            shaped.characterAdvances[cluster] += glyph.advance;
            shaped.glyphs.push_back(std::move(glyph));
        }
        for (unsigned i = 0; i < count; ++i) clusterGlyphs[infos[i].cluster] = placedGlyphs[infos[i].cluster] = 0;
    }
    shaped.width = pen;
    return shaped;
}

class ShapedLines {
public:
    // Looks the line up by text, typeface, height and scale, and shapes it on a miss. A null
    // result is stored as well, so a line that cannot be shaped is not tried again on each call.
    std::shared_ptr<const ShapedLine> get(const juce::Font& font, const juce::String& line) {
        key.assign(line.toRawUTF8(), line.getNumBytesAsUTF8());
        const juce::Typeface* typeface = font.getTypefacePtr().get();
        const float height = font.getHeight();
        const float scale = font.getHorizontalScale();
        // The raw bytes of address, height and scale have a fixed total size at the end of the
        // key, so they cannot be confused with the text before them.
        key.append(reinterpret_cast<const char*>(&typeface), sizeof typeface);
        key.append(reinterpret_cast<const char*>(&height), sizeof height);
        key.append(reinterpret_cast<const char*>(&scale), sizeof scale);
        if (const auto known = lines.find(key); known != lines.end()) return known->second;
        // A full cache is emptied as a whole. Lines already handed out survive, because their
        // callers share ownership.
        if (lines.size() >= kMaxLines) lines.clear();
        std::optional<ShapedLine> shaped = shapeUncached(font, line);
        std::shared_ptr<const ShapedLine> kept =
            shaped ? std::make_shared<const ShapedLine>(std::move(*shaped)) : nullptr;
        lines.emplace(key, kept);
        return kept;
    }

private:
    static constexpr std::size_t kMaxLines = 1024;
    // A member so that its memory is reused between lookups. It must keep its value from the
    // lookup until the insertion, so get() must not be entered again while a line is being shaped.
    std::string key;
    std::unordered_map<std::string, std::shared_ptr<const ShapedLine>> lines;
};

}  // namespace

std::shared_ptr<const ShapedLine> shapeLine(const juce::Font& font, const juce::String& line) {
    // The key holds the typeface's address, which is never reused: the
    // fallback faces hold every typeface whose lines they cut into runs.
    thread_local ShapedLines cache;
    return cache.get(font, line);
}

}  // namespace lumicel::render
