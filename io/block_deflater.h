#pragma once

// Raw deflate of whole chunks, whose output depends on the bytes given
// alone. A last chunk ends the stream; any other ends in an empty stored
// block after a block that is not final, so chunks deflated in order, by any
// deflaters, join into one stream.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

struct libdeflate_compressor;

namespace lumicel::io {

class BlockDeflater {
public:
    // Level as libdeflate's, clamped to 0..12. The fastest, 1, deflates with
    // ISA-L instead: several times faster than libdeflate's 1 at a like size,
    // and it ends a chunk as not final itself.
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
    std::size_t deflateWithIsal(std::string_view text, bool last);

    libdeflate_compressor* compressor = nullptr;  // none where ISA-L deflates
    std::unique_ptr<std::uint8_t[]> isalLevelBuffer;
    std::unique_ptr<std::uint8_t[]> scratch;
    std::size_t scratchBytes = 0;
};

}  // namespace lumicel::io
