/*
 * Encodes small and wide images in memory and decodes them again, comparing size, format and
 * pixels with the source. The streaming tests go through a helper that feeds one image in pieces
 * of chosen row counts and returns the bytes or the failure text, so a good file and a refusal are
 * checked with the same comparison. The last tests cover rows that do not fit the stream and an
 * image with no pixels.
 */
#include "render/png/png_encode.h"

#include "render/png/png_test_support.h"
#include "render/juce_named_colours.h"

#include <gtest/gtest.h>

namespace lumicel::render {
namespace {

TEST(PngEncodeTest, WritesEightBitRgbThatDecodesToThePixels) {
    for (const auto format : {juce::Image::RGB, juce::Image::ARGB}) {
        juce::Image image(format, 5, 3, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), juce::Colours::white);
        image.setPixelAt(0, 0, juce::Colour(0xff123456));
        image.setPixelAt(4, 2, juce::Colour(0xffabcdef));
        image.setPixelAt(2, 1, juce::Colour(0xff000000));
        // The ARGB pass goes through the conversion to RGB; its pixels are opaque, so losing alpha
        // leaves the colours as they were.
        const auto encoded = encodePng(image);
        ASSERT_TRUE(std::holds_alternative<juce::MemoryBlock>(encoded));
        const auto png = testing::decodePngBytes(std::get<juce::MemoryBlock>(encoded));
        EXPECT_EQ(png.width, 5);
        EXPECT_EQ(png.height, 3);
        EXPECT_EQ(png.planes, 3);
        EXPECT_FALSE(png.alpha);
        EXPECT_EQ(png.bitDepth, 8);
        ASSERT_EQ(png.pixels.size(), 15u);
        EXPECT_EQ(png.at(0, 0), 0xff123456u);
        EXPECT_EQ(png.at(4, 2), 0xffabcdefu);
        EXPECT_EQ(png.at(2, 1), 0xff000000u);
        EXPECT_EQ(png.at(1, 1), 0xffffffffu);
    }
}

std::string streamed(const juce::Image& image, const std::vector<int>& pieces) {
    std::string bytes;
    PngStream stream(image.getWidth(), image.getHeight(), [&bytes](std::string_view piece) { bytes += piece; });
    int first = 0;
    for (int rows : pieces) {
        stream.addRows(image, first, rows);
        first += rows;
    }
    // addRows reports nothing itself: a misfit is remembered by the stream and comes out here.
    if (auto failure = stream.finish()) return *failure;
    return bytes;
}

// Rows too wide for zlib to reach the row above take the Up filter; either way
// the file does not depend on how the rows came, and each row keeps its pixels.
TEST(PngEncodeTest, RowsGivenInPiecesMakeTheSameFile) {
    // 3 * 10835 + 1 = 32506 bytes is exactly the deflate reach, the last unfiltered width; 10836
    // gives 32509 and takes the Up filter.
    for (const int width : {7, 10835, 10836, 12000}) {
        juce::Image image(juce::Image::RGB, width, 6, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), juce::Colours::white);
        for (int y = 0; y < 6; ++y) image.setPixelAt((y * 1237) % width, y, juce::Colour(0xff102030u + 0x10101u * y));
        const std::string whole = streamed(image, {6});
        EXPECT_EQ(streamed(image, {1, 2, 3}), whole) << width;
        EXPECT_EQ(streamed(image, {5, 1}), whole) << width;
        juce::MemoryBlock bytes(whole.data(), whole.size());
        const auto png = testing::decodePngBytes(bytes);
        ASSERT_EQ(png.width, width);
        for (int y = 0; y < 6; ++y) EXPECT_EQ(png.at((y * 1237) % width, y), 0xff102030u + 0x10101u * y) << width;
        EXPECT_EQ(png.at((5 * 1237 + 1) % width, 5), 0xffffffffu) << width;
    }
}

TEST(PngEncodeTest, MissingOrMisfittingRowsGiveNoFile) {
    juce::Image image(juce::Image::RGB, 4, 3, true, juce::SoftwareImageType());
    EXPECT_EQ(streamed(image, {2}), kPngEncodeFailed);
    // The second piece starts at row 2 and asks for two rows of a three-row image, so it is
    // refused as out of range.
    EXPECT_EQ(streamed(image, {2, 2}), kPngEncodeFailed);
    juce::Image narrower(juce::Image::RGB, 3, 3, true, juce::SoftwareImageType());
    PngStream stream(4, 3, [](std::string_view) {});
    stream.addRows(narrower, 0, 3);
    EXPECT_EQ(stream.finish(), std::string(kPngEncodeFailed));
}

TEST(PngEncodeTest, RefusesAnImageWithoutPixels) {
    // A default juce::Image is not valid and is refused before a stream is made.
    const auto encoded = encodePng(juce::Image());
    ASSERT_TRUE(std::holds_alternative<std::string>(encoded));
    EXPECT_EQ(std::get<std::string>(encoded), "No hay imagen que exportar.");
}

}  // namespace
}  // namespace lumicel::render
