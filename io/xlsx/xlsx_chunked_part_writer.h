#pragma once

// A part's text in chunks that can be written on any thread, in any order:
// joined in order they are the text. Called as a PartProducer it gives the
// chunks one after another; the archive writer, finding one behind a
// producer, writes and deflates its chunks side by side.

#include <cstddef>
#include <functional>
#include <string>

namespace lumicel::io::xlsx {

class ChunkedPartWriter {
public:
    // Appends chunk `index` to the text given; must be safe to call on
    // several threads at once.
    using WriteChunk = std::function<void(std::size_t index, std::string& out)>;

    // At least one chunk; deflated at the archive's level, or at `mostLevel`
    // when that is lower, for texts that a longer search shrinks by little.
    ChunkedPartWriter(std::size_t count, WriteChunk write, int mostLevel = 12);

    std::size_t chunkCount() const noexcept { return count; }
    int deflateLevel(int archiveLevel) const noexcept { return archiveLevel < mostLevel ? archiveLevel : mostLevel; }
    void writeChunk(std::size_t index, std::string& out) const { write(index, out); }

    // The next chunk; false once the last is given.
    bool operator()(std::string& out);

private:
    std::size_t count;
    WriteChunk write;
    int mostLevel;
    std::size_t next = 0;
};

// The chunks of `perChunk` items that hold `items`; one for none.
inline std::size_t chunksFor(std::size_t items, std::size_t perChunk) {
    return items == 0 ? 1 : (items + perChunk - 1) / perChunk;
}

}  // namespace lumicel::io::xlsx
