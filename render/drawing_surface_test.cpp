/*
 * Runs the same drawing calls against both surfaces and checks what each leaves behind. Raster
 * results are read back as pixels from a white image, and PDF results as operators in the page's
 * content text, such as "re f" for a filled rectangle or "Do" for an image. The PDF content only
 * grows during a test, so the order of draws and searches matters: a check that something is
 * absent has to run before a later call writes it.
 */
#include "render/drawing_surface.h"

#include "render/pdf/pdf_canvas.h"
#include "render/pdf/pdf_object_table.h"
#include "render/pdf/pdf_resources.h"
#include "render/juce_named_colours.h"

#include <gtest/gtest.h>

#include <memory>

namespace lumicel::render {
namespace {

// The 297 mm of an A4 page at 96 px to the inch: 297 / 25.4 * 96.
constexpr double kA4HeightPx = 1122.5196850393702;

// The box holding every pixel darker than mid grey; empty when there is none.
juce::Rectangle<int> inkBounds(const juce::Image& image) {
    // The limits start crossed over, so the first dark pixel sets all four of them. If right is
    // still -1 at the end, no pixel was dark.
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getBrightness() < 0.5f) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    // The limits are inclusive, hence the + 1: left 10 and right 29 make a width of 20.
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>(left, top, right - left + 1, bottom - top + 1);
}

// The software image type makes JUCE's own renderer do the drawing, so the pixels do not hang on
// the platform's graphics system.
juce::Image whiteImage(int w, int h) {
    juce::Image image(juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    image.clear(image.getBounds(), juce::Colours::white);
    return image;
}

// The order of the members matters: the renderer is built from the fonts, the resources from the
// object table, the canvas from the resources and the surface from the canvas. GoogleTest makes a
// new fixture for each test, so each one starts with an empty page.
class DrawingSurfaceTest : public ::testing::Test {
protected:
    FontCache fonts = FontCache::loadSystemFamilies();
    TextRenderer renderer{fonts};
    PdfObjectTable objects{true};
    PdfResources resources{objects};
    PdfCanvas canvas{resources, kA4HeightPx};
    PdfSurface pdf{canvas};

    // What the surface wrote after the page transform.
    std::string pdfContent() const {
        const std::string& content = canvas.contentText();
        // Skips everything up to the first line break. Without one, npos + 1 wraps round to 0 and
        // the whole text is returned.
        return content.substr(content.find('\n') + 1);
    }

    TextLayout layout(const std::string& text, std::int32_t rotation) const {
        TextRequest request;
        request.text = text;
        request.style.fontFamily = "DejaVu Sans";
        request.style.fontSize = 14;
        request.style.rotation = rotation;
        request.style.hAlign = HAlign::Centre;
        request.style.vAlign = VAlign::Middle;
        // The box is square and the text centred in it, so a quarter turn about the middle keeps a
        // line inside the box.
        request.box = {0, 0, 200, 200};
        request.colour = juce::Colours::black;
        return renderer.layoutText(request);
    }
};

TEST_F(DrawingSurfaceTest, RasterScaleIsTheLinearScaleOfTheContext) {
    const struct {
        float scale;
        double expected;
    } cases[] = {{1, 1}, {4, 2}, {0.5f, 1}, {9, 3}};
    juce::Image image = whiteImage(4, 4);
    for (const auto& c : cases) {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(c.scale));
        EXPECT_DOUBLE_EQ(GraphicsSurface(g).rasterScale(), c.expected) << c.scale;
    }
    EXPECT_EQ(pdf.rasterScale(), 3.0);
}

TEST_F(DrawingSurfaceTest, AnEmptyDashListIsASolidLineOnBothSurfaces) {
    pdf.drawLine(juce::Colour(0xff000000), {}, 10, 10, 90, 10, 2);
    EXPECT_EQ(pdfContent().find(" d\n"), std::string::npos);
    pdf.drawLine(juce::Colour(0xff000000), {3, 3}, 10, 20, 90, 20, 2);
    EXPECT_NE(pdfContent().find("] 0 d\n"), std::string::npos);

    juce::Image image = whiteImage(100, 30);
    {
        // The inner scope ends the graphics context before the pixels are read.
        juce::Graphics g(image);
        GraphicsSurface surface(g);
        surface.drawLine(juce::Colours::black, {}, 10, 10, 90, 10, 2);
        surface.drawLine(juce::Colours::black, {4, 4}, 10, 20, 90, 20, 2);
    }
    int solid = 0, dashed = 0;
    for (int x = 10; x < 90; ++x) {
        solid += image.getPixelAt(x, 10).getBrightness() < 0.5f;
        dashed += image.getPixelAt(x, 20).getBrightness() < 0.5f;
    }
    EXPECT_EQ(solid, 80);
    // Dashes and gaps of 4 darken about half of the 80 columns. The bounds around 40 leave room
    // for softened dash ends.
    EXPECT_GT(dashed, 30);
    EXPECT_LT(dashed, 50);
}

// A fully transparent colour and a rectangle without width must both leave the page empty. The
// half-transparent fill does write, and needs a graphics state ("gs") for its alpha.
TEST_F(DrawingSurfaceTest, InvisibleFillsWriteNothingIntoThePage) {
    pdf.fillRect(juce::Colour(0x00ff0000), {10, 10, 50, 50});
    pdf.fillRect(juce::Colour(0xffff0000), {10, 10, 0, 50});
    EXPECT_EQ(pdfContent(), "");
    pdf.fillRect(juce::Colour(0x80ff0000), {10, 10, 50, 50});
    EXPECT_NE(pdfContent().find(" gs\n"), std::string::npos);
}

TEST_F(DrawingSurfaceTest, TextLandsOnWholePixelsOnlyOnTheRasterSurface) {
    const juce::Font font = fonts.getFont("DejaVu Sans", false, false, 11);
    pdf.drawText("Hola", font, juce::Colours::black, 10.5f, 40);
    // The reference canvas gets its own object table and resources, so it starts as empty as the
    // fixture's and the two content texts can be compared whole.
    PdfObjectTable expectedObjects{true};
    PdfResources expectedResources{expectedObjects};
    PdfCanvas expected(expectedResources, kA4HeightPx);
    expected.drawText("Hola", font, 0xff000000, 10.5f, 40);
    EXPECT_EQ(canvas.contentText(), expected.contentText());

    juce::Image surfaceImage = whiteImage(80, 60), roundedImage = whiteImage(80, 60);
    {
        juce::Graphics g(surfaceImage);
        GraphicsSurface(g).drawText("Hola", font, juce::Colours::black, 10.6f, 40.4f);
        juce::Graphics r(roundedImage);
        r.setFont(font);
        r.drawSingleLineText("Hola", 11, 40);
    }
    // Comparing the bounds first reports a shifted text in one short message. The pixel loop then
    // asserts, which stops at the first difference instead of listing them all.
    EXPECT_EQ(inkBounds(surfaceImage), inkBounds(roundedImage));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) ASSERT_EQ(surfaceImage.getPixelAt(x, y), roundedImage.getPixelAt(x, y));
}

