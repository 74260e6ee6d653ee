#pragma once

// A run of inflated markup cut before its elements of one name into chunks
// that are read on every core and stored one at a time in their order: rows
// of a worksheet, items of the shared strings. A chunk that
// cannot be read apart is declined; storing stops there, and the caller
// reads the rest of the run on its one-thread road.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "io/xlsx/read/scan/xlsx_markup_lexer.h"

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
// in turn to `store` as soon as it and those before it are read: on one
// thread at a time, whichever read the chunk due. Returns how many were
// stored, once every thread is done: fewer than `count` once a chunk is
// declined or `store` returns false. What `store` throws ends the reading
// and is thrown here. Reading a chunk may not touch what storing one does.
std::size_t readChunksInOrder(std::size_t count, const std::function<bool(std::size_t)>& read,
                              const std::function<bool(std::size_t)>& store);

// What reading a run in chunks came to.
struct ChunkedRun {
    std::size_t consumed = 0;  // the bytes from the start read in chunks and stored
    bool declined = false;     // a chunk was not stored: the rest is for the one-thread road
};

// The run of `bytes` past its leading blanks, cut before `tag` into chunks
// of about `chunkBytes`, each read by read(piece, chunk) into one of
// `buffers` and handed to store(chunk) in order. The buffers are cleared
// first and keep their room from run to run, so that each run does not
// fault in fresh pages. A run of fewer than two chunks is left whole.
template <class Chunk, class Read, class Store>
ChunkedRun readRunInChunks(std::string_view bytes, std::string_view tag, std::size_t chunkBytes,
                           std::vector<Chunk>& buffers, const Read& read, const Store& store) {
    const auto blanks = static_cast<std::size_t>(markup::pastBlanks(bytes.data(), bytes.data() + bytes.size()) - bytes.data());
    const std::string_view run = bytes.substr(blanks);
    const std::vector<std::size_t> cuts = chunkCuts(run, tag, run.size() / chunkBytes);
    if (cuts.size() < 2) return {};
    if (buffers.size() < cuts.size()) buffers.resize(cuts.size());
    for (std::size_t index = 0; index < cuts.size(); ++index) buffers[index].clear();
    const std::size_t stored = readChunksInOrder(
        cuts.size(),
        [&](std::size_t index) {
            const std::size_t begin = index == 0 ? 0 : cuts[index - 1];
            return read(run.substr(begin, cuts[index] - begin), buffers[index]);
        },
        [&](std::size_t index) { return store(buffers[index]); });
    return {stored == 0 ? 0 : blanks + cuts[stored - 1], stored < cuts.size()};
}

}  // namespace lumicel::io::xlsx
