/*
 * Sorts declared encoding names into families, turns single-byte text into UTF-8 and words the
 * reasons for refusing other bytes. A declared name goes through asciiLower before
 * xmlEncodingFamily, whose lookup is exact, and the family found then picks the conversion. A name
 * that is not listed becomes Other, whose bytes are passed on unchanged.
 */
#include "io/text/xml_encodings.h"

#include <unordered_map>

#include "core/unicode.h"
#include "io/text/text_decoding.h"

namespace lumicel::io {
namespace {

const std::unordered_map<std::string_view, XmlEncodingFamily>& familyByName() {
    // Built once, on the first call. The keys are views, so they must point at string literals or
    // other text that lives as long as the program.
    static const std::unordered_map<std::string_view, XmlEncodingFamily> families = [] {
        std::unordered_map<std::string_view, XmlEncodingFamily> map;
        for (std::string_view name : {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "latin-1", "l1", "iso-latin-1"})
            map.emplace(name, XmlEncodingFamily::Latin1);
        for (std::string_view name : {"iso-8859-15", "iso8859-15", "iso_8859-15", "latin9", "latin-9"})
            map.emplace(name, XmlEncodingFamily::Latin9);
        for (std::string_view name : {"windows-1252", "cp1252", "win-1252"})
            map.emplace(name, XmlEncodingFamily::Windows1252);
        // ASCII needs no conversion, as its bytes are already valid UTF-8.
        for (std::string_view name : {"", "utf-8", "utf8", "us-ascii", "ascii"}) map.emplace(name, XmlEncodingFamily::Utf8);
        return map;
    }();
    return families;
}

char32_t latin9CodePoint(unsigned char byte) {
    switch (byte) {
        case 0xA4: return U'\u20AC';
        case 0xA6: return U'\u0160';
        case 0xA8: return U'\u0161';
        case 0xB4: return U'\u017D';
        case 0xB8: return U'\u017E';
        case 0xBC: return U'\u0152';
        case 0xBD: return U'\u0153';
        case 0xBE: return U'\u0178';
        default: return byte;
    }
}

}  // namespace

XmlEncodingFamily xmlEncodingFamily(std::string_view lowerName) {
    const auto found = familyByName().find(lowerName);
    return found == familyByName().end() ? XmlEncodingFamily::Other : found->second;
}

bool isSingleByteFamily(XmlEncodingFamily family) {
    return family == XmlEncodingFamily::Latin1 || family == XmlEncodingFamily::Latin9 ||
           family == XmlEncodingFamily::Windows1252;
}

std::string singleByteToUtf8(std::string_view bytes, bool latin9) {
    std::string out;
    // A guess with a quarter to spare: bytes from 0x80 up take two or three bytes in UTF-8, and
    // the string grows if there are many.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) {
        // Where char is signed, 0xE9 would otherwise become a negative number and not U+00E9.
        const auto byte = static_cast<unsigned char>(c);
        core::appendUtf8(out, latin9 ? latin9CodePoint(byte) : byte);
    }
    return out;
}

std::string convertSingleByteFamily(std::string_view bytes, XmlEncodingFamily family) {
    switch (family) {
        case XmlEncodingFamily::Latin1: return singleByteToUtf8(bytes, false);
        case XmlEncodingFamily::Latin9: return singleByteToUtf8(bytes, true);
        // Windows-1252 puts printable characters in 0x80 to 0x9F, where Latin-1 has control codes,
        // so it needs its own table.
        case XmlEncodingFamily::Windows1252: return windows1252ToUtf8(bytes);
        default: return std::string(bytes);
    }
}

std::string notUtf8Cause() { return "texto que no es UTF-8, sin otra codificación declarada"; }

std::string notUtf8Cause(std::string_view text) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t pos = 0; pos < text.size(); ++column) {
        const std::size_t length = core::decodeUtf8At(text, pos).length;
        if (length == 0) break;
        if (text[pos] == '\n') {
            ++line;
            column = 0;
        }
        pos += length;
    }
    return notUtf8Cause() + " en la línea " + std::to_string(line) + ", columna " + std::to_string(column);
}

std::string unsupportedEncodingText(std::string_view lowerName) {
    return "codificación no admitida: " + std::string(lowerName);
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    // Only A to Z change, whatever the locale; other bytes stay as they are.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace lumicel::io
