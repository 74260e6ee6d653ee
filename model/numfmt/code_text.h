#pragma once

// Byte-level helpers shared by the readers of format codes; all ASCII-only,
// so no process locale is involved.

#include <cstddef>
#include <string_view>

#include "core/unicode.h"

namespace lumicel::model::numfmt {

// What a number that cannot be shown displays as.
inline constexpr std::string_view kNumErrorText = "#\xC2\xA1NUM!";

constexpr bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// TAB, LF, VT, FF, CR and space.
constexpr bool isCodeBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// `text` starting at `pos` spells `word` (lower case) ignoring ASCII case.
constexpr bool startsWithNoCase(std::string_view text, std::size_t pos, std::string_view word) {
    if (text.size() < pos || text.size() - pos < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (lowerAscii(text[pos + i]) != word[i]) return false;
    }
    return true;
}

constexpr bool equalsNoCase(std::string_view text, std::string_view word) {
    return text.size() == word.size() && startsWithNoCase(text, 0, word);
}

// "AM/PM" (5) or "A/P" (3) at `pos`, letters in any case; 0 when neither.
constexpr std::size_t ampmMarkerLength(std::string_view text, std::size_t pos) {
    if (startsWithNoCase(text, pos, "am/pm")) return 5;
    if (startsWithNoCase(text, pos, "a/p")) return 3;
    return 0;
}

// An optional sign, then one or more digits, "," and "." in any order: the
// number of a bracket condition.
constexpr bool isConditionNumberText(std::string_view text) {
    std::size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (!(c >= '0' && c <= '9') && c != ',' && c != '.') return false;
    }
    return true;
}

// Some digit 1 to 9 is shown.
constexpr bool hasNonZeroDigit(std::string_view text) {
    for (char c : text) {
        if (c >= '1' && c <= '9') return true;
    }
    return false;
}

// Length of the UTF-8 character at `pos`: as many bytes as the lead byte
// allows, cut at the end of the text and at the first non-continuation byte.
constexpr std::size_t utf8CharLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t allowed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t length = 1;
    while (length < allowed && pos + length < text.size()) {
        const auto next = static_cast<unsigned char>(text[pos + length]);
        if (next < 0x80 || next > 0xBF) break;
        ++length;
    }
    return length;
}

// The code point of a UTF-8 sequence taken by its lead byte alone, without
// validation; format codes are never rejected for bad UTF-8.
constexpr char32_t decodeSequence(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return lead;
    const unsigned leadBits = sequence.size() == 2 ? 0x1F : sequence.size() == 3 ? 0x0F : 0x07;
    char32_t codePoint = lead & leadBits;
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    }
    return codePoint;
}

// The core's white space plus the no-break spaces and U+FEFF.
inline bool isFormatWhiteSpace(char32_t codePoint) {
    return core::isSpace(codePoint) || codePoint == 0x00A0 || codePoint == 0x202F || codePoint == 0xFEFF;
}

}  // namespace lumicel::model::numfmt
