#pragma once

#include <optional>

// The Windows-1252 code page of CHAR and CODE.
namespace lumicel::formula {

// The character of a byte 1..255; the five unassigned bytes stand for
// the code points of the same value.
char32_t windows1252ToCodePoint(unsigned byte);

// The byte 128..159 that stands for the code point, if any.
std::optional<unsigned> windows1252ByteOf(char32_t codePoint);

}  // namespace lumicel::formula
