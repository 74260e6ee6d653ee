/*
 * Gives out a part's chunks in ascending order, one for each call, with `next` as the one due.
 */
#include "io/xlsx/xlsx_chunked_part_writer.h"

#include <algorithm>
#include <utility>

namespace lumicel::io::xlsx {

ChunkedPartWriter::ChunkedPartWriter(std::size_t count, WriteChunk write, int mostLevel)
    : count(std::max<std::size_t>(count, 1)), write(std::move(write)), mostLevel(mostLevel) {}

bool ChunkedPartWriter::operator()(std::string& out) {
    // Calls after the last chunk append nothing and return false.
    if (next < count) write(next++, out);
    return next < count;
}

}  // namespace lumicel::io::xlsx
