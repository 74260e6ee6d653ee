#include "core/unicode.h"
#include "render/pdf/pdf_canvas.h"
#include "render/pdf/pdf_resources.h"
#include "render/pdf/pdf_syntax.h"

#include <cmath>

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
    std::u32string codePoints = core::utf8ToUtf32(utf8);
    return juce::String(juce::CharPointer_UTF32(reinterpret_cast<const juce::CharPointer_UTF32::CharType*>(codePoints.c_str())));
}

}  // namespace

std::vector<PdfGlyph> arrangeGlyphs(std::string_view text, const juce::Font& font, float x, float y) {
    std::vector<PdfGlyph> run;
    if (text.empty()) return run;
    const juce::String line = repairedText(text);
    juce::Array<int> glyphNumbers;
    juce::Array<float> offsets;
    font.getGlyphPositions(line, glyphNumbers, offsets);

    const int count = std::min(glyphNumbers.size(), offsets.size() - 1);
    run.reserve(static_cast<std::size_t>(std::max(count, 0)));
    auto character = line.getCharPointer();
    for (int i = 0; i < count && !character.isEmpty(); ++i) {
        const float left = x + offsets.getUnchecked(i);
        const float width = offsets.getUnchecked(i + 1) - offsets.getUnchecked(i);
        const juce::juce_wchar c = character.getAndAdvance();
        const juce::PositionedGlyph glyph(font, c, glyphNumbers.getUnchecked(i), left, y, width,
                                          isWhitespaceCharacter(c));
        run.push_back({glyph, glyphNumbers.getUnchecked(i), font, (left + width) - left});
    }
    return run;
}

void PdfCanvas::drawText(std::string_view utf8, const juce::Font& font, std::uint32_t argb, float x,
                         float baselineY) {
    drawGlyphs(arrangeGlyphs(utf8, font, x, baselineY), argb);
}

void PdfCanvas::drawGlyphs(const std::vector<PdfGlyph>& run, std::uint32_t argb) {
    if (run.empty()) return;
    const float alpha = effectiveAlpha(argb);
    if (alpha <= kInvisibleAlpha) return;
    const bool opened = beginAlpha(alpha);
    content += "BT\n";
    setFillColour(argb);

    bool haveGlyph = false;
    // Neighbouring codes share one hexadecimal string: "<41><42>" is "<4142>"
    // in half the bytes, and the repeated "><" is what makes Flate slow.
    bool hexOpen = false;
    const auto closeArray = [&] {
        content += hexOpen ? ">] TJ\n" : "] TJ\n";
        hexOpen = false;
    };
    double penX = 0.0;
    double lineY = 0.0;
    double currentSize = -1.0;
    std::string currentFont;
    const juce::Font* sizedFont = nullptr;
    double size = 0.0;
    for (const PdfGlyph& g : run) {
        const PdfGlyphRef ref = resources->glyphFor(g);
        if (sizedFont == nullptr || !(g.font == *sizedFont)) {
            sizedFont = &g.font;
            size = pdfTextSize(g.font);
        }
        const double x = g.glyph.getLeft();
        double y = g.glyph.getBaselineY();
        const bool fontChanges = ref.fontName != currentFont || std::abs(size - currentSize) > kSameSize;

        if (haveGlyph && std::abs(lineY - y) <= kSameBaseline) {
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
            if (!fontChanges) content += '[';
        }
        if (fontChanges) {
            content += "/" + ref.fontName + " ";
            appendPdfNumber(content, size);
            content += " Tf\n[";
            currentFont = ref.fontName;
            currentSize = size;
        }

        lineY = y;
        if (std::abs(x - penX) > kPenTolerance) {
            if (hexOpen) content += '>';
            appendPdfNumber(content, (x - penX) * -1000.0 / size);
            hexOpen = false;
        }
        if (!hexOpen) content += '<';
        hexOpen = true;
        appendHex(content, static_cast<std::uint64_t>(ref.code) & 0xFF, 2);
        penX = x + size * ref.advance / 1000.0;
        haveGlyph = true;
    }
    closeArray();
    content += "ET\n";
    if (opened) content += "Q\n";
}

}  // namespace lumicel::render
