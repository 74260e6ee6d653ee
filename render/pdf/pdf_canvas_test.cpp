/*
 * Compares the text PdfCanvas produces with exact expected strings, so even a changed space or
 * number format shows up. The table test draws each case on a new fixture and strips the page
 * transform, which leaves the operation's own text to compare. A new resource registry for each
 * case is what lets several image cases all expect /Im1. The remaining tests cover the starting
 * transform, the opacity limits, the opacity stack and the colour text.
 */
#include "render/pdf/pdf_canvas.h"

#include "render/pdf/pdf_resources.h"
#include "render/pdf/pdf_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace lumicel::render {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000;
// Alpha 0x80 is 128 of 255, or 0.50196, so it appears as /GA502, while an opacity of 0.5f gives
// /GA500.
constexpr std::uint32_t kHalfBlack = 0x80000000;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct CanvasFixture {
    // The order of these members matters: the resources are built on the object table and the
    // canvas on the resources, and destruction runs the other way round.
    PdfObjectTable objects{true};
    PdfResources resources{objects};
    // The page height in pixels, which becomes 841.8898 points at 0.75 points per pixel.
    PdfCanvas canvas{resources, 1122.5196850393702};

    std::string drawn() const { return test::afterPageTransform(canvas.contentText()); }
};

juce::Path evenOddTriangle() {
    juce::Path path;
    path.startNewSubPath(0, 0);
    path.lineTo(4, 0);
    path.lineTo(0, 4);
    path.closeSubPath();
    // Even-odd winding is what makes the canvas write f* and W* instead of f and W.
    path.setUsingNonZeroWinding(false);
    return path;
}

TEST(PdfCanvas, StartsWithThePageTransform) {
    CanvasFixture f;
    // The matrix scales pixels to points and turns y downwards; the last number moves the origin
    // to the top edge, 0.75 times the page height. The 100 px page below therefore ends in 75.
    EXPECT_EQ(f.canvas.contentText(), "0.75 0 0 -0.75 0 841.8898 cm\n");
    PdfCanvas small(f.resources, 100);
    EXPECT_EQ(small.contentText(), "0.75 0 0 -0.75 0 75 cm\n");
}

