/*
 * Backs a full-size JUCE image with storage for a window of its rows. JUCE asks Pixels for bitmap
 * data by whole-image position, and Pixels shifts the row by its own top to reach the stored
 * bytes. PngBandImage moves that window and reports which rows it covers. The raw pixels pointer
 * owns nothing: the data lives as long as image_ or another image refers to it.
 */
#include "render/png/png_band_image.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lumicel::render {

class PngBandImage::Pixels final : public juce::ImagePixelData {
public:
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 and takes 16.
    Pixels(int width, int height, int rows)
        : juce::ImagePixelData(juce::Image::RGB, width, height),
          lineStride((3 * std::max(1, width) + 3) & ~3),
          rows(std::max(1, rows)),
          bytes(static_cast<std::size_t>(lineStride) * static_cast<std::size_t>(this->rows)) {}

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override {
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(juce::Image(juce::ImagePixelData::Ptr(this)));
    }

    // A copy holds the same band.
    juce::ImagePixelData::Ptr clone() override {
        auto* copy = new Pixels(width, height, rows);
        copy->top = top;
        copy->bytes = bytes;
        return juce::ImagePixelData::Ptr(copy);
    }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

    // Rows outside the band get addresses past its storage that are never
    // dereferenced while painting stays within the band; computed as integers.
    void initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode) override {
        // With a band at 100 the storage starts at row 98, so row 100 lies two strides in.
        const std::ptrdiff_t offset = (static_cast<std::ptrdiff_t>(y) - top) * lineStride + std::ptrdiff_t{x} * 3;
        bitmap.data = reinterpret_cast<juce::uint8*>(reinterpret_cast<std::uintptr_t>(bytes.data()) + offset);
        const std::ptrdiff_t left = static_cast<std::ptrdiff_t>(bytes.size()) - offset;
        // A negative rest would wrap to a huge unsigned size.
        bitmap.size = left > 0 ? static_cast<std::size_t>(left) : 0;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = lineStride;
        bitmap.pixelStride = 3;
    }

    // bytes is sized from lineStride and rows, so both must stay declared before it.
    const int lineStride;
    const int rows;
    int top = 0;
    std::vector<juce::uint8> bytes;
};

PngBandImage::PngBandImage(int width, int height, int bandRows)
    : pixels(new Pixels(width, height, bandRows + 2 * kHeldPastBand)),
      image_(juce::ImagePixelData::Ptr(pixels)),
      bandRows(bandRows) {
    moveTo(0);
}

juce::Rectangle<int> PngBandImage::bandBounds() const {
    // The last band is cut at the picture's end: 100 rows from 200 in a height of 250 leave 50.
    return juce::Rectangle<int>(0, top, image_.getWidth(), bandRows).getIntersection(image_.getBounds());
}

juce::Rectangle<int> PngBandImage::heldBounds() const {
    return juce::Rectangle<int>(0, pixels->top, image_.getWidth(), pixels->rows).getIntersection(image_.getBounds());
}

void PngBandImage::moveTo(int bandTop) {
    top = bandTop;
    // Both tops must move together; for band 0 the storage starts at -2, and heldBounds cuts that
    // to 0.
    pixels->top = bandTop - kHeldPastBand;
}

}  // namespace lumicel::render
