/*
 * Gives each glyph a font name, a one-byte code and an advance when it is first met, and returns
 * the stored reference from then on. A new glyph is turned into a drawing procedure in units of a
 * thousandth of the text size, then added to the last font of its typeface, or to a new font when
 * that one is full. Writing a font out turns its glyph list into PDF objects, so it belongs after
 * the last glyph has been added.
 */
#include "core/unicode.h"
#include "render/pdf/pdf_glyph_image.h"
#include "render/pdf/pdf_glyph_procedure.h"
#include "render/pdf/pdf_resources.h"
#include "render/pdf/pdf_syntax.h"

#include <algorithm>
#include <cmath>

// Type3 fonts: glyph procedures made from outlines (or colour bitmaps), and
// the font objects with their widths and ToUnicode maps.
namespace lumicel::render {
namespace {

// The CMap format allows at most 100 entries in one bfchar block.
constexpr int kUnicodeEntriesPerBlock = 100;

juce::Rectangle<float> boxOf(const PdfGlyphProc& glyph) {
    return {glyph.bboxX, glyph.bboxY, glyph.bboxWidth, glyph.bboxHeight};
}

// Surrogates are halves of a UTF-16 pair and not characters, and 0 counts as no character.
bool hasUnicodeValue(int codePoint) {
    return codePoint >= 1 && codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
}

// Maps each code to UTF-16 text so that readers can copy and search. Code 5 for U+1F600 gives
// "<05> <D83DDE00>", the surrogate pair of that character.
std::string unicodeMap(const PdfFont& font) {
    std::vector<std::string> entries;
    for (std::size_t code = 0; code < font.glyphs.size(); ++code) {
        const PdfGlyphProc& glyph = font.glyphs[code];
        const char32_t character = static_cast<char32_t>(glyph.codePoint);
        // A glyph that stands for several characters has its own text; otherwise the view points
        // at the local character and is good for this pass of the loop.
        const std::u32string_view text = glyph.text.empty() ? std::u32string_view(&character, 1) : glyph.text;
        // One character without a Unicode value drops the whole entry. The glyph keeps its code
        // and is still drawn, it just yields no text.
        if (!std::all_of(text.begin(), text.end(), [](char32_t c) { return hasUnicodeValue(static_cast<int>(c)); }))
            continue;
        std::string entry = "<";
        // Two digits, to match the one-byte code space <00> to <FF> declared below.
        appendHex(entry, code, 2);
        entry += "> <";
        for (const char16_t unit : core::utf32ToUtf16(text)) appendHex(entry, unit, 4);
        entry += ">\n";
        entries.push_back(std::move(entry));
    }

    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    // Each block states its exact number of entries: 250 entries become blocks of 100, 100 and 50.
    for (std::size_t start = 0; start < entries.size(); start += kUnicodeEntriesPerBlock) {
        const std::size_t end = std::min(entries.size(), start + kUnicodeEntriesPerBlock);
        map += std::to_string(end - start) + " beginbfchar\n";
        for (std::size_t i = start; i < end; ++i) map += entries[i];
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

// Code 0 of every font, never drawn: half the text size wide. Text
// extraction guesses a Type3 font's size from the width of its first code,
// as if it were an average character of half the size; a wide first glyph
// made it guess twice the size, and take the spaces between words for
// letter spacing.
PdfGlyphProc sizingGlyph() {
    PdfGlyphProc glyph;
    glyph.advance = 500.0;
    // In d1 the first number is the width and the last four are the bounding box, here empty as
    // nothing is painted.
    glyph.procedure = "500 0 0 0 0 0 d1\n";
    return glyph;
}

}  // namespace

// Text comes in runs of one font, so the last answer is kept and checked first. The kept pointer
// relies on entries staying where they are when typefaces grows.
PdfResources::TypefaceFonts& PdfResources::typefaceEntry(const juce::Font& font) {
    if (lastEntry != nullptr && font == lastFont) return *lastEntry;
    juce::Typeface::Ptr typeface = font.getTypefacePtr();
    TypefaceFonts& entry = typefaces[typeface.get()];
    // The map key is the typeface's address. Holding a reference keeps the typeface alive, so that
    // address cannot pass to another one.
    if (entry.typeface == nullptr) entry.typeface = typeface;
    lastFont = font;
    lastEntry = &entry;
    return entry;
}

std::size_t PdfResources::GlyphKeyHash::operator()(const GlyphKey& key) const noexcept {
    // The casts to 32 bits keep a negative number from filling the upper half with ones.
    // Multiplying between the fields makes their order count, and the last shift mixes high bits
    // into the low ones.
    std::uint64_t hash = static_cast<std::uint32_t>(key.glyphNumber);
    hash = hash * 0x9E3779B97F4A7C15ULL + static_cast<std::uint32_t>(key.character);
    hash = hash * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(key.scaleThousandths);
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

// A whole number of thousandths compares exactly as a key, which a float might not: a scale of
// 0.85 becomes 850.
long PdfResources::scaleOf(const juce::Font& font) { return std::lroundf(font.getHorizontalScale() * 1000.0f); }

PdfResources::GlyphKey PdfResources::keyOf(const juce::Font& font, int glyphNumber, juce::juce_wchar character) {
    return {glyphNumber, static_cast<int>(character), scaleOf(font)};
}

// Settles typeface and scale once, so that a run in one font can look up many glyphs without
// repeating that work.
PdfResources::FontGlyphs PdfResources::glyphsOf(const juce::Font& font) {
    return {typefaceEntry(font), scaleOf(font)};
}

// Null means that the glyph has not been registered for this typeface and scale; glyphFor then
// creates it.
const PdfGlyphRef* PdfResources::FontGlyphs::find(int glyphNumber, juce::juce_wchar character) const {
    const auto known = entry->glyphs.find({glyphNumber, static_cast<int>(character), scaleThousandths});
    return known == entry->glyphs.end() ? nullptr : &known->second;
}

const PdfGlyphRef& PdfResources::glyphFor(const PdfGlyph& glyph) {
    if (const PdfGlyphRef* known = glyphsOf(glyph.font).find(glyph.glyphNumber, glyph.glyph.getCharacter()))
        return *known;

    std::string imageName;
    juce::Image image;
    PdfGlyphProc proc = makeGlyphProc(glyph, pdfTextSize(glyph.font), &imageName, &image);
    TypefaceFonts& entry = typefaceEntry(glyph.font);
    const int fontIndex = fontForNewGlyph(entry);
    // Taken after fontForNewGlyph, which may add a font and so move the others; that is also why
    // fonts are passed around by index.
    PdfFont& font = fonts[static_cast<std::size_t>(fontIndex)];
    // The procedure draws the image by name, so the image has to be listed in the resources of the
    // very font that holds the glyph.
    if (image.isValid()) font.xobjects.push_back({imageName, addPixelImage(image)});

    // The code is the glyph's position in the list. The sizing glyph holds 0, so the first real
    // glyph of a font gets 1.
    const int code = static_cast<int>(font.glyphs.size());
    // Copied out before the move below empties proc.
    const double advance = proc.advance;
    font.glyphs.push_back(std::move(proc));
    return entry.glyphs.emplace(keyOf(glyph.font, glyph.glyphNumber, glyph.glyph.getCharacter()),
                                PdfGlyphRef{font.name, code, advance})
        .first->second;
}

// Works in two scales: pixels with y downwards, as JUCE lays text out, and font units with y
// upwards, 1000 to the text size h. At h = 16 the factor k is 62.5, so an advance of 8 px becomes
// 500.
PdfGlyphProc PdfResources::makeGlyphProc(const PdfGlyph& glyph, double h, std::string* colourImageName,
                                         juce::Image* colourImage) {
    const float k = static_cast<float>(1000.0 / h);
    const float pixelsPerUnit = static_cast<float>(h / 1000.0);

    juce::PositionedGlyph atOrigin = glyph.glyph;
    // Takes the glyph's place on the page out of the outline, so one procedure serves wherever the
    // glyph appears.
    atOrigin.moveBy(-glyph.glyph.getLeft(), -glyph.glyph.getBaselineY());
    juce::Path outline;
    atOrigin.createPath(outline);
    outline.applyTransform(juce::AffineTransform::scale(k, -k));
    const bool hasOutline = !outline.isEmpty();
    const juce::Rectangle<float> outlineBox = hasOutline ? outline.getBounds() : juce::Rectangle<float>();

    PdfGlyphProc proc;
    proc.advance = static_cast<double>(glyph.advance) * 1000.0 / h;
    proc.codePoint = static_cast<int>(glyph.glyph.getCharacter());
    // A single character is covered by codePoint, so text stays empty for it and unicodeMap falls
    // back to the code point.
    if (glyph.text.size() > 1) proc.text = glyph.text;

    const float hf = static_cast<float>(h);
    // The area to raster, relative to the baseline. At h = 10 it runs from 10.5 px above to 3 px
    // below, and is at least 1 px wide so that a glyph without advance still has one.
    juce::Rectangle<float> area(0.0f, -1.05f * hf, std::max(0.1f * hf, glyph.advance), 1.35f * hf);
    if (hasOutline)
        area = area.getUnion({outlineBox.getX() * pixelsPerUnit, -outlineBox.getBottom() * pixelsPerUnit,
                              outlineBox.getWidth() * pixelsPerUnit, outlineBox.getHeight() * pixelsPerUnit});

    juce::Rectangle<float> box = outlineBox;
    // An outline draws in the one colour it is filled with: only a glyph
    // without one may be a colour image, and testing each costs a raster.
    if (!hasOutline) *colourImage = colourGlyphImage(glyph, h, area);
    // The caller passes in an empty image, so this holds just when colourGlyphImage found colour.
    if (colourImage->isValid()) {
        *colourImageName = "Cg" + std::to_string(nextGlyphImageNumber++);
        // Flipping y turns the area's lower edge into the box's origin: at h = 10, 3 px below the
        // baseline becomes y = -300, with a height of 1350.
        const juce::Rectangle<float> imageBox(area.getX() * k, -area.getBottom() * k, area.getWidth() * k,
                                              area.getHeight() * k);
        box = hasOutline ? imageBox.getUnion(outlineBox) : imageBox;
        proc.procedure = colourGlyphProcedure(proc.advance, imageBox, *colourImageName);
    } else {
        // Made in one buffer kept from glyph to glyph, then copied once at
        // its size: a text grown in place reallocates at every doubling.
        procedureBuffer.clear();
        appendOutlineGlyphProcedure(procedureBuffer, proc.advance, outline);
        proc.procedure = procedureBuffer;
    }
    // A glyph with neither outline nor image, such as a space, keeps an empty box, which writeFont
    // leaves out of the font's box.
    proc.bboxX = box.getX();
    proc.bboxY = box.getY();
    proc.bboxWidth = box.getWidth();
    proc.bboxHeight = box.getHeight();
    return proc;
}

// New glyphs go to the typeface's newest font, as the earlier ones are full. The sizing glyph
// counts towards kGlyphsPerFont.
int PdfResources::fontForNewGlyph(TypefaceFonts& entry) {
    if (entry.fontIndices.empty() ||
        fonts[static_cast<std::size_t>(entry.fontIndices.back())].glyphs.size() >= kGlyphsPerFont) {
        // The index must be taken before the push below, while the size is still the new font's
        // position. The name counts from one, so index 0 is "F1".
        entry.fontIndices.push_back(static_cast<int>(fonts.size()));
        fonts.push_back({"F" + std::to_string(fonts.size() + 1), {sizingGlyph()}, {}});
    }
    return entry.fontIndices.back();
}

// Writes the procedures and the ToUnicode map first, because the font dictionary refers to them by
// number.
int PdfResources::writeFont(const PdfFont& font) {
    std::string charProcs;
    // Differences starts at code 0 and the names after it take the following codes, as in "0 /g0
    // /g1 /g2".
    std::string differences = "0";
    std::string widths;
    juce::Rectangle<float> fontBox;
    for (std::size_t code = 0; code < font.glyphs.size(); ++code) {
        const PdfGlyphProc& glyph = font.glyphs[code];
        const int procedure = objects->addShortStream(glyph.procedure);
        const std::string name = "/g" + std::to_string(code);
        charProcs += name + " " + std::to_string(procedure) + " 0 R ";
        differences += " " + name;
        appendPdfNumber(widths, glyph.advance);
        widths += ' ';
        // Glyphs without area would add nothing but their position, so they are skipped.
        if (glyph.bboxWidth > 0.0f && glyph.bboxHeight > 0.0f) fontBox = fontBox.getUnion(boxOf(glyph));
    }
    const int unicodeMapObject = objects->addStream({}, unicodeMap(font), {});
    // A font with nothing but blank glyphs still gets a usable box, one text size square.
    if (fontBox.isEmpty()) fontBox = {0.0f, 0.0f, 1000.0f, 1000.0f};

    std::string fontResources = "<< ";
    if (!font.xobjects.empty()) {
        fontResources += "/XObject << ";
        appendNamedObjects(fontResources, font.xobjects);
        fontResources += ">> ";
    }
    fontResources += ">>";

    // The matrix of 0.001 undoes the scale of makeGlyphProc, so 1000 units equal the text size
    // again. Widths holds one number per code from FirstChar to LastChar: three glyphs give a
    // LastChar of 2 and three widths.
    std::string dictionary = "<< /Type /Font /Subtype /Type3 /Name /" + font.name + " /FontBBox [";
    appendRoundedOutwards(dictionary, fontBox);
    dictionary += "] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << " + charProcs +
                  ">> /Encoding << /Type /Encoding /Differences [" + differences + "] >> /FirstChar 0 /LastChar " +
                  std::to_string(static_cast<int>(font.glyphs.size()) - 1) + " /Widths [" + widths +
                  "] /ToUnicode " + std::to_string(unicodeMapObject) + " 0 R /Resources " + fontResources + " >>";
    return objects->add(std::move(dictionary));
}

}  // namespace lumicel::render
