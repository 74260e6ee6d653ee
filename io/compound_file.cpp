#include "io/compound_file.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace lumicel::io {
namespace {

constexpr std::string_view kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr std::uint32_t kLastRegularSector = 0xFFFFFFFA;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kHeaderFatSectors = 109;
constexpr std::size_t kEntrySize = 128;
constexpr std::size_t kNameBytes = 64;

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
    explicit CompoundReader(std::istream& in) : in_(in) {}

    bool readHeader() {
        header_ = readAt(0, kHeaderSize);
        if (header_.size() != kHeaderSize || !isCompoundFile(header_)) return false;
        const std::uint16_t shift = le16(header_, 0x1E);
        if (shift != 9 && shift != 12) return false;
        sectorSize_ = std::size_t{1} << shift;
        in_.clear();
        in_.seekg(0, std::ios::end);
        const auto size = static_cast<std::uint64_t>(in_.tellg());
        sectorCount_ = size > sectorSize_ ? (size - 1) / sectorSize_ : 0;
        return true;
    }

    bool readFat() {
        std::vector<std::uint32_t> fatSectors;
        for (std::size_t i = 0; i < kHeaderFatSectors; ++i) fatSectors.push_back(le32(header_, 0x4C + 4 * i));
        std::uint32_t difat = le32(header_, 0x44);
        for (std::uint64_t steps = 0; difat <= kLastRegularSector; ++steps) {
            if (steps > sectorCount_) return false;
            const std::string sector = readSector(difat);
            if (sector.size() != sectorSize_) return false;
            for (std::size_t at = 0; at + 4 < sectorSize_; at += 4) fatSectors.push_back(le32(sector, at));
            if (fatSectors.size() > kHeaderFatSectors + sectorCount_) return false;
            difat = le32(sector, sectorSize_ - 4);
        }
        std::erase_if(fatSectors, [](std::uint32_t number) { return number > kLastRegularSector; });
        if (fatSectors.size() > sectorCount_) return false;
        for (const std::uint32_t number : fatSectors) {
            const std::string sector = readSector(number);
            if (sector.size() != sectorSize_) return false;
            for (std::size_t at = 0; at < sectorSize_; at += 4) fat_.push_back(le32(sector, at));
        }
        return true;
    }

    bool directoryLists(std::string_view name) {
        std::uint32_t sector = le32(header_, 0x30);
        for (std::uint64_t steps = 0; sector <= kLastRegularSector; ++steps) {
            if (steps > sectorCount_ || sector >= fat_.size()) return false;
            const std::string entries = readSector(sector);
            if (entries.size() != sectorSize_) return false;
            for (std::size_t at = 0; at + kEntrySize <= sectorSize_; at += kEntrySize)
                if (entryNamed(entries, at, name)) return true;
            sector = fat_[sector];
        }
        return false;
    }

private:
    std::string readAt(std::uint64_t offset, std::size_t length) {
        std::string bytes(length, '\0');
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(bytes.data(), static_cast<std::streamsize>(length));
        bytes.resize(static_cast<std::size_t>(in_.gcount()));
        return bytes;
    }

    std::string readSector(std::uint32_t number) {
        return readAt((std::uint64_t{number} + 1) * sectorSize_, sectorSize_);
    }

    static bool entryNamed(const std::string& entries, std::size_t at, std::string_view name) {
        const std::uint16_t length = le16(entries, at + kNameBytes);
        if (length != 2 * (name.size() + 1)) return false;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (le16(entries, at + 2 * i) != static_cast<unsigned char>(name[i])) return false;
        return true;
    }

    std::istream& in_;
    std::string header_;
    std::size_t sectorSize_ = 512;
    std::uint64_t sectorCount_ = 0;
    std::vector<std::uint32_t> fat_;
};

}  // namespace

bool isCompoundFile(std::string_view head) { return head.starts_with(kSignature); }

bool compoundFileHolds(std::istream& file, std::string_view streamName) {
    CompoundReader reader(file);
    return reader.readHeader() && reader.readFat() && reader.directoryLists(streamName);
}

bool compoundFileHolds(const std::filesystem::path& path, std::string_view streamName) {
    std::ifstream file(path, std::ios::binary);
    return compoundFileHolds(file, streamName);
}

std::optional<std::string> compoundFileRefusal(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(kSignature.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (in.gcount() != static_cast<std::streamsize>(head.size()) || !isCompoundFile(head)) return std::nullopt;
    if (compoundFileHolds(path, "EncryptedPackage"))
        return "El archivo está protegido con contraseña (cifrado); no se puede abrir";
    return "Es un libro .xls antiguo (formato binario), no un .xlsx";
}

}  // namespace lumicel::io
