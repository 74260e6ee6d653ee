#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

struct z_stream_s;

namespace lumicel::io {

// One zlib deflate stream kept from piece to piece: its buffers are allocated
// and first touched once, which matters where many small pieces are deflated.
// windowBits as zlib's: -15 gives raw deflate, 15 the zlib format.
class Deflater {
public:
    Deflater(int level, int windowBits);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Appends `text` deflated as a fresh stream. A last piece finishes the
    // stream; any other ends on a byte boundary with no final block, so raw
    // pieces deflated in order, by any streams, join into one stream.
    template <typename Bytes>
    void deflatePiece(std::string_view text, bool last, Bytes& out) {
        const std::size_t start = out.size();
        out.resize(start + bound(text.size()));
        const std::size_t written = deflateInto(text, last, reinterpret_cast<std::uint8_t*>(out.data()) + start);
        out.resize(start + written);
    }

private:
    std::size_t bound(std::size_t textBytes);
    std::size_t deflateInto(std::string_view text, bool last, std::uint8_t* out);

    std::unique_ptr<z_stream_s> stream;
};

}  // namespace lumicel::io
