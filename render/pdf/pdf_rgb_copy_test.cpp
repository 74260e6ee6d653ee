#include "render/pdf/pdf_rgb_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/juce_graphics_lean.h"

namespace lumicel::render {
namespace {

// Every length from none to past several groups of four: the copy writes
// exactly three bytes a pixel and not one byte beyond, whatever rest a row has.
TEST(CopyArgbAsRgb, WritesThreeBytesAPixelAndNothingPast) {
    constexpr char kGuard = 0x5A;
    for (std::size_t count = 0; count <= 41; ++count) {
        for (const bool translucent : {false, true}) {
            std::vector<juce::PixelARGB> pixels(count);
            std::string expected;
            for (std::size_t i = 0; i < count; ++i) {
                const auto alpha = static_cast<juce::uint8>(translucent && i == count / 2 ? 0x80 : 0xFF);
                pixels[i].setARGB(alpha, static_cast<juce::uint8>(i * 5 + 1), static_cast<juce::uint8>(i * 7 + 2),
                                  static_cast<juce::uint8>(i * 11 + 3));
                expected += static_cast<char>(pixels[i].getRed());
                expected += static_cast<char>(pixels[i].getGreen());
                expected += static_cast<char>(pixels[i].getBlue());
            }
            std::string rgb(3 * count + 16, kGuard);
            const std::uint32_t all =
                copyArgbAsRgb(reinterpret_cast<const std::uint8_t*>(pixels.data()), count, rgb.data());
            EXPECT_EQ(rgb.substr(0, 3 * count), expected) << count;
            EXPECT_EQ(rgb.substr(3 * count), std::string(16, kGuard)) << count;
            EXPECT_EQ((all >> 24) == 0xFF, !(translucent && count > 0)) << count << " " << translucent;
        }
    }
}

}  // namespace
}  // namespace lumicel::render
