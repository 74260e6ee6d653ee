/*
 * Writes lines of text into a page's content stream as PDF text objects. drawText lays a line out
 * and feeds each glyph straight to a TextRun, while drawGlyphs replays a run that arrangeGlyphs
 * built earlier. TextRun follows where the PDF pen stands after each glyph, so it writes a matrix,
 * a font or a spacing number only where the layout departs from that. Its constructor opens the
 * text object, add takes the glyphs in order, and finish must come last to close what is open.
 */
#include "core/unicode.h"
#include "render/pdf/pdf_canvas.h"
#include "render/pdf/pdf_resources.h"
#include "render/pdf/pdf_syntax.h"

#include <cmath>
#include <optional>

// Text runs: one text object per call, glyphs placed where the layout put them.
namespace lumicel::render {
namespace {

constexpr double kSameBaseline = 0.0005;
constexpr double kSameSize = 0.000001;
constexpr double kPenTolerance = 0.001;

// As JUCE's own line layout classes them.
bool isWhitespaceCharacter(juce::juce_wchar c) {
    return c == 0x00A0 || c == 0x2007 || c == 0x202F || c == 0x2060 || juce::CharacterFunctions::isWhitespace(c);
}

juce::String repairedText(std::string_view utf8) {
    if (core::isValidUtf8(utf8)) return juce::String::fromUTF8(utf8.data(), static_cast<int>(utf8.size()));
    // The String constructor reads up to the terminating zero, which c_str() supplies.
    std::u32string codePoints = core::utf8ToUtf32(utf8);
    return juce::String(juce::CharPointer_UTF32(reinterpret_cast<const juce::CharPointer_UTF32::CharType*>(codePoints.c_str())));
}

// Lays the line out as JUCE's addLineOfText does and hands each glyph, in
// order, to place(glyph number, character, left, width, whitespace).
template <typename Place>
void layOutLine(std::string_view text, const juce::Font& font, float x, juce::Array<int>& glyphNumbers,
                juce::Array<float>& offsets, const Place& place) {
    glyphNumbers.clearQuick();
    offsets.clearQuick();
    if (text.empty()) return;
    const juce::String line = repairedText(text);
    font.getGlyphPositions(line, glyphNumbers, offsets);
    // Offsets hold one entry more than there are glyphs, the end of the last one. If both arrays
    // come back empty, count is -1 and the loop does not run.
    const int count = std::min(glyphNumbers.size(), offsets.size() - 1);
    auto character = line.getCharPointer();
    for (int i = 0; i < count && !character.isEmpty(); ++i) {
        const float left = x + offsets.getUnchecked(i);
        const float width = offsets.getUnchecked(i + 1) - offsets.getUnchecked(i);
        const juce::juce_wchar c = character.getAndAdvance();
        place(glyphNumbers.getUnchecked(i), c, left, width, isWhitespaceCharacter(c));
    }
}

PdfGlyph makeGlyph(const juce::Font& font, int glyphNumber, juce::juce_wchar c, float left, float y, float width,
                   bool whitespace) {
    // The advance is taken from the right edge after float rounding at this position, so it can
    // differ from width in the last digits.
    return {juce::PositionedGlyph(font, c, glyphNumber, left, y, width, whitespace), glyphNumber, font,
            (left + width) - left, {}};
}

}  // namespace

// The writing state of one text object: glyph after glyph, each with the
// registry's answer and the font it was drawn with.
class PdfCanvas::TextRun {
public:
    TextRun(std::string& out, std::uint32_t argb, PdfCanvas& canvas) : content(out) {
        // The alpha state opens before BT, because q and Q may not stand inside a text object;
        // finish writes the matching Q after ET.
        opened = canvas.beginAlpha(canvas.effectiveAlpha(argb));
        content += "BT\n";
        canvas.setFillColour(argb);
    }

