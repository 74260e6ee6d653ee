/*
 * Copies path bytes to and from strings, relying on native paths being std::string.
 */
#include "core/paths.h"

namespace lumicel::core {

std::string pathToUtf8(const std::filesystem::path& path) { return path.native(); }

std::filesystem::path pathFromUtf8(std::string_view text) { return std::filesystem::path(std::string(text)); }

}  // namespace lumicel::core
