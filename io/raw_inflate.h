#pragma once

// Raw Deflate data inflated piece by piece with ISA-L, keeping the CRC-32 of
// everything delivered so far.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

struct inflate_state;

namespace lumicel::io {

class RawInflater {
public:
    // The data is read where it lies and must outlive the inflater.
    explicit RawInflater(std::string_view deflated);
    ~RawInflater();
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;

    // Steps over an RFC 1952 member header; false when the data does not start with one.
    bool skipGzipHeader();
    // Up to `space` bytes; 0 once the final block is delivered, the data ran
    // out or turned out damaged.
    std::size_t read(char* out, std::size_t space);
    // The final block was delivered whole.
    bool finished() const;
    std::uint32_t crc() const;

private:
    void feed();

    std::unique_ptr<inflate_state> state_;
    std::string_view unread_;  // input not yet handed to ISA-L, which takes 32-bit lengths
    bool damaged_ = false;
};

}  // namespace lumicel::io
