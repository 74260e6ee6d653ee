#include "render/png/png_encode.h"

#include <png.h>

#include <csetjmp>

namespace lumicel::render {
namespace {

// zlib finds a match at most this far back (its window less the lookahead);
// an unfiltered row must lie within it of the same pixels in the row above.
constexpr int kDeflateReach = 32768 - 262;

void handOn(png_structp png, png_bytep data, png_size_t length) {
    // No exception may cross libpng's C frames.
    bool written = false;
    try {
        (*static_cast<PngStream::Sink*>(png_get_io_ptr(png)))({reinterpret_cast<const char*>(data), length});
        written = true;
    } catch (...) {
    }
    if (!written) png_error(png, "write failed");
}

void flushNothing(png_structp) {}

// libpng reports errors by longjmp: nothing in these frames may own resources that need unwinding.
bool startPng(png_structp png, png_infop info, PngStream::Sink& sink, png_uint_32 width, png_uint_32 height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &sink, handOn, flushNothing);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    const bool narrow = 3 * static_cast<long long>(width) + 1 <= kDeflateReach;
    png_set_filter(png, PNG_FILTER_TYPE_BASE, narrow ? PNG_FILTER_NONE : PNG_FILTER_UP);
    png_write_info(png, info);
    // JUCE keeps RGB pixels as blue, green, red on this platform.
    png_set_bgr(png);
    return true;
}

bool writeRows(png_structp png, const juce::Image::BitmapData& pixels, int count) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int y = 0; y < count; ++y) png_write_row(png, pixels.getLinePointer(y));
    return true;
}

bool endPng(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, info);
    return true;
}

}  // namespace

PngStream::PngStream(int width, int height, Sink sink) : sink(std::move(sink)), width(width), rowsLeft(height) {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    info = png ? png_create_info_struct(png) : nullptr;
    failed = !info || width < 1 || height < 1 ||
             !startPng(png, info, this->sink, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height));
}

PngStream::~PngStream() { png_destroy_write_struct(&png, info ? &info : nullptr); }

void PngStream::addRows(const juce::Image& image, int first, int count) {
    failed = failed || image.getFormat() != juce::Image::RGB || image.getWidth() != width || count < 1 ||
             first < 0 || first > image.getHeight() - count || count > rowsLeft;
    if (failed) return;
    const juce::Image::BitmapData pixels(image, 0, first, width, count);
    failed = pixels.pixelStride != 3 || !writeRows(png, pixels, count);
    rowsLeft -= count;
}

std::optional<std::string> PngStream::finish() {
    if (failed || rowsLeft != 0 || !endPng(png, info)) return std::string(kPngEncodeFailed);
    return std::nullopt;
}

std::variant<juce::MemoryBlock, std::string> encodePng(const juce::Image& image) {
    if (!image.isValid()) return std::string(kNoImageToExport);
    const juce::Image rgb = image.getFormat() == juce::Image::RGB ? image : image.convertedToFormat(juce::Image::RGB);
    juce::MemoryBlock bytes;
    PngStream stream(rgb.getWidth(), rgb.getHeight(),
                     [&bytes](std::string_view piece) { bytes.append(piece.data(), piece.size()); });
    stream.addRows(rgb, 0, rgb.getHeight());
    if (auto failure = stream.finish()) return std::move(*failure);
    return bytes;
}

}  // namespace lumicel::render
