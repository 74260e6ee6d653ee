#pragma once

// A run of inflated markup cut before its elements of one name into chunks
// that are read on every core and stored on the calling thread in their
// order: rows of a worksheet, items of the shared strings. A chunk that
// cannot be read apart is declined; storing stops there, and the caller
// reads the rest of the run on its one-thread road.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace lumicel::io::xlsx {

// The first start tag `tag` ("<row") of `run` at or after `from`; npos when there is none.
std::size_t nextStartTag(std::string_view run, std::string_view tag, std::size_t from);

// Where a run starting with a `tag` start tag is cut into about `chunks`
// pieces, each beginning with one: the offsets of the cuts after the first,
// ascending. The run's last such tag begins what is left to the caller,
// which may be unfinished: the last offset.
std::vector<std::size_t> chunkCuts(std::string_view run, std::string_view tag, std::size_t chunks);

// Reads chunks 0 .. count - 1 on every core, this thread's among them, with
// `read`, false for a chunk declined (as is one that throws), and hands each
// in turn to `store` on this thread as soon as it is read. Returns how many
// were stored: fewer than `count` once a chunk is declined or `store`
// returns false. Reading a chunk may not touch what storing one does.
std::size_t readChunksInOrder(std::size_t count, const std::function<bool(std::size_t)>& read,
                              const std::function<bool(std::size_t)>& store);

}  // namespace lumicel::io::xlsx
