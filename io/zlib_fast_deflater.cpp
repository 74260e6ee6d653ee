#include "io/zlib_fast_deflater.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <stdexcept>

namespace lumicel::io {
namespace {

// ISA-L takes 32-bit lengths: larger data is handed on in steps of this size.
constexpr std::size_t kLargestStep = std::size_t{1} << 30;
// The deflated bytes pass through a buffer of this size: sizing the output by
// the input would clear (and first touch) far more memory than is written.
constexpr std::size_t kOutputBytes = 262144;

}  // namespace

ZlibFastDeflater::ZlibFastDeflater()
    : stream(std::make_unique<isal_zstream>()), levelBuffer(std::make_unique<std::uint8_t[]>(ISAL_DEF_LVL1_DEFAULT)),
      output(std::make_unique<std::uint8_t[]>(kOutputBytes)) {}

ZlibFastDeflater::~ZlibFastDeflater() = default;

void ZlibFastDeflater::deflate(std::string_view data, std::string& out) {
    start(data, true, true);
    while (!finished()) {
        const std::size_t bytes = step();
        out.append(reinterpret_cast<const char*>(output.get()), bytes);
    }
}

void ZlibFastDeflater::start(std::string_view data, bool zlibFormat, bool last) {
    isal_deflate_init(stream.get());
    stream->level = 1;
    stream->level_buf = levelBuffer.get();
    stream->level_buf_size = ISAL_DEF_LVL1_DEFAULT;
    stream->gzip_flag = zlibFormat ? IGZIP_ZLIB : IGZIP_DEFLATE;
    stream->flush = last ? NO_FLUSH : SYNC_FLUSH;
    rest = data;
    lastPiece = last;
    flushed = false;
}

std::size_t ZlibFastDeflater::step() {
    if (stream->avail_in == 0) {
        const std::size_t size = std::min(rest.size(), kLargestStep);
        stream->next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(rest.data()));
        stream->avail_in = static_cast<std::uint32_t>(size);
        stream->end_of_stream = lastPiece && size == rest.size() ? 1 : 0;
        rest.remove_prefix(size);
    }
    stream->next_out = output.get();
    stream->avail_out = static_cast<std::uint32_t>(kOutputBytes);
    if (isal_deflate(stream.get()) != COMP_OK) throw std::runtime_error("deflate failed");
    // A flush is whole once a call leaves room in the output.
    flushed = stream->avail_in == 0 && rest.empty() && stream->avail_out > 0;
    return kOutputBytes - stream->avail_out;
}

bool ZlibFastDeflater::finished() const {
    return lastPiece ? stream->internal_state.state == ZSTATE_END : flushed;
}

}  // namespace lumicel::io
