#pragma once

// Glyphs on their way into a PDF: as laid out, as registered in one of the
// document's Type3 fonts, and as the procedure that draws them there.

#include "render/pdf/pdf_named_object.h"

#include "render/juce_graphics_lean.h"

#include <string>
#include <vector>

namespace lumicel::render {

// One laid-out glyph of a text run. JUCE 7 keeps a positioned glyph's number
// private, so it travels beside the glyph.
struct PdfGlyph {
    juce::PositionedGlyph glyph;
    int glyphNumber = 0;
    juce::Font font;  // the font the run was drawn with
    float advance = 0.0f;
    // The characters a shaped glyph stands for, when not its one character
    // (a ligature, a letter with its marks); empty for the others.
    std::u32string text;
};

// Where the registry put a glyph: font resource name, one-byte code and the
// advance in thousandths of the text size.
struct PdfGlyphRef {
    std::string fontName;
    int code = 0;
    double advance = 0.0;
};

// One glyph procedure of a Type3 font, in glyph units (1000 per text size, y up).
struct PdfGlyphProc {
    std::string procedure;
    double advance = 0.0;
    int codePoint = 0;
    std::u32string text;  // read instead of codePoint when not empty
    float bboxX = 0.0f;
    float bboxY = 0.0f;
    float bboxWidth = 0.0f;
    float bboxHeight = 0.0f;
};

// A Type3 font of at most 256 glyphs, the first an empty one that sizes the
// font for text extraction; a glyph's code is its index.
struct PdfFont {
    std::string name;
    std::vector<PdfGlyphProc> glyphs;
    std::vector<NamedObject> xobjects;  // colour-glyph images its procedures draw
};

inline constexpr int kGlyphsPerFont = 256;

// The text size of a font: the em size by which JUCE scales its outlines, at
// least 0.01. Glyph space and the "Tf" operand both use it.
inline double pdfTextSize(const juce::Font& font) {
    const double size = font.getHeightInPoints();
    return size >= 0.01 ? size : 0.01;
}

}  // namespace lumicel::render
