/*
 * Supplies the ZIP tests with archives, either built in memory or loaded from the test data, and
 * with helpers that read or overwrite little-endian fields at byte offsets. The patches keep the
 * length, so offsets found earlier stay valid.
 */
#pragma once

// Archives and byte patches for the ZIP tests.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "io/package/zip_builder.h"

namespace lumicel::io::zip::testsupport {

// Entries stay in the order given, with no sorting by rank. A failed build gives an empty string.
inline std::string makeArchive(const std::vector<PackageEntry>& entries, int level) {
    ArchiveBuilder builder;
    for (const PackageEntry& entry : entries) builder.addEntry(entry.first, entry.second.data(), entry.second.size(), level);
    return builder.finish().value_or(std::string());
}

// A file that cannot be opened also reads as empty.
inline std::string readFixture(std::string_view name) {
    std::ifstream in(std::string(LUMICEL_TEST_DATA) + "/zip/" + std::string(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Offsets are not checked: offset + 1 must lie inside the bytes.
inline std::uint32_t le16At(std::string_view bytes, std::size_t offset) {
    return static_cast<unsigned char>(bytes[offset]) | static_cast<unsigned char>(bytes[offset + 1]) << 8;
}

inline void patch16(std::string& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

inline void patch32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    patch16(bytes, offset, static_cast<std::uint16_t>(value & 0xFFFF));
    patch16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

// Offset of the first central directory record.
inline std::size_t firstDirectoryRecord(std::string_view bytes) { return bytes.find("PK\x01\x02"); }

}  // namespace lumicel::io::zip::testsupport
