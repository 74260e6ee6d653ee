/*
 * Checks how glyphs become Type3 fonts in a PDF, from registration through to the serialised
 * bytes. The fixture tests register glyphs with a resource registry, look at the codes and
 * procedures it hands back, then write the font objects into a table and search the resulting
 * text. Registration has to come before writing, as the font dictionaries and Unicode maps
 * describe the glyphs known by then. The plain tests below them feed paths, boxes and single
 * pixels straight to the helpers that build procedures and images, and compare exact operator
 * strings or sizes.
 */
#include "render/pdf/pdf_font_test_support.h"
#include "render/pdf/pdf_glyph_image.h"
#include "render/pdf/pdf_glyph_procedure.h"
#include "render/pdf/pdf_path.h"
#include "render/pdf/pdf_resources.h"
#include "render/pdf/pdf_syntax.h"
#include "render/pdf/pdf_test_support.h"

namespace lumicel::render {
namespace {

using test::objectBody;
using test::streamText;

// Each test gets a fresh table and registry, so codes start at 1 and font names at F1 whatever ran
// before.
class PdfFonts : public test::FontFixture {
protected:
    // Declared ahead of the registry, which is constructed from it; members are initialised in
    // declaration order, so swapping the two would hand over an unconstructed table.
    PdfObjectTable objects{false};
    PdfResources resources{objects};
    int dictionary = 0;

    // Writes the fonts into a fresh file and returns it.
    std::string written() {
        // The number is taken before writing because writeObjects fills in an object that must
        // already have one. It stays in the member so that a test can look up the resource
        // dictionary afterwards.
        dictionary = objects.allocate();
        resources.writeObjects(dictionary);
        return std::string(test::asText(objects.serialise(dictionary, dictionary)));
    }

    // The body of the font dictionary named `name`.
    std::string fontDictionary(const std::string& file, const std::string& name) {
        // Object numbers start at 1, hence the inclusive upper bound.
        for (int n = 1; n <= objects.size(); ++n) {
            const std::string body = objectBody(file, n);
            // Searching backwards from position 0 makes this a prefix test. The space after the
            // name keeps F1 from matching F10.
            if (body.rfind("<< /Type /Font /Subtype /Type3 /Name /" + name + " ", 0) == 0) return body;
        }
        // An empty result makes a later search for an entry fail, so a missing font shows up as a
        // failed expectation.
        return {};
    }

