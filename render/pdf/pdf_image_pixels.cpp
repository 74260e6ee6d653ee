#include "render/pdf/pdf_image_pixels.h"

#include <cstddef>

#include "render/pdf/pdf_rgb_copy.h"
#include "render/pdf/pdf_run_length.h"

namespace lumicel::render {
namespace {

juce::PixelARGB straightPixel(const juce::PixelARGB& pixel) { return pixel.getUnpremultiplied(); }
juce::PixelARGB straightPixel(const juce::PixelRGB& pixel) { return juce::Colour(pixel).getPixelARGB(); }
juce::PixelARGB straightPixel(const juce::PixelAlpha& pixel) {
    const juce::Colour colour(pixel);
    return juce::PixelARGB(colour.getAlpha(), colour.getRed(), colour.getGreen(), colour.getBlue());
}

// Rows are walked through their pointers: a call per pixel through
// getPixelColour costs more than the conversion itself.
struct RowShape {
    int width;
    std::size_t stride;
};

// Straight RGB of one row; returns the AND of its alpha values.
template <typename Pixel>
std::uint8_t straightRow(RowShape shape, const std::uint8_t* row, char* colour) {
    std::uint8_t opacity = 255;
    for (int x = 0; x < shape.width; ++x, row += shape.stride) {
        const juce::PixelARGB pixel = straightPixel(*reinterpret_cast<const Pixel*>(row));
        *colour++ = static_cast<char>(pixel.getRed());
        *colour++ = static_cast<char>(pixel.getGreen());
        *colour++ = static_cast<char>(pixel.getBlue());
        opacity &= pixel.getAlpha();
    }
    return opacity;
}

template <typename Pixel>
std::uint8_t convertRow(RowShape shape, const std::uint8_t* row, char* colour) {
    return straightRow<Pixel>(shape, row, colour);
}

// An opaque row is its premultiplied colours as they are: copied without a
// branch per pixel, and converted again only when some pixel is not opaque.
template <>
std::uint8_t convertRow<juce::PixelARGB>(RowShape shape, const std::uint8_t* row, char* colour) {
    if (shape.stride != sizeof(juce::PixelARGB)) return straightRow<juce::PixelARGB>(shape, row, colour);
    const std::uint32_t all = copyArgbAsRgb(row, static_cast<std::size_t>(shape.width), colour);
    return (all >> 24) == 0xFF ? std::uint8_t{0xFF} : straightRow<juce::PixelARGB>(shape, row, colour);
}

// Alpha bytes are written by a second pass only when some pixel is not
// opaque: printed images are nearly always opaque.
template <typename Pixel>
void convertRows(const juce::Image::BitmapData& bitmap, PdfImagePixels& out, std::size_t count) {
    const RowShape shape{bitmap.width, static_cast<std::size_t>(bitmap.pixelStride)};
    const auto rowBytes = static_cast<std::size_t>(shape.width) * 3;
    out.colour.resize(count * 3);
    std::uint8_t opacity = 255;
    for (int y = 0; y < bitmap.height; ++y)
        opacity &= convertRow<Pixel>(shape, bitmap.getLinePointer(y),
                                     out.colour.data() + rowBytes * static_cast<std::size_t>(y));
    out.translucent = opacity != 255;
    if (!out.translucent) return;
    out.alpha.resize(count);
    char* alpha = out.alpha.data();
    for (int y = 0; y < bitmap.height; ++y) {
        const std::uint8_t* pixel = bitmap.getLinePointer(y);
        for (int x = 0; x < shape.width; ++x, pixel += shape.stride)
            *alpha++ = static_cast<char>(straightPixel(*reinterpret_cast<const Pixel*>(pixel)).getAlpha());
    }
}

}  // namespace

PdfImagePixels pdfImagePixels(const juce::Image& image) {
    const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::readOnly);
    PdfImagePixels out;
    out.width = bitmap.width;
    out.height = bitmap.height;
    const auto count = static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height);
    switch (bitmap.pixelFormat) {
        case juce::Image::ARGB: convertRows<juce::PixelARGB>(bitmap, out, count); break;
        case juce::Image::RGB: convertRows<juce::PixelRGB>(bitmap, out, count); break;
        case juce::Image::SingleChannel: convertRows<juce::PixelAlpha>(bitmap, out, count); break;
        case juce::Image::UnknownFormat:  // read as transparent black
            out.colour.resize(count * 3);
            out.alpha.resize(count);
            out.translucent = count > 0;
            break;
    }
    out.colourRuns = halvingRunLength(out.colour);
    out.alphaRuns = halvingRunLength(out.alpha);
    return out;
}

}  // namespace lumicel::render
