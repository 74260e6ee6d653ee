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
        const std::size_t bytes = deflateIntoScratch(text, last);
        const auto* data = reinterpret_cast<const typename Bytes::value_type*>(scratch.get());
        out.insert(out.end(), data, data + bytes);
    }

private:
    // The deflated bytes, in a buffer kept from piece to piece: growing the
    // output by the worst case would clear (and first touch) far more than is written.
    std::size_t deflateIntoScratch(std::string_view text, bool last);

    std::unique_ptr<z_stream_s> stream;
    std::unique_ptr<std::uint8_t[]> scratch;
    std::size_t scratchBytes = 0;
};

}  // namespace lumicel::io
