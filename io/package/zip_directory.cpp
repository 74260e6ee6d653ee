/*
 * Finds the end record by searching backwards, takes the directory's offset and entry count from
 * it, and steps through the directory to fill one DirectoryRecord per entry. Where a 32-bit field
 * holds the Zip64 marker, the record's extra field is searched for the real value. entryData later
 * uses such a record to cut the entry's bytes out of the same archive. Names and data are views,
 * so the archive's bytes must outlive them. Damaged input ends the list early or gives an empty
 * result rather than an error.
 */
#include "io/package/zip_directory.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "io/package/zip_records.h"

namespace lumicel::io::zip {
namespace {

constexpr std::int64_t kEndRecordSearchSpan = 1048576;
constexpr std::uint16_t kEncryptedFlag = 1;
constexpr std::uint16_t kZip64ExtraId = 0x0001;

// The casts to unsigned char keep bytes from 0x80 up from being sign-extended into the upper bits.
std::uint16_t le16(const char* p) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}

std::uint32_t le32(const char* p) {
    return static_cast<std::uint32_t>(le16(p)) | static_cast<std::uint32_t>(le16(p + 2)) << 16;
}

// A read of up to `count` bytes at `position`, as a stream over the archive
// delivers it: short at the end, nothing past it.
std::size_t readAt(std::string_view archive, std::int64_t position, char* target, std::size_t count) {
    if (position < 0 || static_cast<std::uint64_t>(position) >= archive.size()) return 0;
    const std::size_t available = std::min(count, archive.size() - static_cast<std::size_t>(position));
    std::memcpy(target, archive.data() + position, available);
    return available;
}

// Fewer than four bytes give 0, which equals none of the signatures it is compared with.
std::uint32_t intAt(std::string_view archive, std::int64_t position) {
    char bytes[4];
    return readAt(archive, position, bytes, 4) == 4 ? le32(bytes) : 0;
}

struct DirectoryStart {
    std::int64_t offset = 0;
    int entryCount = 0;
};

// JUCE's backwards search in 22-byte blocks, each scanned with the first four
// bytes of the block after it, down to 1 MiB before the end.
DirectoryStart findDirectoryStart(std::string_view archive) {
    std::int64_t pos = static_cast<std::int64_t>(archive.size());
    const std::int64_t lowest = std::max<std::int64_t>(0, pos - kEndRecordSearchSpan);
    std::array<char, 32> buffer{};
    while (pos > lowest) {
        pos = std::max<std::int64_t>(0, pos - static_cast<std::int64_t>(kEndRecordSize));
        // The block read last lies just after the one about to be read, so its first four bytes
        // are moved behind the new block. A signature split between blocks is then still found. In
        // a 100-byte archive with a 10-byte comment the end record starts at 68: the block at 78
        // has no match, and the block at 56 matches at i = 12.
        std::memcpy(buffer.data() + kEndRecordSize, buffer.data(), 4);
        // Only an archive shorter than one end record reads short here. The zero entry count
        // returned then gives an empty list.
        if (readAt(archive, pos, buffer.data(), kEndRecordSize) != kEndRecordSize) return {};
        for (std::size_t i = 0; i < kEndRecordSize; ++i) {
            if (le32(buffer.data() + i) != kEndRecordSignature) continue;
            // The match may lie anywhere in the block, so the record is read again from its own
            // start before its fields are taken.
            readAt(archive, pos + static_cast<std::int64_t>(i), buffer.data(), kEndRecordSize);
            DirectoryStart start;
            start.entryCount = le16(buffer.data() + 10);
            start.offset = le32(buffer.data() + 16);
            // Some writers point just past the first record's signature.
            if (start.offset >= 4 && intAt(archive, start.offset) != kDirectoryRecordSignature &&
                intAt(archive, start.offset - 4) == kDirectoryRecordSignature)
                start.offset -= 4;
            return start;
        }
    }
    return {};
}

std::uint64_t le64(const char* p) {
    return static_cast<std::uint64_t>(le32(p)) | static_cast<std::uint64_t>(le32(p + 4)) << 32;
}

// The Zip64 extended information holds, in this order, the uncompressed size,
// the compressed size and the local header offset, each only where the 32-bit
// field is the marker. A field the extra field lacks keeps the marker.
void readZip64Extra(std::string_view extra, DirectoryRecord& entry) {
    for (std::size_t pos = 0; pos + 4 <= extra.size();) {
        const std::uint16_t id = le16(extra.data() + pos);
        // The stated size is cut to the bytes that remain, so a field with a false length cannot
        // carry pos past the end.
        const std::size_t size = std::min<std::size_t>(le16(extra.data() + pos + 2), extra.size() - pos - 4);
        if (id == kZip64ExtraId) {
            const std::string_view data = extra.substr(pos + 4, size);
            std::size_t at = 0;
            // The order of this list is the order of the values in the extra field. If only the
            // compressed size and the offset are markers, the first is read at 0 and the second at
            // 8, since a field that is not a marker takes up no bytes.
            for (std::uint64_t* field : {&entry.uncompressedSize, &entry.compressedSize, &entry.localHeaderOffset}) {
                if (*field != kZip64Marker) continue;
                if (at + 8 > data.size()) return;
                *field = le64(data.data() + at);
                at += 8;
            }
            return;
        }
        pos += 4 + size;
    }
}

}  // namespace

