/*
 * Hands out bytes in chunks from memory or from a standard stream, returning 0 at the end, and can
 * go back to the start where the stream allows it.
 */
#include "io/text/byte_source.h"

#include <algorithm>

namespace lumicel::io {

std::size_t ViewSource::read(char* destination, std::size_t count) {
    const std::size_t size = std::min(count, bytes.size() - position);
    std::copy_n(bytes.data() + position, size, destination);
    position += size;
    return size;
}

bool ViewSource::rewind() {
    position = 0;
    return true;
}

std::size_t StreamSource::read(char* destination, std::size_t count) {
    stream->read(destination, static_cast<std::streamsize>(count));
    if (stream->bad()) failed = true;
    return static_cast<std::size_t>(stream->gcount());
}

bool StreamSource::rewind() {
    // Reading to the end sets failbit, and seekg does nothing while that stands, so the flags are
    // cleared first.
    stream->clear();
    if (start == std::streampos(-1)) return false;
    stream->seekg(start);
    return !stream->fail();
}

}  // namespace lumicel::io
