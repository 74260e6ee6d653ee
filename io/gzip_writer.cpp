#include "io/gzip_writer.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>

namespace lumicel::io {
namespace {

constexpr std::size_t kOutputBytes = 262144;
// The data is deflated in blocks of this size, so the bytes of a member do
// not depend on the pieces it was written in.
constexpr std::size_t kInputBytes = 1048576;

}  // namespace

GzipWriter::GzipWriter(std::function<void(std::string_view)> store)
    : store(std::move(store)), stream(std::make_unique<isal_zstream>()),
      levelBuffer(std::make_unique<std::uint8_t[]>(ISAL_DEF_LVL1_DEFAULT)),
      output(std::make_unique<std::uint8_t[]>(kOutputBytes)) {
    pending.reserve(kInputBytes);
    isal_deflate_init(stream.get());
    // Level 1 deflates a native file an order of magnitude faster than
    // zlib's 6 for a file a few percent larger.
    stream->level = 1;
    stream->level_buf = levelBuffer.get();
    stream->level_buf_size = ISAL_DEF_LVL1_DEFAULT;
    stream->gzip_flag = IGZIP_GZIP;
    stream->flush = NO_FLUSH;
}

GzipWriter::~GzipWriter() = default;

void GzipWriter::write(std::string_view data) {
    while (!data.empty()) {
        const std::size_t step = std::min(data.size(), kInputBytes - pending.size());
        pending.append(data.substr(0, step));
        data.remove_prefix(step);
        if (pending.size() == kInputBytes) {
            deflate(pending, false);
            pending.clear();
        }
    }
}

void GzipWriter::finish() {
    deflate(pending, true);
    pending = std::string();
}

void GzipWriter::deflate(std::string_view data, bool last) {
    stream->next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(data.data()));
    stream->avail_in = static_cast<std::uint32_t>(data.size());
    stream->end_of_stream = last ? 1 : 0;
    do {
        stream->next_out = output.get();
        stream->avail_out = static_cast<std::uint32_t>(kOutputBytes);
        isal_deflate(stream.get());
        const std::size_t produced = kOutputBytes - stream->avail_out;
        if (produced > 0) store(std::string_view(reinterpret_cast<const char*>(output.get()), produced));
    } while (stream->avail_in > 0 || stream->avail_out == 0 ||
             (last && stream->internal_state.state != ZSTATE_END));
}

}  // namespace lumicel::io