TEST_F(DrawingSurfaceTest, RotatedLayoutsTurnOnBothSurfaces) {
    const TextLayout turned = layout("Rotado largo", 90);
    // The width and height comparisons at the end need one long line; wrapped text could be nearly
    // square.
    ASSERT_EQ(turned.lines.size(), 1u);
    pdf.drawTextLayout(turned);
    const std::string content = pdfContent();
    // rfind with position 0 can match only at the start, so this checks that the content begins by
    // saving the state. The closing "Q" checked further down restores it.
    EXPECT_EQ(content.rfind("q\n", 0), 0u);
    // Clipped upright, then turned a quarter about the layout's centre before the text.
    const std::size_t clip = content.find(" re W n\n"), turn = content.find(" -1 1 0 "), text = content.find("BT\n");
    ASSERT_NE(clip, std::string::npos);
    ASSERT_NE(turn, std::string::npos) << content;
    EXPECT_LT(clip, turn);
    EXPECT_LT(turn, text);
    EXPECT_EQ(content.substr(content.size() - 2), "Q\n");

    juce::Image upright = whiteImage(200, 200), rotated = whiteImage(200, 200);
    {
        juce::Graphics g(upright);
        GraphicsSurface(g).drawTextLayout(layout("Rotado largo", 0));
        juce::Graphics r(rotated);
        GraphicsSurface(r).drawTextLayout(turned);
    }
    const juce::Rectangle<int> flat = inkBounds(upright), tall = inkBounds(rotated);
    // The upright line is over twice as wide as it is tall, and after the quarter turn the
    // proportions swap.
    EXPECT_GT(flat.getWidth(), 2 * flat.getHeight());
    EXPECT_GT(tall.getHeight(), 2 * tall.getWidth());
}

