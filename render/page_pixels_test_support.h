/*
 * Gives tests one pixel format for two sources, a PPM file and a rendered image. readPpm and
 * pixelsOf both fill a Pixels with tightly packed rows of three bytes per pixel, top row first,
 * and at and inkIn then read either one the same way.
 */
#pragma once

// Printed pages as pixels: pdftoppm's binary PPM output and rendered images
// read alike, so tests can look at what a clip hides.

#include "render/juce_graphics_lean.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace lumicel::render {

struct Pixels {
    int width = 0;
    int height = 0;
    std::string rgb;

    std::uint32_t at(int x, int y) const {
        // No bounds are checked, so x and y must lie inside the image. In a width of 10, pixel (2,
        // 1) starts at byte (10 + 2) * 3 = 36.
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        // char may be signed; without the cast through unsigned char, a byte of 255 would widen to
        // 0xffffffff and spoil the other channels.
        const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i + k])); };
        return byte(0) << 16 | byte(1) << 8 | byte(2);
    }
};

// A binary PPM as pdftoppm writes it.
inline Pixels readPpm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Pixels pixels;
    in >> magic >> pixels.width >> pixels.height >> maxValue;
    // One whitespace byte separates the header from the pixel data; left in place, it would shift
    // the channels by one.
    in.get();
    // A file that cannot be opened also ends here, as magic stays empty, and gives a 0 x 0 result.
    if (magic != "P6" || maxValue != 255) return {};
    pixels.rgb.resize(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 3);
    in.read(pixels.rgb.data(), static_cast<std::streamsize>(pixels.rgb.size()));
    return pixels;
}

inline Pixels pixelsOf(const juce::Image& image) {
    Pixels pixels{image.getWidth(), image.getHeight(), {}};
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            const juce::Colour c = image.getPixelAt(x, y);
            pixels.rgb += static_cast<char>(c.getRed());
            pixels.rgb += static_cast<char>(c.getGreen());
            pixels.rgb += static_cast<char>(c.getBlue());
        }
    return pixels;
}

// Pixels darker than mid grey inside the area.
inline int inkIn(const Pixels& pixels, int x, int y, int width, int height) {
    int count = 0;
    // The area is cut at the right and bottom edges, but x and y themselves must not be negative.
    for (int j = y; j < y + height && j < pixels.height; ++j)
        for (int i = x; i < x + width && i < pixels.width; ++i) {
            const std::uint32_t rgb = pixels.at(i, j);
            // The sum of the channels is compared, so a total of 383 counts as ink and 384 does
            // not.
            if (((rgb >> 16) & 0xff) + ((rgb >> 8) & 0xff) + (rgb & 0xff) < 3 * 128) ++count;
        }
    return count;
}

}  // namespace lumicel::render
