#include "io/package/zip_builder.h"

#include <juce_core/juce_core.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>

#include "io/package/zip_part_order.h"
#include "io/package/zip_records.h"

namespace lumicel::io::zip {
namespace {


// The DOS fields are written from local-time fields, so the instant is built
// in local time to read 2000-01-01 00:00 in every time zone.
juce::Time entryTime() { return juce::Time(2000, 0, 1, 0, 0, 0, 0, true); }

int clampLevel(int level) { return std::clamp(level, 0, 9); }

// An upper bound of the archive's size, checked before anything is written:
// JUCE's writer has neither Zip64 nor checks of its own.
class FormatLimits {
public:
    void add(const juce::String& path, std::size_t size, int level) {
        const auto nameBytes = static_cast<std::uint64_t>(path.getNumBytesAsUTF8());
        const std::uint64_t stored = level > 0 ? ::compressBound(static_cast<uLong>(size)) : size;
        fits_ = fits_ && ++entries_ <= kMaxEntries && nameBytes <= kMaxNameBytes && size < kZip64Marker;
        bound_ += kLocalHeaderSize + kDirectoryRecordSize + 2 * nameBytes + stored;
    }
    bool fits() const { return fits_ && bound_ + kEndRecordSize < kZip64Marker; }

private:
    std::size_t entries_ = 0;
    std::uint64_t bound_ = 0;
    bool fits_ = true;
};

std::optional<std::string> write(const juce::ZipFile::Builder& builder, const FormatLimits& limits) {
    if (!limits.fits()) return std::nullopt;
    juce::MemoryOutputStream output(256);
    if (!builder.writeToStream(output, nullptr)) return std::nullopt;
    return std::string(static_cast<const char*>(output.getData()), output.getDataSize());
}

void addStream(juce::ZipFile::Builder& builder, FormatLimits& limits, std::string_view name, const void* data,
               std::size_t size, int level, bool copy) {
    const juce::String path = juce::String::fromUTF8(name.data(), static_cast<int>(name.size()));
    limits.add(path, size, clampLevel(level));
    builder.addEntry(new juce::MemoryInputStream(data, size, copy), clampLevel(level), path, entryTime());
}

}  // namespace

struct ArchiveBuilder::Pending {
    juce::ZipFile::Builder builder;
    FormatLimits limits;
};

ArchiveBuilder::ArchiveBuilder() : pending_(std::make_unique<Pending>()) {}

ArchiveBuilder::~ArchiveBuilder() = default;

void ArchiveBuilder::addEntry(std::string_view name, const void* data, std::size_t size, int level) {
    addStream(pending_->builder, pending_->limits, name, data, size, level, true);
}

std::optional<std::string> ArchiveBuilder::finish() { return write(pending_->builder, pending_->limits); }

std::optional<std::string> buildArchive(std::vector<PackageEntry> parts, int level) {
    if (!parts.empty())
        std::stable_sort(parts.begin(), parts.end(), [](const PackageEntry& a, const PackageEntry& b) {
            return partRank(a.first) < partRank(b.first);
        });
    // The parts outlive the builder, so its streams read them in place.
    juce::ZipFile::Builder builder;
    FormatLimits limits;
    for (const PackageEntry& part : parts)
        addStream(builder, limits, part.first, part.second.data(), part.second.size(), level, false);
    return write(builder, limits);
}

}  // namespace lumicel::io::zip
