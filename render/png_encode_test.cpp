/*
 * Checks encodePng by a round trip: images with known pixels are encoded, decoded by Python and
 * compared in layout and colour. A second test covers the error text for an image that holds
 * nothing.
 */
#include "render/png_encode.h"

#include "render/png_test_support.h"
#include "render/juce_named_colours.h"

#include <gtest/gtest.h>

namespace lumicel::render {
namespace {

TEST(PngEncodeTest, WritesEightBitRgbThatDecodesToThePixels) {
    // RGB goes to the encoder as it is, while ARGB takes the conversion path first.
    for (const auto format : {juce::Image::RGB, juce::Image::ARGB}) {
        juce::Image image(format, 5, 3, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), juce::Colours::white);
        // The three channels differ, so swapped red and blue would decode as 0x563412. Marks in
        // opposite corners also reveal flipped rows or columns.
        image.setPixelAt(0, 0, juce::Colour(0xff123456));
        image.setPixelAt(4, 2, juce::Colour(0xffabcdef));
        image.setPixelAt(2, 1, juce::Colour(0xff000000));
        const auto encoded = encodePng(image);
        ASSERT_TRUE(std::holds_alternative<juce::MemoryBlock>(encoded));
        const auto png = testing::decodePngBytes(std::get<juce::MemoryBlock>(encoded));
        EXPECT_EQ(png.width, 5);
        EXPECT_EQ(png.height, 3);
        EXPECT_EQ(png.planes, 3);
        EXPECT_FALSE(png.alpha);
        EXPECT_EQ(png.bitDepth, 8);
        // Must stop the test on failure, because at() indexes the vector directly.
        ASSERT_EQ(png.pixels.size(), 15u);
        EXPECT_EQ(png.at(0, 0), 0xff123456u);
        EXPECT_EQ(png.at(4, 2), 0xffabcdefu);
        EXPECT_EQ(png.at(2, 1), 0xff000000u);
        EXPECT_EQ(png.at(1, 1), 0xffffffffu);
    }
}

TEST(PngEncodeTest, RefusesAnImageWithoutPixels) {
    const auto encoded = encodePng(juce::Image());
    ASSERT_TRUE(std::holds_alternative<std::string>(encoded));
    // Spelled out instead of using the constant, so a changed message fails here.
    EXPECT_EQ(std::get<std::string>(encoded), "No hay imagen que exportar.");
}

}  // namespace
}  // namespace lumicel::render
