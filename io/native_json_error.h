#pragma once

// The JSON reader's failures, which it words in English for every caller,
// said in Spanish for the users of native documents.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumicel::io {

// No text a workbook holds takes as much as this written as JSON: a cell's
// 32,767 units take at most 196,602 bytes, every one escaped.
inline constexpr std::uint64_t kMaxNativeStringBytes = std::uint64_t{1} << 20;
// Far more than any number needs to be read back exactly.
inline constexpr std::size_t kMaxNativeNumberBytes = 1024;

// "El libro no es un JSON válido: línea L, columna C: " and the reason, from
// the reader's "Invalid JSON at line L, column C: reason"; for a string over
// kMaxNativeStringBytes or a number over kMaxNativeNumberBytes, that the
// document holds such a value, in `member` when it is named.
std::string nativeJsonFailure(std::string_view readerMessage, std::string_view member = {});

}  // namespace lumicel::io
