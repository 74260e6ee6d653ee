#pragma once

// The bytes one ZIP entry delivers: its stored data as it lies, or its
// Deflate data inflated, with the CRC-32 of what was delivered.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "io/raw_inflate.h"

namespace lumicel::io::zip {

class EntrySource {
public:
    // `data` must outlive the source.
    EntrySource(std::string_view data, bool deflated);

    // Up to `space` bytes; 0 at the end.
    std::size_t read(char* out, std::size_t space);
    // Everything was delivered: all stored bytes, or Deflate data up to the end of its final block.
    bool complete() const;
    std::uint32_t crc() const;

private:
    std::string_view stored_;
    std::optional<RawInflater> inflater_;
    std::uint32_t storedCrc_ = 0;
};

}  // namespace lumicel::io::zip
