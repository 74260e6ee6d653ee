/*
 * Gives chunks in index order, one per call; the call that writes the last already returns false,
 * and later calls append nothing.
 */
#include "io/xlsx/write/xlsx_chunked_part_writer.h"

#include <algorithm>
#include <utility>

namespace lumicel::io::xlsx {

ChunkedPartWriter::ChunkedPartWriter(std::size_t count, WriteChunk write, std::optional<int> cheaperLevel)
    : count(std::max<std::size_t>(count, 1)), write(std::move(write)), cheaper(cheaperLevel) {}

bool ChunkedPartWriter::operator()(std::string& out) {
    if (next < count) write(next++, out);
    return next < count;
}

}  // namespace lumicel::io::xlsx