TEST_F(DrawingSurfaceTest, UnderlineAndStrikeAreFilledBarsOnThePdfPage) {
    TextLayout plain = layout("Texto", 0);
    pdf.drawTextLayout(plain);
    const std::string without = pdfContent();
    // The flags are set on the finished layout, so the second drawing keeps the same lines and
    // positions and differs only by its bars.
    plain.underline = true;
    plain.strike = true;
    pdf.drawTextLayout(plain);
    // The second drawing is appended to the first, so cutting off the first text's length leaves
    // just the new part.
    const std::string both = pdfContent().substr(without.size());
    // Text alone fills no rectangle; its clip rectangle ends in "re W n" and does not match this
    // search.
    EXPECT_EQ(without.find(" re f\n"), std::string::npos);
    std::size_t bars = 0;
    for (std::size_t at = both.find(" re f\n"); at != std::string::npos; at = both.find(" re f\n", at + 1)) ++bars;
    EXPECT_EQ(bars, 2u);
}

// The glyph procedures of the document's fonts, sizing glyphs aside, with the characters they stand for.
std::vector<std::pair<std::string, std::u32string>> glyphProcedures(const PdfResources& resources) {
    std::vector<std::pair<std::string, std::u32string>> procedures;
    // The inner loop starts at code 1, which leaves out the first glyph of each font. A glyph
    // without its own text is given its single code point instead, so the tests can compare texts
    // in one form.
    for (const PdfFont& font : resources.fontList())
        for (std::size_t code = 1; code < font.glyphs.size(); ++code) {
            const PdfGlyphProc& glyph = font.glyphs[code];
            procedures.emplace_back(glyph.procedure,
                                    glyph.text.empty() ? std::u32string(1, static_cast<char32_t>(glyph.codePoint))
                                                       : glyph.text);
        }
    return procedures;
}

TEST_F(DrawingSurfaceTest, JoinedLettersReachThePdfInTheirJoiningForms) {
    const juce::Font font = fonts.getFont("DejaVu Sans", false, false, 11);
    // Three behs joined: final, medial and initial forms, one procedure each.
    pdf.drawText(juce::String::fromUTF8("\u0628\u0628\u0628"), font, juce::Colours::black, 10, 40);
    auto joined = glyphProcedures(resources);
    ASSERT_EQ(joined.size(), 3u);
    for (const auto& [procedure, text] : joined) EXPECT_EQ(text, U"\u0628");
    EXPECT_NE(joined[0].first, joined[1].first);
    EXPECT_NE(joined[1].first, joined[2].first);
    EXPECT_NE(joined[0].first, joined[2].first);

    // Alone it is the isolated form, a fourth; lam and alef are one ligature standing for both.
    pdf.drawText(juce::String::fromUTF8("\u0628 \u0644\u0627"), font, juce::Colours::black, 10, 60);
    const auto all = glyphProcedures(resources);
    // Three procedures from the first call and three from this one. The first three are not
    // repeated, and the check below sets each new one apart from them.
    ASSERT_EQ(all.size(), 6u);
    std::vector<std::u32string> added;
    for (std::size_t i = 3; i < all.size(); ++i) {
        added.push_back(all[i].second);
        for (std::size_t j = 0; j < 3; ++j) EXPECT_NE(all[i].first, joined[j].first) << i;
    }
    // Registered as drawn, left to right: the ligature, the space, the beh.
    EXPECT_EQ(added, (std::vector<std::u32string>{U"\u0644\u0627", U" ", U"\u0628"}));
}

TEST_F(DrawingSurfaceTest, ImagesAreStretchedIntoTheTarget) {
    juce::Image source(juce::Image::RGB, 2, 2, true, juce::SoftwareImageType());
    source.clear(source.getBounds(), juce::Colours::black);
    juce::Image target = whiteImage(40, 40);
    {
        juce::Graphics g(target);
        // A 2 by 2 image drawn into 20 by 30 has to change its proportions, so exact ink bounds
        // prove that the whole target is filled.
        GraphicsSurface(g).drawImage(source, {10, 5, 20, 30});
    }
    EXPECT_EQ(inkBounds(target), juce::Rectangle<int>(10, 5, 20, 30));

    pdf.drawImage(source, {10, 5, 20, 30});
    EXPECT_NE(pdfContent().find(" Do\n"), std::string::npos);
    // A target without width and a null image must write nothing, which is why the count below
    // stays at the one draw made before them.
    pdf.drawImage(source, {10, 5, 0, 30});
    pdf.drawImage(juce::Image(), {10, 5, 20, 30});
    std::size_t draws = 0;
    const std::string content = pdfContent();
    for (std::size_t at = content.find(" Do\n"); at != std::string::npos; at = content.find(" Do\n", at + 1)) ++draws;
    EXPECT_EQ(draws, 1u);
}

}  // namespace
}  // namespace lumicel::render
