#pragma once

// The fixed parts of a ZIP archive's records without Zip64, as the reader
// checks them and the writers lay them out: signatures, fixed sizes, and the
// most entries, name bytes and 32-bit sizes such an archive can hold.

#include <cstddef>
#include <cstdint>

namespace lumicel::io::zip {

inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
inline constexpr std::uint32_t kDirectoryRecordSignature = 0x02014b50;
inline constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kDirectoryRecordSize = 46;
inline constexpr std::size_t kEndRecordSize = 22;
inline constexpr std::size_t kMaxEntries = 65535;
inline constexpr std::size_t kMaxNameBytes = 65535;
// A 32-bit size or offset of all ones stands in a Zip64 extra field instead,
// so a writer without Zip64 keeps every one below it.
inline constexpr std::uint64_t kZip64Marker = 0xFFFFFFFFu;

}  // namespace lumicel::io::zip
