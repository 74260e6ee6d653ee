/*
 * Tells what a compound file is by the names its root storage lists. The reader takes the header,
 * then the table that chains sectors, then the directory stream; the order matters, as each step
 * uses what an earlier one stored. The names are then looked up in the directory held in memory. A
 * step that fails leaves no reader, so a damaged file lists nothing.
 */
#include "io/compound_file.h"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <vector>

#include "io/file_kinds.h"

namespace lumicel::io {
namespace {

constexpr std::string_view kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
// Larger numbers are marks, such as end of chain or free sector, so a walk stops at the first one
// it meets.
constexpr std::uint32_t kLastRegularSector = 0xFFFFFFFA;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kHeaderFatSectors = 109;
constexpr std::size_t kEntrySize = 128;
constexpr std::size_t kNameBytes = 64;
constexpr std::size_t kLeftSiblingOffset = 0x44;
constexpr std::size_t kRightSiblingOffset = 0x48;
constexpr std::size_t kChildOffset = 0x4C;

// The caller makes sure that four bytes exist at `at`. Going through unsigned char keeps a byte of
// 0x80 or more from spreading its sign over the higher bits.
std::uint32_t le32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

std::uint16_t le16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// Sectors read by number from the file; every chain is walked at most once
// per sector the file holds, so a looping chain ends.
class CompoundReader {
public:
    // Keeps a reference, so the stream must outlive the reader.
    explicit CompoundReader(std::istream& in) : in_(in) {}

    bool readHeader() {
        header_ = readAt(0, kHeaderSize);
        if (header_.size() != kHeaderSize || !isCompoundFile(header_)) return false;
        const std::uint16_t shift = le16(header_, 0x1E);
        // The two sector sizes accepted are 512 bytes (shift 9) and 4096 bytes (shift 12).
        if (shift != 9 && shift != 12) return false;
        sectorSize_ = std::size_t{1} << shift;
        in_.clear();
        in_.seekg(0, std::ios::end);
        const auto size = static_cast<std::uint64_t>(in_.tellg());
        // Sectors after the header's, a partial last one included: 1537 bytes in sectors of 512
        // give 1536 / 512 = 3. This count bounds the walks below.
        sectorCount_ = size > sectorSize_ ? (size - 1) / sectorSize_ : 0;
        return true;
    }

    bool readFat() {
        std::vector<std::uint32_t> fatSectors;
        // The header holds the first 109 numbers of the table's sectors; the last starts at 76 + 4
        // * 108 = 508 and ends with the header.
        for (std::size_t i = 0; i < kHeaderFatSectors; ++i) fatSectors.push_back(le32(header_, 0x4C + 4 * i));
        std::uint32_t difat = le32(header_, 0x44);
        for (std::uint64_t steps = 0; difat <= kLastRegularSector; ++steps) {
            if (steps > sectorCount_) return false;
            const std::string sector = readSector(difat);
            if (sector.size() != sectorSize_) return false;
            // The last four bytes are left out, as they number the next sector of this list: a
            // 512-byte sector gives 127 entries.
            for (std::size_t at = 0; at + 4 < sectorSize_; at += 4) fatSectors.push_back(le32(sector, at));
            // Checked inside the loop, so a damaged list cannot keep growing the vector.
            if (fatSectors.size() > kHeaderFatSectors + sectorCount_) return false;
            difat = le32(sector, sectorSize_ - 4);
        }
        // Unused slots hold marks. They go before the count is checked, or a small file with a
        // mostly empty header list would be refused.
        std::erase_if(fatSectors, [](std::uint32_t number) { return number > kLastRegularSector; });
        if (fatSectors.size() > sectorCount_) return false;
        for (const std::uint32_t number : fatSectors) {
            const std::string sector = readSector(number);
            if (sector.size() != sectorSize_) return false;
            // The entry at index n is the sector that follows sector n, so the table's sectors
            // must be appended in list order.
            for (std::size_t at = 0; at < sectorSize_; at += 4) fat_.push_back(le32(sector, at));
        }
        return true;
    }

