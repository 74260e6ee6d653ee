#pragma once

// Floating-point character conversion built on the C library's snprintf and
// strtod, each call run under a private "C" locale so that the decimal point
// is "." whatever locale the process or thread has installed.

namespace lumicel::core {

// Bits: general is scientific and fixed together.
enum class CharsFormat : int {
    scientific = 1,
    fixed = 2,
    general = 3,
    hex = 4,
};

struct CharsResult {
    // Writing: one past the last character written, or the end of the range
    // when the text does not fit. Reading: one past the number, or the start
    // of the range when there is none.
    const char* position = nullptr;
    // 0, EINVAL (no number), ERANGE (out of range) or EOVERFLOW (no room).
    int error = 0;
};

// Shortest text in the plain style: fixed or scientific, whichever is
// shorter (fixed on a tie). No NUL terminator is written.
CharsResult toChars(char* first, char* last, double value);

// Shortest text: fixed for fixed, scientific for scientific, plain otherwise.
CharsResult toChars(char* first, char* last, double value, CharsFormat format);

// "%.*f" for fixed, "%.*e" for every other format; precision must be >= 0.
CharsResult toChars(char* first, char* last, double value, CharsFormat format, int precision);

// Reads a number at the start of [first, last); `value` changes only on
// success.
CharsResult fromChars(const char* first, const char* last, double& value, CharsFormat format);

}  // namespace lumicel::core
