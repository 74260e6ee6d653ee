#pragma once

// Reading gzip members, as large native files are stored (inflated by ISA-L),
// and the bounds every inflating reader keeps: the inflated size is held to
// what the data's size allows, so a forged trailer or a bomb is refused.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace lumicel::io {

inline constexpr std::string_view kDamagedDataMessage = "El archivo está dañado: los datos comprimidos no son válidos";

// Window bits that select the gzip wrapper (15 plus 16).
inline constexpr int kGzipWindowBits = 31;
// Inflated text is refused beyond this size.
inline constexpr std::size_t kMaxInflatedSize = 1073741824;
// Data inflating past this size is inflated twice: once only to count its
// size, then into an output of exactly that size.
inline constexpr std::size_t kDirectInflateSize = 268435456;

bool isGzip(std::string_view data);
// ISIZE from the trailer of data of at least 18 bytes that starts with the gzip signature.
std::optional<uint32_t> gzipTrailerSize(std::string_view data);
// RFC 1952 CRC-32; 0 for empty data. `previous` continues the CRC of the bytes before.
uint32_t crc32(std::string_view data, uint32_t previous = 0);
// The most that Deflate data of this size can inflate to (1032:1), saturating.
std::uint64_t deflateExpansionLimit(std::uint64_t compressedSize);
// Bytes reserved up front for inflating the data: bounded by what its size can
// plausibly inflate to, so a forged trailer cannot make us reserve much.
std::size_t inflateReservation(std::string_view data);
// The first gzip member inflated and checked against the trailer, or the damaged-data message.
std::variant<std::string, std::string> gunzip(std::string_view data);
// The same with another ceiling on the inflated size.
std::variant<std::string, std::string> gunzip(std::string_view data, std::size_t maxInflatedSize);
// And with another size past which the data is first only counted.
std::variant<std::string, std::string> gunzip(std::string_view data, std::size_t maxInflatedSize,
                                              std::size_t directInflateSize);
class RawInflater;

// The first gzip member inflated block by block, so that a reader can take
// the text as it comes instead of holding it whole. Under a ceiling below
// 4 GiB the trailer's size is exact for any data that can pass its check:
// a trailer past the ceiling gives no block, and inflating stops as soon as
// the data outgrows its trailer.
class GunzipBlocks {
public:
    // The data is read where it lies and must outlive the blocks.
    explicit GunzipBlocks(std::string_view data, std::size_t maxInflatedSize = kMaxInflatedSize);
    ~GunzipBlocks();
    GunzipBlocks(const GunzipBlocks&) = delete;
    GunzipBlocks& operator=(const GunzipBlocks&) = delete;

    // The next block, valid until the next call; empty at the end of the
    // member, past the limit or where the data turns out damaged.
    std::string_view next();
    // The bytes given so far.
    std::uint64_t inflated() const { return inflated_; }
    // next() has given its empty block.
    bool ended() const { return ended_; }
    // Ended with the whole member given, matching its trailer.
    bool intact() const;

private:
    std::string_view data_;
    std::unique_ptr<RawInflater> inflater_;
    std::string buffer_;
    std::uint64_t limit_ = 0;
    std::uint64_t inflated_ = 0;
    bool ended_ = false;
};

// Deflates data handed on piece by piece into the same bytes as
// deflateCompress of the whole, without the whole being held at once.
class DeflateWriter {
public:
    DeflateWriter(int compressionLevel, int windowBits);
    ~DeflateWriter();
    DeflateWriter(const DeflateWriter&) = delete;
    DeflateWriter& operator=(const DeflateWriter&) = delete;
    void write(std::string_view data);
    // Ends the stream; nothing may be written after.
    std::string finish();

private:
    struct Streams;
    std::unique_ptr<Streams> streams;
};

// One gzip member of the data (window bits 31).
std::string gzipCompress(std::string_view data, int compressionLevel);
// The data deflated with JUCE's window-bits convention: 0 gives a zlib stream, 31 a gzip member.
std::string deflateCompress(std::string_view data, int compressionLevel, int windowBits);

}  // namespace lumicel::io