TEST(PdfCanvas, WritesEachOperationAsItsExactText) {
    // The image cases expect a matrix that stretches PDF's unit square over the target and turns
    // it upright again on the flipped page. For {10, 20, 100, 50} it is 100 0 0 -50 10 70, where
    // 70 is the lower edge, 20 + 50.
    const juce::Image image(juce::Image::RGB, 2, 2, true);
    juce::Path triangle = evenOddTriangle();
    // Same outline with the other winding rule, so the expected texts of the two differ just in
    // their operators.
    juce::Path nonZero = triangle;
    nonZero.setUsingNonZeroWinding(true);
    const juce::ColourGradient gradient(juce::Colour(0xFFFF0000), 0, 0, juce::Colour(0xFF0000FF), 10, 0, false);

    // Input that cannot be drawn expects an empty text, not an operator with a bad number. A dash
    // list with one length, a negative one, a NaN or zeros alone expects a solid line.
    const struct {
        const char* name;
        // JUCE lists a transform row by row while PDF wants it column by column, so (1, 2, 3, 4,
        // 5, 6) is expected as 1 4 2 5 3 6.
        std::function<void(PdfCanvas&)> draw;
        // Numbers too large for the format are expected to be limited: 1e30 becomes 1000000000 and
        // infinity becomes 0.
        const char* text;
    } cases[] = {
        {"save and restore", [](PdfCanvas& c) { c.saveState(); c.restoreState(); }, "q\nQ\n"},
        {"identity", [](PdfCanvas& c) { c.addTransform({}); }, "1 0 0 1 0 0 cm\n"},
        {"translation", [](PdfCanvas& c) { c.addTransform(juce::AffineTransform::translation(12.5f, -3)); },
         "1 0 0 1 12.5 -3 cm\n"},
        {"matrix order", [](PdfCanvas& c) { c.addTransform(juce::AffineTransform(1, 2, 3, 4, 5, 6)); },
         "1 4 2 5 3 6 cm\n"},
        {"clip rectangle", [](PdfCanvas& c) { c.clipToRectangle({0, 0, 100, 50}); }, "0 0 100 50 re W n\n"},
        {"fill opaque", [](PdfCanvas& c) { c.fillRect({10, 20, 30, 40}, kBlack); }, "0 0 0 rg\n10 20 30 40 re f\n"},
        {"fill grey", [](PdfCanvas& c) { c.fillRect({0, 0, 1, 1}, 0xFF444480); },
         "0.2667 0.2667 0.502 rg\n0 0 1 1 re f\n"},
        {"fill half", [](PdfCanvas& c) { c.fillRect({10, 20, 30, 40}, kHalfBlack); },
         "q /GA502 gs\n0 0 0 rg\n10 20 30 40 re f\nQ\n"},
        {"fill invisible", [](PdfCanvas& c) { c.fillRect({10, 20, 30, 40}, 0x00000000); }, ""},
        {"fill zero width", [](PdfCanvas& c) { c.fillRect({10, 20, 0, 40}, kBlack); }, ""},
        {"fill NaN height", [](PdfCanvas& c) { c.fillRect({10, 20, 5, kNaN}, kBlack); }, ""},
        {"line solid", [](PdfCanvas& c) { c.drawLine(kBlack, {}, 1, 2, 3, 4, 0.5f); },
         "q\n0.5 w 0 J 0 j\n0 0 0 RG\n1 2 m\n3 4 l\nS\nQ\n"},
        {"line dashed", [](PdfCanvas& c) { c.drawLine(kBlack, {3, 2}, 1, 2, 3, 4, 1); },
         "q\n1 w 0 J 0 j\n[3 2 ] 0 d\n0 0 0 RG\n1 2 m\n3 4 l\nS\nQ\n"},
        {"line one dash", [](PdfCanvas& c) { c.drawLine(kBlack, {4}, 1, 2, 3, 4, 1); },
         "q\n1 w 0 J 0 j\n0 0 0 RG\n1 2 m\n3 4 l\nS\nQ\n"},
        {"line negative dash", [](PdfCanvas& c) { c.drawLine(kBlack, {3, -1}, 1, 2, 3, 4, 1); },
         "q\n1 w 0 J 0 j\n0 0 0 RG\n1 2 m\n3 4 l\nS\nQ\n"},
        {"line zero dash", [](PdfCanvas& c) { c.drawLine(kBlack, {0, 0}, 1, 2, 3, 4, 1); },
         "q\n1 w 0 J 0 j\n0 0 0 RG\n1 2 m\n3 4 l\nS\nQ\n"},
        {"line NaN dash", [](PdfCanvas& c) { c.drawLine(kBlack, {3, kNaN}, 1, 2, 3, 4, 1); },
         "q\n1 w 0 J 0 j\n0 0 0 RG\n1 2 m\n3 4 l\nS\nQ\n"},
        {"line half", [](PdfCanvas& c) { c.drawLine(kHalfBlack, {}, 1, 2, 1, 2, 1); },
         "q\n/GA502 gs\n1 w 0 J 0 j\n0 0 0 RG\n1 2 m\n1 2 l\nS\nQ\n"},
        {"line thin", [](PdfCanvas& c) { c.drawLine(kBlack, {}, 1, 2, 3, 4, 0); }, ""},
        {"line NaN width", [](PdfCanvas& c) { c.drawLine(kBlack, {}, 1, 2, 3, 4, kNaN); }, ""},
        {"round caps", [](PdfCanvas& c) { c.strokePath(evenOddTriangle(), kBlack, {}, true, 2); },
         "q\n2 w 1 J 0 j\n0 0 0 RG\n0 0 m\n4 0 l\n0 4 l\nh\nS\nQ\n"},
        {"stroke empty path", [](PdfCanvas& c) { c.strokePath(juce::Path(), kBlack, {}, true, 2); }, ""},
        {"stroke rectangle", [](PdfCanvas& c) { c.strokeRect({1, 2, 3, 4}, kBlack, 1); },
         "q\n1 w 0 J 0 j\n0 0 0 RG\n1 6 m\n1 2 l\n4 2 l\n4 6 l\nh\nS\nQ\n"},
        {"stroke flat rectangle", [](PdfCanvas& c) { c.strokeRect({1, 2, 3, 0}, kBlack, 1); }, ""},
        {"fill even-odd", [triangle](PdfCanvas& c) { c.fillPath(triangle, kBlack); },
         "0 0 0 rg\n0 0 m\n4 0 l\n0 4 l\nh\nf*\n"},
        {"fill non-zero half", [nonZero](PdfCanvas& c) { c.fillPath(nonZero, kHalfBlack); },
         "q /GA502 gs\n0 0 0 rg\n0 0 m\n4 0 l\n0 4 l\nh\nf\nQ\n"},
        {"clip non-zero", [nonZero](PdfCanvas& c) { c.clipToPath(nonZero); }, "0 0 m\n4 0 l\n0 4 l\nh\nW n\n"},
        {"clip even-odd", [triangle](PdfCanvas& c) { c.clipToPath(triangle); }, "0 0 m\n4 0 l\n0 4 l\nh\nW* n\n"},
        {"gradient", [triangle, gradient](PdfCanvas& c) { c.fillPathWithGradient(triangle, gradient); },
         "q\n0 0 m\n4 0 l\n0 4 l\nh\nW* n\n/Sh1 sh\nQ\n"},
        {"gradient without stops", [triangle](PdfCanvas& c) { c.fillPathWithGradient(triangle, {}); }, ""},
        {"gradient at zero opacity",
         [nonZero, gradient](PdfCanvas& c) {
             // Zero opacity does not suppress a gradient: the whole drawing is still expected,
             // under /GA0. A rectangle filled with a fully transparent colour expects no text at
             // all.
             c.pushOpacity(0);
             c.fillPathWithGradient(nonZero, gradient);
         },
         "q\n/GA0 gs\n0 0 m\n4 0 l\n0 4 l\nh\nW n\n/Sh1 sh\nQ\n"},
        {"image", [image](PdfCanvas& c) { c.drawImage(image, {10, 20, 100, 50}, nullptr, 1); },
         "q\n100 0 0 -50 10 70 cm /Im1 Do\nQ\n"},
        {"image opacity 2", [image](PdfCanvas& c) { c.drawImage(image, {10, 20, 100, 50}, nullptr, 2); },
         "q\n100 0 0 -50 10 70 cm /Im1 Do\nQ\n"},
        {"image half", [image](PdfCanvas& c) { c.drawImage(image, {0, 0, 1, 1}, nullptr, 0.5f); },
         "q\n/GA500 gs\n1 0 0 -1 0 1 cm /Im1 Do\nQ\n"},
        {"image opacity -1", [image](PdfCanvas& c) { c.drawImage(image, {10, 20, 100, 50}, nullptr, -1); }, ""},
        {"image opacity NaN", [image](PdfCanvas& c) { c.drawImage(image, {10, 20, 100, 50}, nullptr, kNaN); }, ""},
        {"image invalid", [](PdfCanvas& c) { c.drawImage(juce::Image(), {10, 20, 100, 50}, nullptr, 1); }, ""},
        {"image no height", [image](PdfCanvas& c) { c.drawImage(image, {10, 20, 100, 0}, nullptr, 1); }, ""},
        {"opacity pushed", [](PdfCanvas& c) { c.pushOpacity(0.5f); c.fillRect({0, 0, 1, 1}, kBlack); },
         "q /GA500 gs\n0 0 0 rg\n0 0 1 1 re f\nQ\n"},
        {"opacity popped", [](PdfCanvas& c) { c.pushOpacity(0.5f); c.popOpacity(); c.fillRect({0, 0, 1, 1}, kBlack); },
         "0 0 0 rg\n0 0 1 1 re f\n"},
        {"huge numbers", [](PdfCanvas& c) { c.fillRect({0, 0, 1e30f, std::numeric_limits<float>::infinity()}, kBlack); },
         "0 0 0 rg\n0 0 1000000000 0 re f\n"},
    };
    for (const auto& c : cases) {
        // Opacity, graphics state and resource numbers would carry over from case to case on a
        // shared canvas.
        CanvasFixture f;
        c.draw(f.canvas);
        EXPECT_EQ(f.drawn(), c.text) << c.name;
    }
}

