/*
 * Compares the bulk conversion of images to PDF pixel data with the same pixels read one at a time
 * through JUCE. The images built here vary in format, width, clipping and opacity, to reach the
 * different row conversions. Each case also states whether alpha is kept and which channels
 * run-length coding halves.
 */
#include "render/pdf/pdf_image_pixels.h"

#include "render/pdf/pdf_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace lumicel::render {
namespace {

// Every pixel a different colour and alpha, so a wrong stride or channel order shows.
juce::Image patterned(juce::Image::PixelFormat format, int width, int height) {
    // Red wraps past 255 from x = 7 on, where 287 becomes 31, but repeats only after 32 columns,
    // so the widest image, 23 pixels, still has distinct columns. The one pixel that is not opaque
    // is (1, 1).
    juce::Image image(format, width, height, true, juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint8>(x * 40 + 7), static_cast<juce::uint8>(y * 50 + 3),
                                                static_cast<juce::uint8>(x * y + 90),
                                                static_cast<juce::uint8>(x == 1 && y == 1 ? 128 : 255)));
    return image;
}

juce::Image flat(juce::Colour colour) {
    // The pixels start out uninitialised, which is fine because the fill below covers the full
    // bounds.
    juce::Image image(juce::Image::ARGB, 40, 6, false, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    return image;
}

TEST(PdfImagePixels, MatchTheImagesOwnStraightColours) {
    struct Case {
        const char* name;
        juce::Image image;
        bool translucent;
        bool colourRuns;  // run-length coding halves the channel
        bool alphaRuns;
    };
    // The clipped sections leave out pixel (1, 1) and so are opaque, and their rows lie further
    // apart in memory than their width suggests. The 23-pixel row is five groups of four and three
    // over. Alpha of the 5 by 3 image runs 6, 1, 8 bytes: three two-byte packets, within half of
    // 15. The 3 by 3 image runs 4, 1, 4, and the same six bytes exceed half of 9.
    const Case cases[] = {
        {"argb with one half-transparent pixel", patterned(juce::Image::ARGB, 5, 3), true, false, true},
        {"argb section of a wider image", patterned(juce::Image::ARGB, 6, 4).getClippedImage({2, 1, 3, 2}), false,
         false, false},
        {"rgb", patterned(juce::Image::RGB, 4, 3), false, false, false},
        {"single channel", patterned(juce::Image::SingleChannel, 3, 3), true, true, false},
        {"opaque argb", patterned(juce::Image::ARGB, 6, 4).getClippedImage({2, 2, 4, 2}), false, false, false},
        {"opaque argb rows of groups of four and a rest",
         patterned(juce::Image::ARGB, 23, 4).getClippedImage({0, 2, 23, 2}), false, false, false},
        {"flat translucent grey", flat(juce::Colour(0x80606060)), true, true, true},
    };
    for (const Case& c : cases) {
        const PdfImagePixels pixels = pdfImagePixels(c.image);
        // Asserted, since comparing the bytes means little once the sizes differ.
        ASSERT_EQ(pixels.width, c.image.getWidth()) << c.name;
        ASSERT_EQ(pixels.height, c.image.getHeight()) << c.name;
        std::string colour;
        std::string alpha;
        for (int y = 0; y < c.image.getHeight(); ++y)
            for (int x = 0; x < c.image.getWidth(); ++x) {
                // Reading back from the image, not from the pattern's formula, gives the expected
                // values the same premultiplication rounding as the stored pixels.
                const juce::Colour pixel = c.image.getPixelAt(x, y);
                colour += static_cast<char>(pixel.getRed());
                colour += static_cast<char>(pixel.getGreen());
                colour += static_cast<char>(pixel.getBlue());
                alpha += static_cast<char>(pixel.getAlpha());
            }
        EXPECT_EQ(pixels.colour, colour) << c.name;
        // Alpha is left empty for an opaque image, not filled with 255.
        EXPECT_EQ(pixels.alpha, c.translucent ? alpha : std::string()) << c.name;
        EXPECT_EQ(pixels.translucent, c.translucent) << c.name;
        EXPECT_EQ(pixels.colourRuns.empty(), !c.colourRuns) << c.name;
        EXPECT_EQ(pixels.alphaRuns.empty(), !c.alphaRuns) << c.name;
        // Decoded only where runs are expected; otherwise the string is empty and holds nothing to
        // compare.
        if (c.colourRuns) {
            EXPECT_EQ(test::runLengthDecode(pixels.colourRuns), colour) << c.name;
        }
        if (c.alphaRuns) {
            EXPECT_EQ(test::runLengthDecode(pixels.alphaRuns), alpha) << c.name;
        }
    }
}

}  // namespace
}  // namespace lumicel::render
