#pragma once

// A part's text in chunks that can be written on any thread, in any order:
// joined in order they are the text. Called as a PartProducer it gives the
// chunks one after another; the archive writer, finding one behind a
// producer, writes and deflates its chunks side by side.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace lumicel::io::xlsx {

class ChunkedPartWriter {
public:
    // Appends chunk `index` to the text given; must be safe to call on
    // several threads at once.
    using WriteChunk = std::function<void(std::size_t index, std::string& out)>;

    // At least one chunk. `cheaperLevel`, when given, is a faster deflate
    // level to use instead of the archive's where it costs little in size.
    ChunkedPartWriter(std::size_t count, WriteChunk write, std::optional<int> cheaperLevel = std::nullopt);

    std::size_t chunkCount() const noexcept { return count; }
    std::optional<int> cheaperLevel() const noexcept { return cheaper; }
    void writeChunk(std::size_t index, std::string& out) const { write(index, out); }

    // The next chunk; false once the last is given.
    bool operator()(std::string& out);

private:
    std::size_t count;
    WriteChunk write;
    std::optional<int> cheaper;
    std::size_t next = 0;
};

// The chunks of `perChunk` items that hold `items`; one for none.
inline std::size_t chunksFor(std::size_t items, std::size_t perChunk) {
    return items == 0 ? 1 : (items + perChunk - 1) / perChunk;
}

}  // namespace lumicel::io::xlsx
