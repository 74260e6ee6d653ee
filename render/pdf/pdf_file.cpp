/*
 * Passes PDF bytes to io::writeFileSafely, with the system's write by default or a call of the
 * caller's choice, such as one that fails.
 */
#include "render/pdf/pdf_file.h"

#include <unistd.h>

namespace lumicel::render {

std::optional<std::string> writePdfBytes(const std::filesystem::path& path, std::string_view bytes) {
    return writePdfBytes(path, bytes, &::write);
}

std::optional<std::string> writePdfBytes(const std::filesystem::path& path, std::string_view bytes,
                                         io::WriteCall writeCall) {
    return io::writeFileSafely(path, bytes, writeCall);
}

}  // namespace lumicel::render
