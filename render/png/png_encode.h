#pragma once

// PNG encoding with libpng for exported images: rows are encoded as they are
// painted, so a tall image is never held whole.

#include "render/juce_graphics_lean.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct png_struct_def;
struct png_info_def;

namespace lumicel::render {

// The largest image a PNG is made of: a side and the pixels in all.
inline constexpr int kMaxImageSide = 32768;
inline constexpr std::int64_t kMaxImagePixels = 100'000'000;
// Whether an image of this many pixels a side (finite or not) is within both limits.
inline bool withinImageLimits(double width, double height) {
    return width <= kMaxImageSide && height <= kMaxImageSide && width * height <= static_cast<double>(kMaxImagePixels);
}

inline constexpr std::string_view kNoImageToExport = "No hay imagen que exportar.";
inline constexpr std::string_view kPngEncodeFailed = "No se pudo codificar la imagen PNG.";

// An 8-bit RGB PNG, not interlaced, encoded as its rows arrive so that a tall
// image need never be held whole. Pixels deflate at zlib level 1; rows that
// zlib's window spans together with the row above stay unfiltered (the row
// above is matched as it is), wider ones take the Up filter.
class PngStream {
public:
    using Sink = std::function<void(std::string_view)>;

    // The file's bytes go to `sink` as they are encoded.
    PngStream(int width, int height, Sink sink);
    ~PngStream();
    PngStream(const PngStream&) = delete;
    PngStream& operator=(const PngStream&) = delete;

    // The next `count` rows, from row `first` of an RGB image as wide as the PNG.
    void addRows(const juce::Image& image, int first, int count);
    // Ends the file once every row has come; otherwise says why it is not whole.
    std::optional<std::string> finish();

private:
    png_struct_def* png = nullptr;
    png_info_def* info = nullptr;
    Sink sink;
    int width;
    int rowsLeft;
    bool failed = false;
};

// The whole image through a PngStream. Alpha, if any, is dropped.
std::variant<juce::MemoryBlock, std::string> encodePng(const juce::Image& image);

}  // namespace lumicel::render
