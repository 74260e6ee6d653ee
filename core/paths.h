#pragma once

// Paths are byte strings on Linux and taken to be UTF-8: both directions copy
// the bytes without validation or normalisation.

#include <filesystem>
#include <string>
#include <string_view>

namespace lumicel::core {

std::string pathToUtf8(const std::filesystem::path& path);

std::filesystem::path pathFromUtf8(std::string_view text);

}  // namespace lumicel::core
