#include "render/pdf/pdf_file.h"

#include <unistd.h>

namespace lumicel::render {
namespace {

// The safe write takes a plain function, so the call it wraps and whether it
// was reached live here, one per thread.
thread_local io::WriteCall wrappedWrite = nullptr;
thread_local bool writeReached = false;

ssize_t noteWrite(int fd, const void* data, std::size_t size) {
    writeReached = true;
    return wrappedWrite(fd, data, size);
}

}  // namespace

std::optional<std::string> writePdfBytes(const std::filesystem::path& path, std::string_view bytes) {
    return writePdfBytes(path, bytes, &::write);
}

std::optional<std::string> writePdfBytes(const std::filesystem::path& path, std::string_view bytes,
                                         io::WriteCall writeCall) {
    wrappedWrite = writeCall;
    writeReached = false;
    const auto failure = io::writeFileSafely(path, bytes, &noteWrite);
    if (!failure) return std::nullopt;
    return std::string(writeReached ? kPdfCannotWrite : kPdfCannotCreate);
}

}  // namespace lumicel::render
