/*
 * Turns raw bytes into UTF-16 units or UTF-8 text and brings line ends to a single LF.
 * decodeUtf16Bytes and completeUtf8Length both return how many leading bytes can be used without
 * splitting a character at the end, so a caller reading in pieces can carry the rest over.
 */
#include "io/text/text_decoding.h"

#include "core/unicode.h"
#include "formula/functions/windows1252.h"

namespace lumicel::io {
std::size_t decodeUtf16Bytes(std::string_view bytes, bool bigEndian, std::u16string& out) {
    out.clear();
    const std::size_t units = bytes.size() / 2;
    out.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        out.push_back(static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    // A high surrogate at the end still lacks its other half, so it is left out of both the output
    // and the count. An odd last byte is not counted either.
    if (!out.empty() && out.back() >= 0xD800 && out.back() <= 0xDBFF) out.pop_back();
    return 2 * out.size();
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            core::appendUtf8(text, formula::windows1252ToCodePoint(byte));
        }
    }
    return text;
}

std::string fieldToUtf8(std::string_view field, bool& usedFallback) {
    if (core::isValidUtf8(field)) return std::string(field);
    // The flag is set here but never cleared, so one variable can gather the answer over many
    // fields.
    usedFallback = true;
    return windows1252ToUtf8(field);
}

void appendNormalizedLineEndings(std::string& out, std::string_view text) {
    std::size_t start = 0;
    while (true) {
        const std::size_t cr = text.find('\r', start);
        if (cr == std::string_view::npos) break;
        out.append(text.substr(start, cr - start));
        out += '\n';
        start = cr + 1;
        // CR LF is one line end: "a\r\nb\rc" becomes "a\nb\nc".
        if (start < text.size() && text[start] == '\n') ++start;
    }
    out.append(text.substr(start));
}

std::string normalizeLineEndings(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendNormalizedLineEndings(out, text);
    return out;
}

std::size_t completeUtf8Length(std::string_view bytes) {
    const std::size_t size = bytes.size();
    auto byteAt = [&](std::size_t fromEnd) { return static_cast<unsigned char>(bytes[size - fromEnd]); };
    auto isContinuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    // Looks back at most three bytes for a lead byte whose sequence is still short: a final E2
    // holds back one byte, E2 82 two, and F0 9F 98 three. Nothing else is validated.
    if (size >= 1 && (byteAt(1) & 0xC0) == 0xC0 && byteAt(1) < 0xF8) return size - 1;
    if (size >= 2 && isContinuation(byteAt(1)) && (byteAt(2) & 0xF0) >= 0xE0 && byteAt(2) < 0xF8) return size - 2;
    if (size >= 3 && isContinuation(byteAt(1)) && isContinuation(byteAt(2)) && (byteAt(3) & 0xF8) == 0xF0) {
        return size - 3;
    }
    return size;
}

}  // namespace lumicel::io
