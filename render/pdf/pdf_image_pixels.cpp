#include "render/pdf/pdf_image_pixels.h"

#include <cstddef>

namespace lumicel::render {
namespace {

juce::PixelARGB straightPixel(const juce::PixelARGB& pixel) { return pixel.getUnpremultiplied(); }
juce::PixelARGB straightPixel(const juce::PixelRGB& pixel) { return juce::Colour(pixel).getPixelARGB(); }
juce::PixelARGB straightPixel(const juce::PixelAlpha& pixel) {
    const juce::Colour colour(pixel);
    return juce::PixelARGB(colour.getAlpha(), colour.getRed(), colour.getGreen(), colour.getBlue());
}

// Walks the rows through their pointers: a call per pixel through
// getPixelColour costs more than the conversion itself. The sizes are copied
// out first, as stores through the char output could otherwise change them.
template <typename Pixel, typename Visit>
void forEachPixel(const juce::Image::BitmapData& bitmap, Visit visit) {
    const int width = bitmap.width;
    const int height = bitmap.height;
    const auto stride = static_cast<std::size_t>(bitmap.pixelStride);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* pixel = bitmap.getLinePointer(y);
        for (int x = 0; x < width; ++x, pixel += stride) visit(*reinterpret_cast<const Pixel*>(pixel));
    }
}

// Alpha bytes are written by a second pass only when some pixel is not
// opaque: printed images are nearly always opaque.
template <typename Pixel>
void convertRows(const juce::Image::BitmapData& bitmap, PdfImagePixels& out, std::size_t count) {
    out.colour.resize(count * 3);
    char* colour = out.colour.data();
    std::uint8_t opacity = 255;
    forEachPixel<Pixel>(bitmap, [&](const Pixel& source) {
        const juce::PixelARGB pixel = straightPixel(source);
        *colour++ = static_cast<char>(pixel.getRed());
        *colour++ = static_cast<char>(pixel.getGreen());
        *colour++ = static_cast<char>(pixel.getBlue());
        opacity &= pixel.getAlpha();
    });
    out.translucent = opacity != 255;
    if (!out.translucent) return;
    out.alpha.resize(count);
    char* alpha = out.alpha.data();
    forEachPixel<Pixel>(bitmap,
                        [&](const Pixel& source) { *alpha++ = static_cast<char>(straightPixel(source).getAlpha()); });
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
    return out;
}

}  // namespace lumicel::render