    // The directory stream, whole: its entries are found by number.
    bool readDirectory() {
        std::uint32_t sector = le32(header_, 0x30);
        for (std::uint64_t steps = 0; sector <= kLastRegularSector; ++steps) {
            // The second test guards the lookup below: a sector the table does not cover has no
            // known successor.
            if (steps > sectorCount_ || sector >= fat_.size()) return false;
            const std::string entries = readSector(sector);
            if (entries.size() != sectorSize_) return false;
            directory_ += entries;
            sector = fat_[sector];
        }
        // The root entry must be there whole, since rootLists reads its child number without a
        // check.
        return directory_.size() >= kEntrySize;
    }

    // Only the root storage's own entries count: a document with an embedded
    // workbook holds a "Workbook" stream inside one of its storages.
    bool rootLists(std::string_view name) const {
        const std::size_t count = directory_.size() / kEntrySize;
        std::vector<bool> seen(count, false);
        // Entry 0 is the root. Its child leads to a tree of siblings, and the children of those
        // are not followed, which keeps inner storages out.
        std::vector<std::uint32_t> pending{le32(directory_, kChildOffset)};
        while (!pending.empty()) {
            const std::uint32_t entry = pending.back();
            pending.pop_back();
            // The mark for no sibling is a number past the count, so it is dropped here too;
            // `seen` ends a tree that loops.
            if (entry >= count || seen[entry]) continue;
            seen[entry] = true;
            const std::size_t at = entry * kEntrySize;
            if (entryNamed(at, name)) return true;
            pending.push_back(le32(directory_, at + kLeftSiblingOffset));
            pending.push_back(le32(directory_, at + kRightSiblingOffset));
        }
        return false;
    }

private:
    std::string readAt(std::uint64_t offset, std::size_t length) {
        std::string bytes(length, '\0');
        // An earlier short read leaves the stream failed, and seeking would then do nothing. A
        // read past the end returns fewer bytes, which callers detect by the size.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(bytes.data(), static_cast<std::streamsize>(length));
        bytes.resize(static_cast<std::size_t>(in_.gcount()));
        return bytes;
    }

    std::string readSector(std::uint32_t number) {
        // The header fills the place of one sector, so sector 0 starts at sectorSize_. Widening
        // before the addition keeps it from wrapping.
        return readAt((std::uint64_t{number} + 1) * sectorSize_, sectorSize_);
    }

    // Entry names compare without regard to ASCII case, as in the format.
    bool entryNamed(std::size_t at, std::string_view name) const {
        const std::uint16_t length = le16(directory_, at + kNameBytes);
        // The stored length is in bytes of UTF-16 with the closing null: "Book" takes 2 * (4 + 1)
        // = 10.
        if (length != 2 * (name.size() + 1)) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const std::uint16_t unit = le16(directory_, at + 2 * i);
            if (unit > 0x7F || std::tolower(unit) != std::tolower(static_cast<unsigned char>(name[i]))) return false;
        }
        return true;
    }

    std::istream& in_;
    std::string header_;
    std::size_t sectorSize_ = 512;
    std::uint64_t sectorCount_ = 0;
    std::vector<std::uint32_t> fat_;
    std::string directory_;
};

// Reads what the root storage lists; nothing for a damaged file.
std::optional<CompoundReader> readCompoundFile(std::istream& file) {
    CompoundReader reader(file);
    if (!reader.readHeader() || !reader.readFat() || !reader.readDirectory()) return std::nullopt;
    return reader;
}

}  // namespace

bool isCompoundFile(std::string_view head) { return head.starts_with(kSignature); }

bool compoundFileHolds(std::istream& file, std::string_view streamName) {
    const std::optional<CompoundReader> reader = readCompoundFile(file);
    return reader && reader->rootLists(streamName);
}

std::optional<std::string> compoundFileRefusal(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(kSignature.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (in.gcount() != static_cast<std::streamsize>(head.size()) || !isCompoundFile(head)) return std::nullopt;
    // The signature bytes already read do not matter, as the reader seeks to the start itself.
    const std::optional<CompoundReader> reader = readCompoundFile(in);
    // Asked first, so a file that lists both this and a workbook is reported as encrypted.
    if (reader && reader->rootLists("EncryptedPackage"))
        return "El archivo está protegido con contraseña (cifrado); no se puede abrir";
    if (reader && (reader->rootLists("Workbook") || reader->rootLists("Book")))
        return std::string(kOldBinaryWorkbookText);
    return "El archivo no es una hoja de cálculo: es un documento binario de Office sin libro (como un .doc, un .ppt o un .msg)";
}

}  // namespace lumicel::io