    void add(const PdfGlyphRef& ref, const juce::Font& font, double x, double y) {
        // Fonts are compared by address to save working out the size for each glyph, so a font
        // object must stay unchanged while its run is being written.
        if (sizedFont != &font) {
            sizedFont = &font;
            size = pdfTextSize(font);
        }
        const bool fontChanges = ref.fontName != currentFont || std::abs(size - currentSize) > kSameSize;

        if (haveGlyph && std::abs(lineY - y) <= kSameBaseline) {
            // Keeping the line's first baseline stops small steps from adding up: after 20 and
            // 20.0004, a glyph at 20.0008 is still compared with 20 and gets a new matrix.
            y = lineY;
            if (fontChanges) closeArray();
        } else {
            if (haveGlyph) closeArray();
            content += "1 0 0 -1 ";
            appendPdfNumber(content, x);
            content += ' ';
            appendPdfNumber(content, y);
            content += " Tm\n";
            penX = x;
            // Tf may not stand inside a TJ array, so when the font changes as well, the array is
            // opened after the Tf below.
            if (!fontChanges) content += '[';
        }
        if (fontChanges) {
            content += '/';
            content += ref.fontName;
            content += ' ';
            appendPdfNumber(content, size);
            content += " Tf\n[";
            currentFont = ref.fontName;
            currentSize = size;
        }

        lineY = y;
        // TJ numbers are thousandths of the text size and move the pen back when positive. At size
        // 10, a glyph at 16.5 with the pen at 16 gives 0.5 * -1000 / 10 = -50.
        if (std::abs(x - penX) > kPenTolerance) {
            if (hexOpen) content += '>';
            appendPdfNumber(content, (x - penX) * -1000.0 / size);
            hexOpen = false;
        }
        if (!hexOpen) content += '<';
        hexOpen = true;
        appendHex(content, static_cast<std::uint64_t>(ref.code) & 0xFF, 2);
        // The pen moves by the registry's advance, as a PDF reader moves it, and not by the
        // layout's width: 10 + 10 * 600 / 1000 = 16.
        penX = x + size * ref.advance / 1000.0;
        haveGlyph = true;
    }

    void finish() {
        closeArray();
        content += "ET\n";
        if (opened) content += "Q\n";
    }

private:
    // Neighbouring codes share one hexadecimal string: "<41><42>" is "<4142>"
    // in half the bytes, and the repeated "><" is what makes Flate slow.
    void closeArray() {
        content += hexOpen ? ">] TJ\n" : "] TJ\n";
        hexOpen = false;
    }

    std::string& content;
    bool opened = false;
    bool haveGlyph = false;
    bool hexOpen = false;
    double penX = 0.0;
    double lineY = 0.0;
    // A size of -1 matches no real one, so the first glyph writes its Tf.
    double currentSize = -1.0;
    std::string currentFont;
    const juce::Font* sizedFont = nullptr;
    double size = 0.0;
};

std::vector<PdfGlyph> arrangeGlyphs(std::string_view text, const juce::Font& font, float x, float y) {
    std::vector<PdfGlyph> run;
    juce::Array<int> glyphNumbers;
    juce::Array<float> offsets;
    layOutLine(text, font, x, glyphNumbers, offsets,
               [&](int glyphNumber, juce::juce_wchar c, float left, float width, bool whitespace) {
                   // layOutLine has filled glyphNumbers before its first call here, so the final
                   // size is known.
                   if (run.empty()) run.reserve(static_cast<std::size_t>(glyphNumbers.size()));
                   run.push_back(makeGlyph(font, glyphNumber, c, left, y, width, whitespace));
               });
    return run;
}

// The same text object as drawGlyphs(arrangeGlyphs(...)), without copying the
// font into every glyph: a glyph is built only when the registry is new to it.
void PdfCanvas::drawText(std::string_view utf8, const juce::Font& font, std::uint32_t argb, float x,
                         float baselineY) {
    if (utf8.empty() || effectiveAlpha(argb) <= kInvisibleAlpha) return;
    std::optional<TextRun> run;
    const PdfResources::FontGlyphs known = resources->glyphsOf(font);
    layOutLine(utf8, font, x, layoutGlyphs, layoutOffsets,
               [&](int glyphNumber, juce::juce_wchar c, float left, float width, bool whitespace) {
                   const PdfGlyphRef* ref = known.find(glyphNumber, c);
                   if (ref == nullptr)
                       ref = &resources->glyphFor(makeGlyph(font, glyphNumber, c, left, baselineY, width, whitespace));
                   // The run opens at the first glyph, since finish closes an array that only add
                   // opens; a line without glyphs writes nothing.
                   if (!run) run.emplace(content, argb, *this);
                   run->add(*ref, font, left, baselineY);
               });
    if (run) run->finish();
}

void PdfCanvas::drawGlyphs(const std::vector<PdfGlyph>& run, std::uint32_t argb) {
    if (run.empty() || effectiveAlpha(argb) <= kInvisibleAlpha) return;
    TextRun text(content, argb, *this);
    for (const PdfGlyph& g : run) text.add(resources->glyphFor(g), g.font, g.glyph.getLeft(), g.glyph.getBaselineY());
    text.finish();
}

}  // namespace lumicel::render
