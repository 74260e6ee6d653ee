#pragma once

// The document-wide side of PDF drawing: what a page refers to by name lives
// here, so a glyph or an image drawn on many pages is written once.

#include "render/pdf/pdf_glyph.h"
#include "render/pdf/pdf_image_pixels.h"
#include "render/pdf/pdf_object_table.h"

#include "render/juce_graphics_lean.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumicel::render {

// "[r g b]" of the colour's components; alpha is ignored.
std::string pdfColourArray(juce::Colour colour);

// Everything the pages of one document refer to by name: Type3 fonts, images,
// shadings and transparency states. All pages share one resource dictionary,
// so each resource is written once per file.
class PdfResources {
    struct TypefaceFonts;

public:
    explicit PdfResources(PdfObjectTable& objects);

    // The same glyph of the same typeface always gets the same font and code.
    const PdfGlyphRef& glyphFor(const PdfGlyph& glyph);
    // The glyphs registered for one drawing font, found once for a whole run.
    class FontGlyphs {
    public:
        // What glyphFor gives for the glyph, or null while it is new: one
        // look-up, with no glyph to build.
        const PdfGlyphRef* find(int glyphNumber, juce::juce_wchar character) const;

    private:
        friend class PdfResources;
        FontGlyphs(const TypefaceFonts& fonts, long scale) : entry(&fonts), scaleThousandths(scale) {}
        const TypefaceFonts* entry;
        long scaleThousandths;
    };
    FontGlyphs glyphsOf(const juce::Font& font);
    // Images are de-duplicated by content; JPEG bytes of 1 or 3 components are stored as they are.
    std::string imageFor(const juce::Image& image, const std::vector<std::uint8_t>* encodedBytes);
    // An RGB image object with a DeviceGray soft mask when some pixel is not opaque.
    int addPixelImage(const juce::Image& image);
    int addPixelImage(const PdfImagePixels& pixels);
    // A new shading object per call.
    std::string shadingFor(const juce::ColourGradient& gradient);
    // One state per alpha in thousandths, for fill and stroke alike.
    std::string alphaStateFor(float alpha);

    // Writes every font and the shared resource dictionary; called once by the document.
    void writeObjects(int resourcesObject);

    const std::vector<PdfFont>& fontList() const { return fonts; }

private:
    struct GlyphKey {
        int glyphNumber = 0;
        int character = 0;
        long scaleThousandths = 0;
        bool operator==(const GlyphKey&) const = default;
    };
    struct GlyphKeyHash {
        std::size_t operator()(const GlyphKey& key) const noexcept;
    };
    struct TypefaceFonts {
        juce::Typeface::Ptr typeface;  // held so that its identity is not reused
        std::vector<int> fontIndices;
        // Font name, code and advance of each glyph registered.
        std::unordered_map<GlyphKey, PdfGlyphRef, GlyphKeyHash> glyphs;
    };

    PdfGlyphProc makeGlyphProc(const PdfGlyph& glyph, double textSize, std::string* colourImageName,
                               juce::Image* colourImage);
    int fontForNewGlyph(TypefaceFonts& entry);
    int writeFont(const PdfFont& font);

    TypefaceFonts& typefaceEntry(const juce::Font& font);
    static GlyphKey keyOf(const juce::Font& font, int glyphNumber, juce::juce_wchar character);
    // The drawing font's horizontal scale in thousandths, as glyph keys hold it.
    static long scaleOf(const juce::Font& font);

    PdfObjectTable* objects;
    std::map<const juce::Typeface*, TypefaceFonts> typefaces;
    // Runs draw glyph after glyph in one font: its entry is kept at hand, as
    // asking a font for its typeface takes a lock.
    juce::Font lastFont;
    TypefaceFonts* lastEntry = nullptr;
    std::vector<PdfFont> fonts;
    std::map<int, std::string> alphaStates;
    std::map<std::string, int> imageKeys;
    std::vector<NamedObject> images;
    std::vector<NamedObject> shadings;
    int nextImageNumber = 1;
    int nextGlyphImageNumber = 1;
    std::string procedureBuffer;
};

}  // namespace lumicel::render
