#pragma once

// The declared encodings that XML data import understands, and the
// single-byte families it converts to UTF-8 itself.

#include <string>
#include <string_view>

namespace lumicel::io {

enum class XmlEncodingFamily { Utf8, Latin1, Latin9, Windows1252, Other };

// `lowerName` is the declared name with ASCII letters lower-cased; the empty
// name (nothing declared) is UTF-8.
XmlEncodingFamily xmlEncodingFamily(std::string_view lowerName);

// Latin-1, Latin-9 or Windows-1252: the families converted byte by byte.
bool isSingleByteFamily(XmlEncodingFamily family);

// Latin-1 or Latin-9 bytes as UTF-8: every byte is the code point of its
// value, except the eight that Latin-9 replaces.
std::string singleByteToUtf8(std::string_view bytes, bool latin9);

// The bytes of a single-byte family as UTF-8; the bytes unchanged otherwise.
std::string convertSingleByteFamily(std::string_view bytes, XmlEncodingFamily family);

std::string asciiLower(std::string_view text);

// Why bytes that are not UTF-8 make the document malformed where it declares
// no other encoding (or UTF-16 without a byte-order mark); with the text, at
// the line and column of the first such byte.
std::string notUtf8Cause();
std::string notUtf8Cause(std::string_view text);
// The refusal of bytes in a declared encoding this reader does not convert.
std::string unsupportedEncodingText(std::string_view lowerName);

}  // namespace lumicel::io
