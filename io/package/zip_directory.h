#pragma once

// The central directory of a ZIP archive, read from its bytes the way JUCE 7's
// ZipFile reads it (same end-record search, entry count and stepping), so that
// record i describes JUCE's entry i. JUCE keeps no CRC, method or flags of its
// own entries, nor the sizes and offsets a Zip64 extra field holds in place of
// the 32-bit ones; these records supply them.

#include <cstdint>
#include <string_view>
#include <vector>

namespace lumicel::io::zip {

struct DirectoryRecord {
    std::string_view name;  // the stored name bytes, pointing into the archive
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t localHeaderOffset = 0;
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    // The uncompressed size of the record's 32-bit field, which is all JUCE 7 reads.
    std::uint32_t shortUncompressedSize = 0;

    // Stored or Deflate, not encrypted, with sizes known: the entries that can be delivered.
    bool readable() const;
};

std::vector<DirectoryRecord> readCentralDirectory(std::string_view archive);

// The entry's stored bytes as JUCE 7 reads them: its compressed size from the
// record, after the local header's name and extra field, cut at the end of the
// archive; nothing when no local header signature is found at its offset.
std::string_view entryData(std::string_view archive, const DirectoryRecord& record);

}  // namespace lumicel::io::zip
