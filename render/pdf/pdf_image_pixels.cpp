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
// getPixelColour costs more than the conversion itself.
template <typename Pixel>
void convertRows(const juce::Image::BitmapData& bitmap, PdfImagePixels& out) {
    char* colour = out.colour.data();
    char* alpha = out.alpha.data();
    std::uint8_t opacity = 255;
    for (int y = 0; y < bitmap.height; ++y) {
        const std::uint8_t* row = bitmap.getLinePointer(y);
        for (int x = 0; x < bitmap.width; ++x) {
            const auto* source = reinterpret_cast<const Pixel*>(row + static_cast<std::size_t>(x) *
                                                                          static_cast<std::size_t>(bitmap.pixelStride));
            const juce::PixelARGB pixel = straightPixel(*source);
            *colour++ = static_cast<char>(pixel.getRed());
            *colour++ = static_cast<char>(pixel.getGreen());
            *colour++ = static_cast<char>(pixel.getBlue());
            *alpha++ = static_cast<char>(pixel.getAlpha());
            opacity &= pixel.getAlpha();
        }
    }
    out.translucent = opacity != 255;
}

}  // namespace

PdfImagePixels pdfImagePixels(const juce::Image& image) {
    const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::readOnly);
    PdfImagePixels out;
    out.width = bitmap.width;
    out.height = bitmap.height;
    const auto count = static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height);
    out.colour.resize(count * 3);
    out.alpha.resize(count);
    switch (bitmap.pixelFormat) {
        case juce::Image::ARGB: convertRows<juce::PixelARGB>(bitmap, out); break;
        case juce::Image::RGB: convertRows<juce::PixelRGB>(bitmap, out); break;
        case juce::Image::SingleChannel: convertRows<juce::PixelAlpha>(bitmap, out); break;
        case juce::Image::UnknownFormat: out.translucent = count > 0; break;  // read as transparent black
    }
    return out;
}

}  // namespace lumicel::render
