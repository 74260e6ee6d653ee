/*
 * Turns a JUCE image into PNG bytes in memory through libpng's C interface. encodePng prepares RGB
 * pixels and a table of row pointers, then writePng feeds them to libpng, which hands the
 * compressed bytes to appendToStream. A libpng error jumps back into writePng, which returns
 * false, and encodePng then releases the libpng structs and returns an error text in place of the
 * bytes.
 */
#include "render/png_encode.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace lumicel::render {
namespace {

void appendToStream(png_structp png, png_bytep data, png_size_t length) {
    // No exception may cross libpng's C frames.
    bool written = false;
    try {
        written = static_cast<juce::MemoryOutputStream*>(png_get_io_ptr(png))->write(data, length);
    } catch (...) {
    }
    // Raised after the catch block has ended, since png_error does not return: it jumps to the
    // setjmp in writePng.
    if (!written) png_error(png, "write failed");
}

// A memory stream has nothing to flush, but passing null would select libpng's default flush,
// which expects a FILE*.
void flushNothing(png_structp) {}

// libpng reports errors by longjmp: nothing here may own resources that need unwinding.
bool writePng(png_structp png, png_infop info, juce::MemoryOutputStream& out, png_bytepp rows, png_uint_32 width,
              png_uint_32 height) {
    // Returns 0 when first called; a later png_error comes back here with a nonzero value. It must
    // precede the libpng calls below, which may fail.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, appendToStream, flushNothing);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    // The Up filter stores differences from the row above, so a repeated row becomes zeros.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    // JUCE keeps RGB pixels as blue, green, red on this platform.
    png_set_bgr(png);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

}  // namespace

std::variant<juce::MemoryBlock, std::string> encodePng(const juce::Image& image) {
    if (!image.isValid()) return std::string(kNoImageToExport);
    const juce::Image rgb = image.getFormat() == juce::Image::RGB ? image : image.convertedToFormat(juce::Image::RGB);
    const juce::Image::BitmapData pixels(rgb, juce::Image::BitmapData::readOnly);
    // libpng is told to expect three bytes per pixel, so another stride would misread the rows.
    if (pixels.pixelStride != 3) return std::string(kPngEncodeFailed);
    // These pointers lead into the memory behind pixels, so rgb and pixels must live until
    // writePng returns.
    std::vector<png_bytep> rows(static_cast<std::size_t>(pixels.height));
    for (int y = 0; y < pixels.height; ++y) rows[static_cast<std::size_t>(y)] = pixels.getLinePointer(y);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Lives outside writePng, so its destructor still runs normally after a jump.
    juce::MemoryOutputStream out(256);
    const bool written = info && writePng(png, info, out, rows.data(), static_cast<png_uint_32>(pixels.width),
                                          static_cast<png_uint_32>(pixels.height));
    // Reached on success and failure alike; libpng accepts a null png here.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!written) return std::string(kPngEncodeFailed);
    return out.getMemoryBlock();
}

}  // namespace lumicel::render
