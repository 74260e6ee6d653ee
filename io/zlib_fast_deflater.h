#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct isal_zstream;

namespace lumicel::io {

// Whole zlib streams (header, deflate data, Adler-32) or raw deflate pieces
// made with ISA-L's fastest level. Large flat data such as pixels deflates many times faster
// than with zlib's level 9 for a few percent more bytes. The state and its
// buffer are kept from stream to stream.
class ZlibFastDeflater {
public:
    ZlibFastDeflater();
    ~ZlibFastDeflater();
    ZlibFastDeflater(const ZlibFastDeflater&) = delete;
    ZlibFastDeflater& operator=(const ZlibFastDeflater&) = delete;

    // Appends one complete zlib stream of `data` to `out`.
    void deflate(std::string_view data, std::string& out);

    // Appends `text` raw-deflated as a fresh stream. A last piece finishes the
    // stream; any other ends on a byte boundary with no final block, so pieces
    // deflated in order, by any streams, join into one stream.
    template <typename Bytes>
    void deflatePiece(std::string_view text, bool last, Bytes& out) {
        start(text, false, last);
        while (!finished()) {
            const std::size_t bytes = step();
            const auto* data = reinterpret_cast<const typename Bytes::value_type*>(output.get());
            out.insert(out.end(), data, data + bytes);
        }
    }

private:
    void start(std::string_view data, bool zlibFormat, bool last);
    // Deflates into the output buffer and returns the bytes it holds.
    std::size_t step();
    bool finished() const;

    std::string_view rest;
    bool lastPiece = true;
    bool flushed = false;
    std::unique_ptr<isal_zstream> stream;
    std::unique_ptr<std::uint8_t[]> levelBuffer;
    std::unique_ptr<std::uint8_t[]> output;
};

}  // namespace lumicel::io
