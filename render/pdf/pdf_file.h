#pragma once

#include "io/safe_write.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumicel::render {

inline constexpr std::string_view kPdfAlreadyWritten = "El PDF ya se había generado.";
inline constexpr std::string_view kPdfCannotCreate = "No se pudo crear el archivo PDF.";
inline constexpr std::string_view kPdfCannotWrite = "No se pudo escribir el archivo PDF.";

// Stores the file through io's safe replacement, so an existing file stays whole
// until the new one is complete. Failing before any byte is written means the
// file could not be created; failing later, that it could not be written.
std::optional<std::string> writePdfBytes(const std::filesystem::path& path, std::string_view bytes);
std::optional<std::string> writePdfBytes(const std::filesystem::path& path, std::string_view bytes,
                                         io::WriteCall writeCall);

}  // namespace lumicel::render