// A size that is still the marker was not supplied by the extra field, so the entry's true length
// is unknown.
bool DirectoryRecord::readable() const {
    return (method == 0 || method == 8) && (flags & kEncryptedFlag) == 0 && compressedSize != kZip64Marker &&
           uncompressedSize != kZip64Marker;
}

std::vector<DirectoryRecord> readCentralDirectory(std::string_view archive) {
    std::vector<DirectoryRecord> records;
    const DirectoryStart start = findDirectoryStart(archive);
    if (start.offset < 0 || static_cast<std::uint64_t>(start.offset) >= archive.size()) return records;
    const std::string_view directory = archive.substr(static_cast<std::size_t>(start.offset));
    records.reserve(static_cast<std::size_t>(start.entryCount));
    std::size_t pos = 0;
    for (int i = 0; i < start.entryCount; ++i) {
        if (pos + kDirectoryRecordSize > directory.size()) break;
        const char* record = directory.data() + pos;
        const std::size_t nameLength = le16(record + 28);
        // Both bounds checks come before the name is taken. They also keep extraStart within the
        // directory, without which the substr for the extra field would throw.
        if (pos + kDirectoryRecordSize + nameLength > directory.size()) break;
        DirectoryRecord entry;
        entry.name = directory.substr(pos + kDirectoryRecordSize, nameLength);
        entry.flags = le16(record + 8);
        entry.method = le16(record + 10);
        entry.crc = le32(record + 16);
        entry.compressedSize = le32(record + 20);
        entry.uncompressedSize = le32(record + 24);
        entry.localHeaderOffset = le32(record + 42);
        // Taken from the record itself, so it keeps the marker when the Zip64 value replaces
        // uncompressedSize.
        entry.shortUncompressedSize = le32(record + 24);
        const std::size_t extraStart = pos + kDirectoryRecordSize + nameLength;
        if (entry.uncompressedSize == kZip64Marker || entry.compressedSize == kZip64Marker ||
            entry.localHeaderOffset == kZip64Marker) {
            readZip64Extra(directory.substr(extraStart, le16(record + 30)), entry);
        }
        records.push_back(entry);
        // The next record follows the name, extra field and comment. With a 19-byte name and
        // neither of the others, the step is 46 + 19 = 65.
        pos = extraStart + le16(record + 30) + le16(record + 32);
    }
    return records;
}

std::string_view entryData(std::string_view archive, const DirectoryRecord& record) {
    // Comparing the offset first keeps the subtraction from wrapping below zero.
    if (record.localHeaderOffset > archive.size() || archive.size() - record.localHeaderOffset < kLocalHeaderSize)
        return {};
    const char* header = archive.data() + record.localHeaderOffset;
    if (le32(header) != kLocalHeaderSignature) return {};
    // The lengths come from the local header because its extra field may differ in size from the
    // directory's. A header at 0 with a 5-byte name and no extra field puts the data at 35.
    const std::uint64_t start = record.localHeaderOffset + kLocalHeaderSize + le16(header + 26) + le16(header + 28);
    if (start >= archive.size()) return {};
    return archive.substr(static_cast<std::size_t>(start),
                          static_cast<std::size_t>(std::min<std::uint64_t>(record.compressedSize, archive.size() - start)));
}

}  // namespace lumicel::io::zip
