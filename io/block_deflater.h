#pragma once

// Raw deflate of whole chunks with libdeflate, whose output depends on the
// bytes given alone. A last chunk ends the stream; any other has its final
// block made non-final and an empty stored block after it, so chunks
// deflated in order, by any deflaters, join into one stream.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

struct libdeflate_compressor;
struct z_stream_s;

namespace lumicel::io {

class BlockDeflater {
public:
    // Level as libdeflate's, clamped to 0..12.
    explicit BlockDeflater(int level);
    ~BlockDeflater();
    BlockDeflater(const BlockDeflater&) = delete;
    BlockDeflater& operator=(const BlockDeflater&) = delete;

    template <typename Bytes>
    void deflateBlock(std::string_view text, bool last, Bytes& out) {
        const std::size_t bytes = deflateIntoScratch(text, last);
        const auto* data = reinterpret_cast<const typename Bytes::value_type*>(scratch.get());
        out.insert(out.end(), data, data + bytes);
    }

private:
    // The deflated bytes, in a buffer kept from chunk to chunk: growing the
    // output by the worst case would clear (and first touch) far more than is written.
    std::size_t deflateIntoScratch(std::string_view text, bool last);
    // Where the stream's last block starts, in bits, and how many bits of its
    // last byte are unused: libdeflate tells neither, so the stream is inflated.
    std::pair<std::size_t, unsigned> lastBlock(std::size_t deflatedBytes, std::size_t textBytes);

    libdeflate_compressor* compressor;
    std::unique_ptr<std::uint8_t[]> scratch;
    std::size_t scratchBytes = 0;
    std::unique_ptr<z_stream_s> inflater;
    std::unique_ptr<std::uint8_t[]> inflated;
    std::size_t inflatedBytes = 0;
};

}  // namespace lumicel::io
