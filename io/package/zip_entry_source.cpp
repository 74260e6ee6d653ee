/*
 * Delivers an entry in pieces through one of two paths, chosen at construction: an inflater, or a
 * view that shrinks as its bytes are copied out and added to a running CRC.
 */
#include "io/package/zip_entry_source.h"

#include <algorithm>
#include <cstring>

#include "io/gzip.h"

namespace lumicel::io::zip {

EntrySource::EntrySource(std::string_view data, bool deflated) {
    if (deflated)
        inflater_.emplace(data);
    else
        stored_ = data;
}

std::size_t EntrySource::read(char* out, std::size_t space) {
    if (inflater_) return inflater_->read(out, space);
    const std::size_t count = std::min(space, stored_.size());
    if (count == 0) return 0;
    std::memcpy(out, stored_.data(), count);
    storedCrc_ = crc32(stored_.substr(0, count), storedCrc_);
    stored_.remove_prefix(count);
    return count;
}

// An empty stored entry is complete before the first read.
bool EntrySource::complete() const { return inflater_ ? inflater_->finished() : stored_.empty(); }

std::uint32_t EntrySource::crc() const { return inflater_ ? inflater_->crc() : storedCrc_; }

}  // namespace lumicel::io::zip
