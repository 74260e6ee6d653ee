#pragma once

#include "render/pdf/pdf_glyph.h"
#include "render/pdf/pdf_object_table.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lumicel::render {

// "[r g b]" of the colour's components; alpha is ignored.
std::string pdfColourArray(juce::Colour colour);

// Everything the pages of one document refer to by name: Type3 fonts, images,
// shadings and transparency states. All pages share one resource dictionary,
// so each resource is written once per file.
class PdfResources {
public:
    explicit PdfResources(PdfObjectTable& objects);

    // The same glyph of the same typeface always gets the same font and code.
    PdfGlyphRef glyphFor(const PdfGlyph& glyph);
    // Images are de-duplicated by content; JPEG bytes of 1 or 3 components are stored as they are.
    std::string imageFor(const juce::Image& image, const std::vector<std::uint8_t>* encodedBytes);
    // An RGB image object with a DeviceGray soft mask when some pixel is not opaque.
    int addPixelImage(const juce::Image& image);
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
        auto operator<=>(const GlyphKey&) const = default;
    };
    struct GlyphSlot {
        int font = 0;
        int code = 0;
    };
    struct TypefaceFonts {
        juce::Typeface::Ptr typeface;  // held so that its identity is not reused
        std::vector<int> fontIndices;
        std::map<GlyphKey, GlyphSlot> glyphs;
    };

    PdfGlyphProc makeGlyphProc(const PdfGlyph& glyph, double textSize, std::string* colourImageName,
                               juce::Image* colourImage);
    int fontForNewGlyph(TypefaceFonts& entry);
    int writeFont(const PdfFont& font);

    TypefaceFonts& typefaceEntry(const juce::Font& font);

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
};

}  // namespace lumicel::render
