/*
 * Pins down the exact operators that text drawing writes and the glyphs that the line layout
 * yields. Most expectations compare whole content strings after the page transform has been cut
 * off. A registry hands out codes in the order it meets new glyphs, so <01> is the first one
 * registered, and the order of calls within a test decides the codes it expects. The fixture's
 * canvas and registry are shared by all the steps of one test, and some tests add canvases of
 * their own.
 */
#include "render/pdf/pdf_canvas.h"
#include "render/pdf/pdf_font_test_support.h"
#include "render/pdf/pdf_resources.h"
#include "render/pdf/pdf_test_support.h"

#include <limits>
#include <regex>

namespace lumicel::render {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000;

class PdfTextRuns : public test::FontFixture {
protected:
    // Members are built in the order declared, and each of these takes the one before it.
    PdfObjectTable objects{true};
    PdfResources resources{objects};
    PdfCanvas canvas{resources, 100};

    std::string drawn() const { return test::afterPageTransform(canvas.contentText()); }
};

TEST_F(PdfTextRuns, GlyphsStayWhereTheLayoutPutThem) {
    // The first glyph stands at 10 and is 6 wide, so the pen rests at 16 and each secondX is read
    // against that. The odd -0.1101 comes from 16.0011f, whose nearest float lies about 0.0011005
    // past 16.
    const juce::Font font = dejaVu(10);
    const struct {
        const char* name;
        float secondX;
        float secondBaseline;
        const char* text;
    } cases[] = {
        {"on the pen", 16, 20, "1 0 0 -1 10 20 Tm\n/F1 10 Tf\n[<0102>] TJ\n"},
        {"half a pixel on", 16.5f, 20, "1 0 0 -1 10 20 Tm\n/F1 10 Tf\n[<01>-50<02>] TJ\n"},
        {"left of the pen", 15, 20, "1 0 0 -1 10 20 Tm\n/F1 10 Tf\n[<01>100<02>] TJ\n"},
        {"within the tolerance", 16.0009f, 20, "1 0 0 -1 10 20 Tm\n/F1 10 Tf\n[<0102>] TJ\n"},
        {"beyond the tolerance", 16.0011f, 20, "1 0 0 -1 10 20 Tm\n/F1 10 Tf\n[<01>-0.1101<02>] TJ\n"},
        {"baseline nearly equal", 16, 20.0004f, "1 0 0 -1 10 20 Tm\n/F1 10 Tf\n[<0102>] TJ\n"},
        {"baseline moved", 16, 20.0006f,
         "1 0 0 -1 10 20 Tm\n/F1 10 Tf\n[<01>] TJ\n1 0 0 -1 16 20.0006 Tm\n[<02>] TJ\n"},
    };
    for (const auto& c : cases) {
        // Each case has a fresh canvas but the same registry, so A and B keep codes 01 and 02
        // throughout.
        PdfCanvas page(resources, 100);
        page.drawGlyphs({glyph(font, 'A', 10, 20, 6), glyph(font, 'B', c.secondX, c.secondBaseline, 5)}, kBlack);
        EXPECT_EQ(test::afterPageTransform(page.contentText()), std::string("BT\n0 0 0 rg\n") + c.text + "ET\n")
            << c.name;
    }
}

TEST_F(PdfTextRuns, EveryRunStartsItsOwnFontAndTextObject) {
    const juce::Font font = dejaVu(10);
    canvas.drawGlyphs({glyph(font, 'A', 10, 20, 6)}, kBlack);
    canvas.drawGlyphs({glyph(font, 'A', 10, 40, 6)}, 0xFF336699);
    // The second run repeats its Tf although the font is the same, because a TextRun starts with
    // no current font. The colour is 0x33, 0x66 and 0x99 over 255: 0.2, 0.4 and 0.6.
    EXPECT_EQ(drawn(),
              "BT\n0 0 0 rg\n1 0 0 -1 10 20 Tm\n/F1 10 Tf\n[<01>] TJ\nET\n"
              "BT\n0.2 0.4 0.6 rg\n1 0 0 -1 10 40 Tm\n/F1 10 Tf\n[<01>] TJ\nET\n");
}

TEST_F(PdfTextRuns, ANewSizeOrFontOnTheBaselineChangesFontWithoutATextMatrix) {
    const juce::Font small = dejaVu(10);
    // Glyph 0x100 + i gets code i + 1, so these 255 glyphs use up the one-byte codes of F1.
    for (int i = 0; i < 255; ++i) resources.glyphFor(glyph(small, 0x100 + i, 0, 0, 6));
    // 0x10A is code 11 of F1, 0x1FE code 255; 'Z' is new and lands in F2.
    canvas.drawGlyphs({glyph(small, 0x10A, 0, 20, 6), glyph(small, 0x1FE, 6, 20, 6), glyph(small, 'Z', 12, 20, 6),
                       glyph(dejaVu(20), 'Z', 19, 20, 12)},
                      kBlack);
    // The small Z ends at 12 + 6 = 18 and the large one stands at 19. Its Tf is written first, so
    // the gap of 1 counts in the new size: 1 * -1000 / 20 = -50. The baseline stays at 20, so no
    // second Tm appears.
    EXPECT_EQ(drawn(),
              "BT\n0 0 0 rg\n1 0 0 -1 0 20 Tm\n/F1 10 Tf\n[<0BFF>] TJ\n/F2 10 Tf\n[<01>] TJ\n/F2 20 Tf\n"
              "[-50<01>] TJ\nET\n");
}

TEST_F(PdfTextRuns, InvisibleOrEmptyTextWritesNothingAndTranslucentTextIsWrapped) {
    canvas.drawText("", dejaVu(), kBlack, 0, 10);
    canvas.drawText("Hola", dejaVu(), 0x00000000, 0, 10);
    canvas.drawGlyphs({}, kBlack);
    // One check covers all three calls above: no text, zero alpha and no glyphs.
    EXPECT_EQ(drawn(), "");
    canvas.drawText("H", dejaVu(), 0x80000000, 0, 10);
    // Alpha 0x80 is 128 / 255, about 0.502, which appears in the name GA502.
    EXPECT_EQ(drawn(), "q /GA502 gs\nBT\n0 0 0 rg\n1 0 0 -1 0 10 Tm\n/F1 16 Tf\n[<01>] TJ\nET\nQ\n");
}

TEST_F(PdfTextRuns, ArrangesOneGlyphPerCodePointAlongTheLine) {
    const juce::Font font = liberation(11);
    // Ten bytes make six code points. The plain space at index 3 and the no-break space at index 5
    // must both count as whitespace.
    const std::vector<PdfGlyph> run = arrangeGlyphs("A\xC3\xB1o \xE2\x82\xAC\xC2\xA0", font, 5.5f, 30);
    ASSERT_EQ(run.size(), 6u);
    const juce::juce_wchar expected[] = {'A', 0xF1, 'o', ' ', 0x20AC, 0xA0};
    float x = 5.5f;
    for (std::size_t i = 0; i < run.size(); ++i) {
        EXPECT_EQ(run[i].glyph.getCharacter(), expected[i]);
        EXPECT_EQ(run[i].glyphNumber, static_cast<int>(expected[i]));
        EXPECT_FLOAT_EQ(run[i].glyph.getLeft(), x);
        EXPECT_EQ(run[i].glyph.getBaselineY(), 30.0f);
        EXPECT_EQ(run[i].glyph.isWhitespace(), i == 3 || i == 5);
        EXPECT_GT(run[i].advance, 0.0f);
        EXPECT_EQ(run[i].font, font);
        // Each glyph must begin exactly where the one before it ends.
        x = run[i].glyph.getRight();
    }
}

TEST_F(PdfTextRuns, RepairsInvalidUtf8BeforeLayingItOut) {
    // Each byte of a broken sequence becomes one U+FFFD. The last two cases are well formed in
    // their bits but encode the surrogate U+D800 and 0x110000, just past the last code point. The
    // literal before "b" is split because the hex escape would otherwise take in the b.
    const struct {
        std::string bytes;
        std::vector<juce::juce_wchar> characters;
    } cases[] = {
        {"a\xC3", {'a', 0xFFFD}},
        {"\xE2\x82", {0xFFFD, 0xFFFD}},
        {"\xFF" "b", {0xFFFD, 'b'}},
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
    };
    for (const auto& c : cases) {
        const std::vector<PdfGlyph> run = arrangeGlyphs(c.bytes, dejaVu(), 0, 0);
        std::vector<juce::juce_wchar> characters;
        for (const PdfGlyph& g : run) characters.push_back(g.glyph.getCharacter());
        EXPECT_EQ(characters, c.characters);
    }
    // arrangeGlyphs registers nothing, so the replacement character is the first glyph of this
    // registry and gets code 01.
    canvas.drawText("\xC3", dejaVu(), kBlack, 0, 10);
    EXPECT_TRUE(std::regex_search(drawn(), std::regex("\\[<01>\\] TJ\nET\n$")));
}

TEST_F(PdfTextRuns, DrawTextWritesWhatItsGlyphRunWouldAndRegistersTheSameGlyphs) {
    // The second line repeats letters of the first in another size, so drawText meets glyphs it
    // already knows as well as new ones.
    const struct {
        std::string text;
        juce::Font font;
        std::uint32_t argb;
    } lines[] = {
        {"Ca\xC3\xB1\xC3\xB3n 1.234,50 \xE2\x82\xAC", dejaVu(11), kBlack},
        {"Ca\xC3\xB1\xC3\xB3n", dejaVu(20), 0xFF336699},
        {"AVATAR  To", liberation(9), 0x80FF0000},
        {"ma\xC3\xB1\xC3", dejaVu(11), kBlack},
        {"\xC2\xA0x\xE2\x80\xAFy", dejaVu(11).withHorizontalScale(1.25f), kBlack},
    };
    // The second path needs its own registry: in a shared one it would find each glyph already
    // registered, and a difference in registration could not show.
    PdfObjectTable otherObjects{true};
    PdfResources otherResources{otherObjects};
    PdfCanvas byRun{otherResources, 100};
    float baseline = 10;
    for (const auto& line : lines) {
        canvas.drawText(line.text, line.font, line.argb, 3.5f, baseline);
        byRun.drawGlyphs(arrangeGlyphs(line.text, line.font, 3.5f, baseline), line.argb);
        baseline += 12;
    }
    EXPECT_EQ(canvas.contentText(), byRun.contentText());
    ASSERT_EQ(resources.fontList().size(), otherResources.fontList().size());
    for (std::size_t f = 0; f < resources.fontList().size(); ++f) {
        const auto& glyphs = resources.fontList()[f].glyphs;
        const auto& others = otherResources.fontList()[f].glyphs;
        ASSERT_EQ(glyphs.size(), others.size());
        for (std::size_t code = 0; code < glyphs.size(); ++code) {
            EXPECT_EQ(glyphs[code].codePoint, others[code].codePoint) << code;
            EXPECT_EQ(glyphs[code].procedure, others[code].procedure) << code;
            EXPECT_EQ(glyphs[code].advance, others[code].advance) << code;
        }
    }
}

TEST_F(PdfTextRuns, FontsWithoutAUsableSizeAreWrittenAtTheSmallestSize) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // JUCE itself raises a zero or negative height to its smallest one; NaN reaches the writer.
    PdfCanvas nanSized(resources, 100);
    nanSized.drawText("Ab", juce::Font("DejaVu Sans", nan, juce::Font::plain), kBlack, 1, 2);
    EXPECT_NE(nanSized.contentText().find("/F1 0.01 Tf\n"), std::string::npos) << nanSized.contentText();
    PdfCanvas page(resources, 100);
    // A NaN baseline never compares equal to the last one, so each glyph gets its own matrix. The
    // infinite x and the NaN y are both written as 0, since PDF numbers have no form for either.
    page.drawText("Ab", dejaVu(), kBlack, std::numeric_limits<float>::infinity(), nan);
    EXPECT_NE(page.contentText().find("1 0 0 -1 0 0 Tm\n"), std::string::npos) << page.contentText();
    EXPECT_EQ(page.contentText().find("nan"), std::string::npos);
    EXPECT_EQ(page.contentText().find("inf"), std::string::npos);
}

}  // namespace
}  // namespace lumicel::render
