#pragma once

// Byte-level conversions of delimited text: UTF-16 code units, Windows-1252,
// the per-field fallback for invalid UTF-8, and line-end normalisation.

#include <cstddef>
#include <string>
#include <string_view>

namespace lumicel::io {

// Clears `out`, decodes the whole code units (leaving an odd last byte and a
// trailing high surrogate) and returns the bytes consumed.
std::size_t decodeUtf16Bytes(std::string_view bytes, bool bigEndian, std::u16string& out);

std::string windows1252ToUtf8(std::string_view bytes);

// The field unchanged when it is valid UTF-8, else read as Windows-1252 with
// `usedFallback` set.
std::string fieldToUtf8(std::string_view field, bool& usedFallback);

// CR LF pairs and lone CRs become LF.
std::string normalizeLineEndings(std::string_view text);
void appendNormalizedLineEndings(std::string& out, std::string_view text);

// The length without a UTF-8 sequence cut short at the end.
std::size_t completeUtf8Length(std::string_view bytes);

}  // namespace lumicel::io
