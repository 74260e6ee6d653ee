/*
 * Inflates Deflate data held in memory through ISA-L, piece by piece into the caller's buffers. A
 * gzip header, if there is one, must be skipped before the first read. Damage is remembered and
 * stops later reads.
 */
#include "io/raw_inflate.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>

namespace lumicel::io {
namespace {

// ISA-L counts input and output in 32 bits, so larger buffers are passed in steps of at most 1
// GiB.
constexpr std::size_t kMaxStep = std::size_t{1} << 30;
// FTEXT, FHCRC, FEXTRA, FNAME and FCOMMENT; any other flag is reserved.
constexpr unsigned kKnownGzipFlags = 0x1F;

}  // namespace

RawInflater::RawInflater(std::string_view deflated)
    : state_(std::make_unique<inflate_state>()), unread_(deflated) {
    isal_inflate_init(state_.get());
    // Raw Deflate with the gzip CRC of the output, checked by the caller.
    state_->crc_flag = ISAL_GZIP_NO_HDR;
}

RawInflater::~RawInflater() = default;

// Replaces the input pointer, so input not yet consumed would be lost. The read loop calls it only
// when avail_in is 0.
void RawInflater::feed() {
    const std::size_t step = std::min(unread_.size(), kMaxStep);
    state_->next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(unread_.data()));
    state_->avail_in = static_cast<std::uint32_t>(step);
    unread_.remove_prefix(step);
}

bool RawInflater::skipGzipHeader() {
    // The flags are the fourth byte, so shorter input cannot be checked.
    if (unread_.size() < 4 || (static_cast<unsigned char>(unread_[3]) & ~kKnownGzipFlags) != 0) {
        damaged_ = true;
        return false;
    }
    feed();
    isal_gzip_header header;
    isal_gzip_header_init(&header);
    damaged_ = isal_read_gzip_header(state_.get(), &header) != ISAL_DECOMP_OK;
    return !damaged_;
}

std::size_t RawInflater::read(char* out, std::size_t space) {
    inflate_state& state = *state_;
    state.next_out = reinterpret_cast<std::uint8_t*>(out);
    state.avail_out = static_cast<std::uint32_t>(std::min(space, kMaxStep));
    const std::uint32_t room = state.avail_out;
    while (!damaged_ && state.avail_out > 0 && state.block_state != ISAL_BLOCK_FINISH) {
        if (state.avail_in == 0 && !unread_.empty()) feed();
        const std::uint32_t inBefore = state.avail_in;
        const std::uint32_t outBefore = state.avail_out;
        const int status = isal_inflate(&state);
        if (status < 0 || status == ISAL_NEED_DICT) damaged_ = true;
        // No progress: the data ended before its final block.
        if (state.avail_in == inBefore && state.avail_out == outBefore && state.block_state != ISAL_BLOCK_FINISH) break;
    }
    // Bytes written before damage was met are still counted. A result of 0 may mean the end,
    // damage or cut-off data, and finished() tells the first from the others.
    return room - state.avail_out;
}

bool RawInflater::finished() const { return !damaged_ && state_->block_state == ISAL_BLOCK_FINISH; }

std::uint32_t RawInflater::crc() const { return state_->crc; }

}  // namespace lumicel::io
