#pragma once

// Hexadecimal digits for the parsers that read them by hand: "_xHHHH_"
// escapes, JSON's "\u" sequences and colour texts.

namespace lumicel::core {

// The value of one ASCII hexadecimal digit in either case, or -1.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace lumicel::core
