#pragma once

// One gzip member deflated as the data comes and handed on in chunks, so a
// large file is never held whole, neither plain nor compressed.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "io/block_deflater.h"

namespace lumicel::io {

class GzipWriter {
public:
    explicit GzipWriter(std::function<void(std::string_view)> store);
    GzipWriter(const GzipWriter&) = delete;
    GzipWriter& operator=(const GzipWriter&) = delete;

    void write(std::string_view data);
    // Ends the member: the rest of the data and the trailer go to the store.
    void finish();

private:
    void deflate(std::string_view data, bool last);

    std::function<void(std::string_view)> store;
    BlockDeflater deflater;
    std::string pending;
    std::string deflated;
    std::uint32_t crc = 0;
    std::uint32_t size = 0;  // modulo 2^32, as the trailer holds it
};

}  // namespace lumicel::io
