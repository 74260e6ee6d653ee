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
    isal_deflate_init(stream.get());
    stream->level = 1;
    stream->level_buf = levelBuffer.get();
    stream->level_buf_size = ISAL_DEF_LVL1_DEFAULT;
    stream->gzip_flag = IGZIP_ZLIB;
    stream->flush = NO_FLUSH;

    do {
        if (stream->avail_in == 0) {
            const std::size_t step = std::min(data.size(), kLargestStep);
            stream->next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(data.data()));
            stream->avail_in = static_cast<std::uint32_t>(step);
            stream->end_of_stream = step == data.size() ? 1 : 0;
            data.remove_prefix(step);
        }
        stream->next_out = output.get();
        stream->avail_out = static_cast<std::uint32_t>(kOutputBytes);
        if (isal_deflate(stream.get()) != COMP_OK) throw std::runtime_error("deflate failed");
        out.append(reinterpret_cast<const char*>(output.get()), kOutputBytes - stream->avail_out);
    } while (stream->internal_state.state != ZSTATE_END);
}

}  // namespace lumicel::io
