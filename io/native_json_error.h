#pragma once

// The JSON reader's failures, which it words in English for every caller,
// said in Spanish for the users of native documents.

#include <cstdint>
#include <string>
#include <string_view>

namespace lumicel::io {

// No text a workbook holds takes as much as this written as JSON: a cell's
// 32,767 units take at most 196,602 bytes, every one escaped.
inline constexpr std::uint64_t kMaxNativeStringBytes = std::uint64_t{1} << 20;

// "El libro no es un JSON válido: línea L, columna C: " and the reason, from
// the reader's "Invalid JSON at line L, column C: reason"; for a string over
// kMaxNativeStringBytes, that the document holds such a text.
std::string nativeJsonFailure(std::string_view readerMessage);

}  // namespace lumicel::io