    // Follows the font's reference to its map: 11 is the length of "/ToUnicode " with its space,
    // and stoi reads the object number that follows and stops at the first character that is not a
    // digit.
    std::string unicodeMapOf(const std::string& file, const std::string& fontBody) {
        const std::size_t at = fontBody.find("/ToUnicode ") + 11;
        return streamText(objectBody(file, std::stoi(fontBody.substr(at))));
    }
};

TEST_F(PdfFonts, OneProcedurePerGlyphWhateverTheSize) {
    // Advances are stored per thousand of the text size: 7 at size 10 and 21 at size 30 both give
    // 700, so one glyph serves both sizes.
    const PdfGlyphRef small = resources.glyphFor(glyph(dejaVu(10), 'A', 0, 0, 7));
    const PdfGlyphRef large = resources.glyphFor(glyph(dejaVu(30), 'A', 50, 9, 21));
    EXPECT_EQ(small.fontName, "F1");
    EXPECT_EQ(large.fontName, "F1");
    // Code 0 is the font's sizing glyph.
    EXPECT_EQ(small.code, 1);
    EXPECT_EQ(large.code, 1);
    EXPECT_DOUBLE_EQ(small.advance, 700.0);
    EXPECT_DOUBLE_EQ(large.advance, 700.0);  // the first registration's advance stands

    // A horizontal scale changes the outline's proportions, which a uniform text size cannot
    // reproduce, so the stretched 'A' takes a code of its own.
    const PdfGlyphRef wide = resources.glyphFor(glyph(dejaVu(10).withHorizontalScale(1.5f), 'A', 0, 0, 10));
    EXPECT_EQ(wide.code, 2);
    EXPECT_EQ(resources.glyphFor(glyph(dejaVu(10), 'B', 0, 0, 7)).code, 3);
    // Asserted because the next line indexes the list. The four glyphs are the sizing glyph, the
    // two forms of 'A' and 'B'.
    ASSERT_EQ(resources.fontList().size(), 1u);
    EXPECT_EQ(resources.fontList()[0].glyphs.size(), 4u);
}

TEST_F(PdfFonts, SpacesHaveAnAdvanceAndNoOutline) {
    const PdfGlyphRef space = resources.glyphFor(glyph(dejaVu(16), ' ', 3, 4, 4));
    EXPECT_DOUBLE_EQ(space.advance, 250.0);
    // Index equals code, so the first registered glyph sits at 1, behind the sizing glyph. Its
    // advance of 4 at size 16 is 250 units.
    const PdfGlyphProc& proc = resources.fontList()[0].glyphs[1];
    EXPECT_EQ(proc.procedure, "250 0 0 0 0 0 d1\n");

    const std::string file = written();
    const std::string font = fontDictionary(file, "F1");
    EXPECT_NE(font.find("/FontBBox [0 0 1000 1000]"), std::string::npos) << font;
    // Widths run in code order: 500 belongs to the sizing glyph at code 0 and 250 to the space.
    EXPECT_NE(font.find("/Widths [500 250 ]"), std::string::npos);
    EXPECT_NE(unicodeMapOf(file, font).find("1 beginbfchar\n<01> <0020>\nendbfchar\n"), std::string::npos);
}

TEST_F(PdfFonts, OutlinesAreFilledInGlyphSpaceWithTheirBoxRoundedOutwards) {
    resources.glyphFor(glyph(dejaVu(16), 'H', 0, 0, 11));
    const PdfGlyphProc& proc = resources.fontList()[0].glyphs[1];
    // 11 at size 16 is 687.5 units. The zero after it is the vertical advance, and the box
    // follows.
    EXPECT_EQ(proc.procedure.rfind(pdfNumber(11 * 1000.0 / 16) + " 0 ", 0), 0u) << proc.procedure;
    EXPECT_NE(proc.procedure.find(" d1\n"), std::string::npos);
    EXPECT_EQ(proc.procedure.substr(proc.procedure.size() - 2), "f\n");
    // 'H' stands on the baseline and reaches up to about three quarters of the em.
    EXPECT_NEAR(proc.bboxY, 0.0f, 1.0f);
    EXPECT_GT(proc.bboxHeight, 600.0f);
    EXPECT_LT(proc.bboxHeight, 800.0f);
    EXPECT_EQ(proc.codePoint, 'H');

    const std::string font = fontDictionary(written(), "F1");
    EXPECT_NE(font.find("/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /g0 "), std::string::npos);
    // Differences lists the names from code 0 upwards, so a font with one registered glyph ends at
    // LastChar 1.
    EXPECT_NE(font.find("/Encoding << /Type /Encoding /Differences [0 /g0 /g1] >> /FirstChar 0 /LastChar 1"),
              std::string::npos);
    EXPECT_NE(font.find("/Resources << >> >>"), std::string::npos);
}

TEST_F(PdfFonts, TheTwoHundredFiftySixthGlyphStartsANewFont) {
    // One of the 256 codes goes to the sizing glyph, which leaves 255 per font: i = 254 gets code
    // 255 in F1 and i = 255 gets code 1 in F2.
    for (int i = 0; i < 300; ++i) {
        const PdfGlyphRef ref = resources.glyphFor(glyph(dejaVu(), 0x100 + i, 0, 0, 5));
        EXPECT_EQ(ref.fontName, i < 255 ? "F1" : "F2");
        EXPECT_EQ(ref.code, i % 255 + 1);
    }
    // Another typeface gets the next name; its first font, and then the first
    // typeface's third, continue the one sequence.
    EXPECT_EQ(resources.glyphFor(glyph(liberation(), 'a', 0, 0, 5)).fontName, "F3");
    // Brings the first typeface to 510 glyphs, exactly two full fonts, so the next new one must
    // open a third.
    for (int i = 300; i < 510; ++i) resources.glyphFor(glyph(dejaVu(), 0x100 + i, 0, 0, 5));
    EXPECT_EQ(resources.glyphFor(glyph(dejaVu(), 0x100 + 510, 0, 0, 5)).fontName, "F4");
    // This character was registered fourth. A full font is still searched, so it is found again in
    // F1 and not added to the newest font.
    EXPECT_EQ(resources.glyphFor(glyph(dejaVu(), 0x100 + 3, 0, 0, 5)).fontName, "F1");

    const std::string file = written();
    EXPECT_NE(fontDictionary(file, "F1").find("/LastChar 255 "), std::string::npos);
    EXPECT_NE(fontDictionary(file, "F2").find("/LastChar 255 "), std::string::npos);
    // The space after the number matters: without it "/LastChar 1" would also match 12 or 100.
    EXPECT_NE(fontDictionary(file, "F3").find("/LastChar 1 "), std::string::npos);
    EXPECT_NE(fontDictionary(file, "F4").find("/LastChar 1 "), std::string::npos);
    EXPECT_NE(objectBody(file, dictionary).find("/Font << /F1 "), std::string::npos);
}

TEST_F(PdfFonts, UnicodeMapsComeInBlocksOfAHundredAndSkipUnmappableCharacters) {
    // Codes 1 to 150 stand for U+0041 to U+00D6. The first block ends at code 100, so the second
    // opens with code 101, hex 65, for 0x41 + 100 = U+00A5, and holds the other 50.
    for (int i = 0; i < 150; ++i) resources.glyphFor(glyph(dejaVu(), 'A' + i, 0, 0, 5));
    const std::string file = written();
    const std::string map = unicodeMapOf(file, fontDictionary(file, "F1"));
    const std::size_t first = map.find("100 beginbfchar\n<01> <0041>\n");
    const std::size_t second = map.find("endbfchar\n50 beginbfchar\n<65> <00A5>\n");
    ASSERT_NE(first, std::string::npos) << map;
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_EQ(map.rfind("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n", 0), 0u);
    EXPECT_NE(map.find("<96> <00D6>\nendbfchar\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n"),
              std::string::npos);

    PdfObjectTable table(false);
    PdfResources other(table);
    // Null, both ends of the surrogate range and the first value past Unicode have no UTF-16 form.
    // They still take codes 1 to 4, which is why the next glyph is expected at 5.
    for (const juce::juce_wchar c : {0, 0xD800, 0xDFFF, 0x110000}) {
        PdfGlyph unmappable = glyph(dejaVu(), c, 0, 0, 5);
        other.glyphFor(unmappable);
    }
    // Beyond U+FFFF the map needs a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper
    // ten bits give D83D and lower ten DE00.
    other.glyphFor(glyph(dejaVu(), 0x1F600, 0, 0, 5));
    const int dictionary = table.allocate();
    other.writeObjects(dictionary);
    const std::string otherFile = test::asText(table.serialise(dictionary, dictionary));
    for (int n = 1; n <= table.size(); ++n) {
        const std::string text = streamText(objectBody(otherFile, n));
        if (text.find("begincmap") == std::string::npos) continue;
        EXPECT_NE(text.find("1 beginbfchar\n<05> <D83DDE00>\nendbfchar\n"), std::string::npos) << text;
    }

    PdfObjectTable lone(false);
    PdfResources nothingMapped(lone);
    // With its one character unmappable the map has no entries, and the section is left out
    // altogether, not written with a count of zero.
    nothingMapped.glyphFor(glyph(dejaVu(), 0, 0, 0, 5));
    nothingMapped.writeObjects(lone.allocate());
    EXPECT_EQ(streamText(lone.body(3)).find("beginbfchar"), std::string::npos);
}

TEST(PathOperators, RaisesQuadraticsToCubicsAndClosesSubpaths) {
    juce::Path path;
    path.startNewSubPath(0, 0);
    // Each cubic control point lies two thirds of the way from an end point to the quadratic's
    // control point: from (0,0) towards (3,3) is (2,2), from (6,0) it is (4,2).
    path.quadraticTo(3, 3, 6, 0);
    path.cubicTo(7, 1, 8, 2, 9, 3.5f);
    path.lineTo(0.25f, 0);
    path.closeSubPath();
    path.startNewSubPath(10, 10);
    path.lineTo(11, 10);
    EXPECT_EQ(pathOperators(path), "0 0 m\n2 2 4 2 6 0 c\n7 1 8 2 9 3.5 c\n0.25 0 l\nh\n10 10 m\n11 10 l\n");
    EXPECT_EQ(pathOperators(juce::Path()), "");
    // Whole units round each point, control points included, half away from zero.
    EXPECT_EQ(pathOperators(path, PathPrecision::wholeUnits),
              "0 0 m\n2 2 4 2 6 0 c\n7 1 8 2 9 4 c\n0 0 l\nh\n10 10 m\n11 10 l\n");
    juce::Path negative;
    negative.startNewSubPath(-0.5f, -2.49f);
    negative.lineTo(-1.51f, 0.49f);
    EXPECT_EQ(pathOperators(negative, PathPrecision::wholeUnits), "-1 -2 m\n-2 0 l\n");
}

TEST(GlyphProcedures, WriteTheirAdvanceBoxAndPaintingOperator) {
    juce::Path square;
    // The edges are -0.5, 0.2, 499.5 and 699.8. The box rounds outwards to -1 0 500 700, and the
    // corners, rounded to nearest, land on the same numbers.
    square.addRectangle(-0.5f, 0.2f, 500, 699.6f);
    EXPECT_EQ(outlineGlyphProcedure(556.25, square),
              "556.25 0 -1 0 500 700 d1\n-1 700 m\n-1 0 l\n500 0 l\n500 700 l\nh\nf\n");
    square.setUsingNonZeroWinding(false);
    EXPECT_EQ(outlineGlyphProcedure(1, square).substr(outlineGlyphProcedure(1, square).size() - 3), "f*\n");
    EXPECT_EQ(outlineGlyphProcedure(250, juce::Path()), "250 0 0 0 0 0 d1\n");
    // The rectangle is x, y, width, height, while the matrix takes the two sizes first and the
    // position last.
    EXPECT_EQ(colourGlyphProcedure(600, {-10, -300, 700, 1350}, "Cg1"),
              "600 0 d0\nq 700 0 0 1350 -10 -300 cm /Cg1 Do\nQ\n");
}

TEST(GlyphImages, OnlyVisibleUngreyPixelsCountAsColour) {
    // The pairs straddle both limits: alpha 0x3F is one below the visible 64, and a channel spread
    // of 0x40 - 0x20 = 32 still counts as grey where 33 does not.
    const struct {
        std::uint32_t argb;
        bool coloured;
    } cases[] = {{0xFF000000, false}, {0xFF808080, false}, {0xFFFF0000, true},  {0x3FFF0000, false},
                 {0x40FF0000, true},  {0xFF2040FF, true},  {0xFF202040, false}, {0xFF202041, true}};
    for (const auto& c : cases) {
        juce::Image image(juce::Image::ARGB, 3, 3, true, juce::SoftwareImageType());
        image.setPixelAt(2, 1, juce::Colour(c.argb));
        EXPECT_EQ(hasColouredPixel(image), c.coloured) << std::hex << c.argb;
    }
}

TEST_F(PdfFonts, GlyphImagesAreBlackAndBounded) {
    const PdfGlyph a = glyph(dejaVu(16), 'A', 40, 30, 11);
    // The scale is 32 / 16 = 2, so 11 becomes 22 pixels and 21.6 becomes 43.2, rounded up to 44.
    // The area starts 16.8 above the baseline, as y points down.
    const juce::Image image = renderGlyphImage(a, 16, {0, -16.8f, 11, 21.6f}, 32);
    EXPECT_EQ(image.getWidth(), 22);
    EXPECT_EQ(image.getHeight(), 44);
    EXPECT_FALSE(hasColouredPixel(image));
    // A blank image would pass the colour check too, so some pixel must be clearly inked.
    bool inked = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) inked = inked || image.getPixelAt(x, y).getAlpha() > 128;
    EXPECT_TRUE(inked);

    const juce::Image huge = renderGlyphImage(a, 16, {0, -1e6f, 1e6f, 1e6f}, 128);
    EXPECT_EQ(huge.getWidth(), 1024);
    EXPECT_EQ(huge.getHeight(), 1024);
    // A zero width and a height that is not a number still yield an image at least one pixel wide.
    EXPECT_EQ(renderGlyphImage(a, 16, {0, 0, 0, std::nanf("")}, 32).getWidth(), 1);
    // Outline fonts of 7.0.5 never give colour; characters below U+2000 are not even tested.
    EXPECT_FALSE(colourGlyphImage(glyph(dejaVu(16), 0x20AC, 0, 0, 9), 16, {0, -16.8f, 9, 21.6f}).isValid());
    EXPECT_FALSE(colourGlyphImage(glyph(dejaVu(16), 0xA9, 0, 0, 9), 16, {0, -16.8f, 9, 21.6f}).isValid());
}

}  // namespace
}  // namespace lumicel::render
