#pragma once

// A finished PDF written to disk the way every save is.

#include "io/safe_write.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumicel::render {

inline constexpr std::string_view kPdfAlreadyWritten = "El PDF ya se había generado.";

// Stores the file through io's safe replacement, so an existing file stays whole
// until the new one is complete; a failure is io's save message, which names
// the file and the cause as every other save does.
std::optional<std::string> writePdfBytes(const std::filesystem::path& path, std::string_view bytes);
std::optional<std::string> writePdfBytes(const std::filesystem::path& path, std::string_view bytes,
                                         io::WriteCall writeCall);

}  // namespace lumicel::render
