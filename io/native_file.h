#pragma once

// Reading a native workbook file, plain or gzip-compressed, into a workbook.

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "io/whole_file.h"
#include "model/workbook.h"

namespace lumicel::io {

inline constexpr std::string_view kEmptyFileMessage = "El archivo está vacío";
inline constexpr std::string_view kInvalidWorkbookPrefix = "El archivo no es un libro de Lumicel válido: ";

std::string readErrorText(const std::filesystem::path& path);
std::variant<WholeFile, std::string> readFileBytes(const std::filesystem::path& path);
// The document text: the bytes themselves, or their gzip content checked against its trailer.
std::variant<std::string, std::string> decodeNativeBytes(std::string_view bytes);
// What the reading changed is said in `warnings`, when given.
std::variant<model::Workbook, std::string> parseNative(std::string_view bytes,
                                                       std::vector<std::string>* warnings = nullptr);
std::variant<model::Workbook, std::string> loadNative(const std::filesystem::path& path,
                                                      std::vector<std::string>* warnings = nullptr);

}  // namespace lumicel::io
