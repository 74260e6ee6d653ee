/*
 * Deflates one piece of text per call into a scratch buffer, resetting a single zlib stream
 * between pieces. The constructor sets up the stream's state and the destructor releases it.
 */
#include "io/deflater.h"

#include <zlib.h>

#include <new>
#include <stdexcept>

namespace lumicel::io {
namespace {

constexpr int kMemoryLevel = 8;
// Room past deflateBound for the sync flush's empty block.
constexpr std::size_t kFlushBytes = 16;

}  // namespace

Deflater::Deflater(int level, int windowBits) : stream(std::make_unique<z_stream_s>()) {
    if (deflateInit2(stream.get(), level, Z_DEFLATED, windowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
}

Deflater::~Deflater() { deflateEnd(stream.get()); }

std::size_t Deflater::deflateIntoScratch(std::string_view text, bool last) {
    // The reset also drops the window, so no piece refers back to the text of an earlier one.
    if (deflateReset(stream.get()) != Z_OK) throw std::runtime_error("deflate failed");
    const std::size_t room = deflateBound(stream.get(), static_cast<uLong>(text.size())) + kFlushBytes;
    // The buffer only ever grows; its old bytes are not carried over, as each call writes from the
    // start.
    if (room > scratchBytes) {
        scratch.reset(new std::uint8_t[room]);
        scratchBytes = room;
    }
    stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream->avail_in = static_cast<uInt>(text.size());
    stream->next_out = scratch.get();
    stream->avail_out = static_cast<uInt>(room);
    const int result = deflate(stream.get(), last ? Z_FINISH : Z_SYNC_FLUSH);
    // Finishing in one call must give Z_STREAM_END; Z_OK there would mean output is still pending.
    if (result != (last ? Z_STREAM_END : Z_OK)) throw std::runtime_error("deflate failed");
    return room - stream->avail_out;
}

}  // namespace lumicel::io
