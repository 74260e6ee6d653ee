#pragma once

// One ZIP package held in memory, handing out its entries by name within a
// byte budget. Reads succeed only when the bytes delivered match the entry's
// declared size and CRC-32.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace lumicel::io {
struct RingShape;
class WholeFile;
}

namespace lumicel::io::zip {

// The most bytes of one block readStreamed hands over.
inline constexpr std::size_t kStreamBlockBytes = 262144;

struct Limits {
    std::uint64_t maxEntryBytes = 0;
    std::uint64_t maxTotalBytes = 0;
    std::uint64_t maxRatio = 0;  // returned bytes per archive byte; 0: no ratio rule
    std::uint64_t ratioFloorBytes = 0;
};

// Where a streamed read inflates: on a second thread for an entry larger
// than its ring when more than one processor is allowed, or as forced.
enum class InflateRoad { automatic, callerThread, secondThread };

class Archive {
public:
    struct Package;

    Archive(std::unique_ptr<Package> package, const Limits& limits);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    std::int64_t entryCount() const;
    // Leading "/" dropped; an exact match first, then one ignoring letter case.
    int findEntry(std::string_view name) const;
    bool hasEntry(std::string_view name) const;
    std::optional<std::uint64_t> entrySize(std::string_view name) const;
    std::uint64_t totalUncompressedSize() const;
    std::uint64_t remainingBudget() const;
    std::optional<std::vector<std::uint8_t>> readBytes(std::string_view name);
    std::optional<std::string> readText(std::string_view name);
    // The entry inflated block by block, of at most kStreamBlockBytes each, into `sink`, under
    // readText's rules; false when it breaks them or the sink returns false. Blocks already handed
    // over stay handed over. The sink always runs on the calling thread; an exception from it ends
    // the read and is rethrown. On a second thread the inflater keeps a ring of blocks ahead of the
    // sink, and `aheadBytes` more: a sink that takes runs of that length finds the next one inflated
    // while it works on the last.
    bool readStreamed(std::string_view name, const std::function<bool(std::string_view)>& sink,
                      std::size_t aheadBytes = 0);
    void setInflateRoad(InflateRoad road) { road_ = road; }
    // A read of the entry met data that fails its CRC-32 or its size, or does not inflate.
    bool isDamaged(std::string_view name) const;
    std::vector<std::string> entryNames() const;

    const Limits& limits() const { return limits_; }
    std::uint64_t archiveSize() const { return archiveSize_; }
    std::uint64_t bytesRead() const { return bytesRead_; }

private:
    struct OpenedEntry;

    template <class Bytes>
    std::optional<Bytes> read(std::string_view name);
    std::optional<OpenedEntry> open(std::string_view name) const;
    bool inflate(OpenedEntry& entry, const std::function<bool(std::string_view)>& sink, const RingShape& shape,
                 bool beside);

    std::unique_ptr<Package> package_;
    Limits limits_;
    std::uint64_t archiveSize_ = 0;
    std::uint64_t bytesRead_ = 0;
    InflateRoad road_ = InflateRoad::automatic;
    std::unordered_set<int> damaged_;
};

// Null when the bytes are not a ZIP archive: fewer than 22 bytes, no end
// record signature within the last 65557 bytes, 4 GiB or more, or a central
// directory the ZIP reader sees differently.
std::unique_ptr<Archive> openArchive(std::string package, const Limits& limits);
std::unique_ptr<Archive> openArchive(WholeFile package, const Limits& limits);
std::unique_ptr<Archive> openArchive(const void* data, std::size_t size, const Limits& limits);
std::unique_ptr<Archive> openArchive(std::size_t size, const void* data, const Limits& limits);

}  // namespace lumicel::io::zip