TEST(PdfCanvas, AlphaThresholdsAreSinglePrecision) {
    CanvasFixture f;
    // From 0.9995f upwards the drawing counts as opaque, so no q or gs is written and the result
    // is false.
    EXPECT_FALSE(f.canvas.beginAlpha(0.9995f));
    // 0.9994 is 999.4 thousandths, which gives the name /GA999.
    EXPECT_TRUE(f.canvas.beginAlpha(0.9994f));
    // An opacity of 0.0005f counts as invisible, so the fill adds nothing and the expected text
    // stops after the gs above.
    f.canvas.pushOpacity(0.0005f);
    f.canvas.fillRect({0, 0, 1, 1}, kBlack);
    EXPECT_EQ(f.drawn(), "q /GA999 gs\n");
}

TEST(PdfCanvas, OpacityStackNeverEmptiesAndClampsWhatIsPushed) {
    CanvasFixture f;
    // Popping with nothing pushed must leave the base opacity of 1 in place.
    f.canvas.popOpacity();
    EXPECT_EQ(f.canvas.currentOpacity(), 1.0f);
    f.canvas.pushOpacity(0.5f);
    // 3 is clamped to 1 before it is combined with the 0.5 below it, so the result stays 0.5.
    f.canvas.pushOpacity(3.0f);
    EXPECT_EQ(f.canvas.currentOpacity(), 0.5f);
    f.canvas.pushOpacity(-1.0f);
    EXPECT_EQ(f.canvas.currentOpacity(), 0.0f);
    // Brings back 0.5 first; on top of the 0 from the previous push, the NaN check would pass
    // whatever NaN became.
    f.canvas.popOpacity();
    f.canvas.pushOpacity(kNaN);
    EXPECT_EQ(f.canvas.currentOpacity(), 0.0f);
}

TEST(ColourCommand, WritesComponentsWithoutAlpha) {
    // 0x44 is 68, and 68 / 255 rounds to 0.2667.
    EXPECT_EQ(colourCommand(0xFF444444, "rg"), "0.2667 0.2667 0.2667 rg\n");
    // The alpha byte is 00 here and changes nothing: 0x80 is 128 / 255, or 0.502. The operator is
    // copied from the argument, with rg for fills and RG for strokes.
    EXPECT_EQ(colourCommand(0x00FF8000, "RG"), "1 0.502 0 RG\n");
}

}  // namespace
}  // namespace lumicel::render
