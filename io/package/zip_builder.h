#pragma once

// ZIP archives built in memory. Every entry is dated 2000-01-01 00:00:00 so
// that the same parts always give the same bytes.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumicel::io::zip {

// Part name (as stored, without a leading "/") and content bytes.
using PackageEntry = std::pair<std::string, std::string>;

class ArchiveBuilder {
public:
    ArchiveBuilder();
    ~ArchiveBuilder();
    ArchiveBuilder(const ArchiveBuilder&) = delete;
    ArchiveBuilder& operator=(const ArchiveBuilder&) = delete;

    // Keeps a private copy of the content; the level is clamped to 0..9.
    void addEntry(std::string_view name, const void* data, std::size_t size, int level);
    // Empty when the writer fails or the archive would outgrow the format
    // (more than 65,535 entries, a name over 65,535 bytes, 4 GiB).
    std::optional<std::string> finish();

private:
    struct Pending;
    std::unique_ptr<Pending> pending_;
};

// The parts sorted into their fixed order (stable, see partRank) and written
// at the level; empty on failure.
std::optional<std::string> buildArchive(std::vector<PackageEntry> parts, int level);

}  // namespace lumicel::io::zip
