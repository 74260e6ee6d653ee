/*
 * Compresses each input in one call into a kept buffer and appends only the bytes produced, so
 * compressor and buffer serve stream after stream.
 */
#include "io/zlib_deflater.h"

#include <libdeflate.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace lumicel::io {

ZlibDeflater::ZlibDeflater(int level) : compressor(libdeflate_alloc_compressor(std::clamp(level, 0, 12))) {
    if (!compressor) throw std::bad_alloc();
}

ZlibDeflater::~ZlibDeflater() { libdeflate_free_compressor(compressor); }

void ZlibDeflater::deflate(std::string_view data, std::string& out) {
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor, data.size());
    if (bound > outputBytes) {
        // The old bytes are not needed, so the buffer is replaced rather than copied, and it never
        // shrinks.
        output.reset(new std::uint8_t[bound]);
        outputBytes = bound;
    }
    const std::size_t bytes = libdeflate_zlib_compress(compressor, data.data(), data.size(), output.get(), outputBytes);
    if (bytes == 0) throw std::runtime_error("deflate failed");
    out.append(reinterpret_cast<const char*>(output.get()), bytes);
}

}  // namespace lumicel::io
