/*
 * Maps Windows-1252 bytes to code points and back with one table, which covers just the stretch
 * where the code page departs from Latin-1.
 */
#include "formula/functions/windows1252.h"

#include <array>

namespace lumicel::formula {

namespace {

// Bytes 128 to 159; 0 where the code page assigns nothing.
constexpr std::array<char32_t, 32> kHighControls{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

char32_t windows1252ToCodePoint(unsigned byte) {
    // Byte 128 gives 0x20AC; byte 129 finds a 0 in the table and comes back as 129, just like
    // bytes outside the stretch.
    if (byte >= 128 && byte <= 159 && kHighControls[byte - 128] != 0) return kHighControls[byte - 128];
    return byte;
}

std::optional<unsigned> windows1252ByteOf(char32_t codePoint) {
    for (unsigned i = 0; i < kHighControls.size(); ++i) {
        // Without the test for 0, code point 0 would match the first unassigned slot and come back
        // as byte 129. Code points outside the table, such as 0x41, give nullopt.
        if (kHighControls[i] != 0 && kHighControls[i] == codePoint) return 128 + i;
    }
    return std::nullopt;
}

}  // namespace lumicel::formula
