#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct isal_zstream;

namespace lumicel::io {

// Whole zlib streams (header, deflate data, Adler-32) made with ISA-L's
// fastest level. Large flat data such as pixels deflates many times faster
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

private:
    std::unique_ptr<isal_zstream> stream;
    std::unique_ptr<std::uint8_t[]> levelBuffer;
    std::unique_ptr<std::uint8_t[]> output;
};

}  // namespace lumicel::io
