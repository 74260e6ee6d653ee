#include "render/pdf/pdf_rgb_copy.h"

#include "render/juce_graphics_lean.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lumicel::render {
namespace {

std::uint32_t copyEach(const std::uint8_t* pixels, std::size_t count, char* rgb) {
    std::uint32_t all = 0xFFFFFFFF;
    for (std::size_t i = 0; i < count; ++i, pixels += 4, rgb += 3) {
        const std::uint32_t argb = reinterpret_cast<const juce::PixelARGB*>(pixels)->getNativeARGB();
        rgb[0] = static_cast<char>(argb >> 16);
        rgb[1] = static_cast<char>(argb >> 8);
        rgb[2] = static_cast<char>(argb);
        all &= argb;
    }
    return all;
}

#if defined(__x86_64__)
// Four pixels (blue, green, red, alpha bytes each) per shuffle: several times
// the speed of a byte at a time on image rows fetched from memory.
__attribute__((target("ssse3"))) std::uint32_t copyByShuffle(const std::uint8_t* pixels, std::size_t count,
                                                              char* rgb) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    __m128i all = _mm_set1_epi32(-1);
    std::size_t i = 0;
    // Each store writes 16 bytes for 12: a group stores only with two more
    // pixels' room after it, and the rest is left to copyEach.
    for (; i + 6 <= count; i += 4, pixels += 16, rgb += 12) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
        all = _mm_and_si128(all, four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgb), _mm_shuffle_epi8(four, order));
    }
    all = _mm_and_si128(all, _mm_srli_si128(all, 8));
    all = _mm_and_si128(all, _mm_srli_si128(all, 4));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(all)) & copyEach(pixels, count - i, rgb);
}
#endif

}  // namespace

std::uint32_t copyArgbAsRgb(const std::uint8_t* pixels, std::size_t count, char* rgb) {
#if defined(__x86_64__)
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles) return copyByShuffle(pixels, count, rgb);
#endif
    return copyEach(pixels, count, rgb);
}

}  // namespace lumicel::render
