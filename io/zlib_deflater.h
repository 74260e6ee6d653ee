#pragma once

// Whole zlib streams (header, deflate data, Adler-32) made with libdeflate,
// several times faster than zlib at a like level; the same data always gives
// the same bytes. The state and its buffer are kept from stream to stream.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct libdeflate_compressor;

namespace lumicel::io {

class ZlibDeflater {
public:
    // Level as libdeflate's, clamped to 0 (stored) ..12 (smallest).
    explicit ZlibDeflater(int level);
    ~ZlibDeflater();
    ZlibDeflater(const ZlibDeflater&) = delete;
    ZlibDeflater& operator=(const ZlibDeflater&) = delete;

    // Appends one complete zlib stream of `data` to `out`.
    void deflate(std::string_view data, std::string& out);

private:
    libdeflate_compressor* compressor;
    // Sized by the largest stream yet: growing `out` by the worst case would
    // clear (and first touch) far more memory than is written.
    std::unique_ptr<std::uint8_t[]> output;
    std::size_t outputBytes = 0;
};

}  // namespace lumicel::io
