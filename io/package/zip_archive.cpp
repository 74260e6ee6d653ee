/*
 * Opens a ZIP package held in memory or in a file and reads its entries under size limits. Opening
 * succeeds only if JUCE's entry list and the separately read central directory agree record by
 * record, because an index into one is then used for the other. Reads go through open, which tests
 * the declared size against the budget, and inflate, which delivers the blocks, charges them to
 * bytesRead_ and checks length and CRC. An entry that fails there is remembered in damaged_.
 */
#include "io/package/zip_archive.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/text_map.h"
#include "core/unicode.h"
#include "io/gzip.h"
#include "io/package/block_ring.h"
#include "io/package/zip_directory.h"
#include "io/package/zip_entry_source.h"
#include "io/whole_file.h"

namespace lumicel::io::zip {
namespace {

constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kEndRecordWindow = 65557;  // end record plus the longest comment
constexpr std::size_t kReadStep = 16384;
// A streamed entry larger than its ring is inflated on a second thread.
constexpr RingShape kStreamRing{4, kStreamBlockBytes};
constexpr std::uint64_t kMaxArchiveSize = std::uint64_t{1} << 32;  // JUCE 7 reads 32-bit offsets

bool hasEndRecordSignature(std::string_view bytes) {
    if (bytes.size() < kEndRecordSize) return false;
    const std::size_t first = bytes.size() - kEndRecordSize;
    const std::size_t last = bytes.size() > kEndRecordWindow ? bytes.size() - kEndRecordWindow : 0;
    // Goes backwards from the last place a whole record fits, with both ends included: for 100
    // bytes it tries 78 down to 0. The test precedes the decrement, so the unsigned `pos` does not
    // wrap at 0.
    for (std::size_t pos = first + 1; pos-- > last;)
        if (std::memcmp(bytes.data() + pos, "PK\x05\x06", 4) == 0) return true;
    return false;
}

// Letter case folded without the process locale; ASCII names fold byte by byte.
std::string foldCase(std::string_view name) {
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string folded(name);
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return folded;
    }
    return core::utf32ToUtf8(core::toLower(core::utf8ToUtf32(name)));
}

// The name as JUCE holds it once decoded from UTF-8 (which ends it at a NUL).
std::string asJuceName(std::string_view name) {
    if (core::isValidUtf8(name) && name.find('\0') == std::string_view::npos) return std::string(name);
    return juce::String::fromUTF8(name.data(), static_cast<int>(name.size())).toStdString();
}

using NameIndex = core::TextMap<int>;

std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b) {
    // Dividing first detects the overflow without causing it; the test for 0 guards the division.
    if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
    return a * b;
}

}  // namespace

// The members are initialised in the order they are declared: `bytes` needs owned or file,
// `stream` needs `bytes`, and `reader` needs `stream`. The stream is told not to copy, so the
// bytes must stay in place as long as the reader is used.
struct Archive::Package {
    explicit Package(std::string archiveBytes) : owned(std::move(archiveBytes)), bytes(owned) {}
    // The view is taken from the member, since the parameter has been moved from by then.
    explicit Package(WholeFile archiveFile) : file(std::move(archiveFile)), bytes(file.view()) {}

    // Pairs JUCE's entries with the central directory records; false when they disagree.
    bool indexEntries() {
        records = readCentralDirectory(bytes);
        const int count = reader.getNumEntries();
        if (count < 0 || records.size() != static_cast<std::size_t>(count)) return false;
        exactNames.reserve(records.size());
        foldedNames.reserve(records.size());
        for (int i = 0; i < count; ++i) {
            const juce::ZipFile::ZipEntry* entry = reader.getEntry(i);
            const DirectoryRecord& record = records[static_cast<std::size_t>(i)];
            if (entry == nullptr || entry->uncompressedSize != static_cast<std::int64_t>(record.shortUncompressedSize))
                return false;
            std::string name = entry->filename.toStdString();
            if (name != asJuceName(record.name)) return false;
            // The folded name is made first, because the next statement moves `name` away.
            foldedNames.try_emplace(foldCase(name), i);
            exactNames.try_emplace(std::move(name), i);
        }
        return true;
    }

    // The bytes are one of these two.
    std::string owned;
    WholeFile file;
    std::string_view bytes;
    juce::MemoryInputStream stream{bytes.data(), bytes.size(), false};
    juce::ZipFile reader{stream};
    std::vector<DirectoryRecord> records;
    NameIndex exactNames;
    NameIndex foldedNames;
};

Archive::Archive(std::unique_ptr<Package> package, const Limits& limits)
    : package_(std::move(package)), limits_(limits), archiveSize_(package_->bytes.size()) {}

Archive::~Archive() = default;

std::int64_t Archive::entryCount() const { return std::max(0, package_->reader.getNumEntries()); }

int Archive::findEntry(std::string_view name) const {
    const std::size_t start = name.find_first_not_of('/');
    // Leading slashes are dropped, so "/a/b.xml" finds "a/b.xml". A name of slashes alone becomes
    // the empty key.
    const std::string key = asJuceName(start == std::string_view::npos ? std::string_view() : name.substr(start));
    // An exact match wins, so names that differ only in letter case can each be reached; the
    // folded index is asked only after that.
    if (auto exact = package_->exactNames.find(key); exact != package_->exactNames.end()) return exact->second;
    if (auto folded = package_->foldedNames.find(foldCase(key)); folded != package_->foldedNames.end())
        return folded->second;
    return -1;
}

bool Archive::hasEntry(std::string_view name) const { return findEntry(name) >= 0; }

std::optional<std::uint64_t> Archive::entrySize(std::string_view name) const {
    const int index = findEntry(name);
    if (index < 0) return std::nullopt;
    return package_->records[static_cast<std::size_t>(index)].uncompressedSize;
}

std::uint64_t Archive::totalUncompressedSize() const {
    std::uint64_t total = 0;
    for (const DirectoryRecord& record : package_->records) total += record.uncompressedSize;
    return total;
}

// What the next entry may declare: the smallest of the entry limit, the rest of the total and the
// rest of the ratio cap. With an archive of 1000 bytes, a ratio of 100 and a floor of 50000 the
// cap is 100000, so after 90000 bytes read at most 10000 remain. A ratio of 0 turns that cap off.
// The comparisons before the subtractions keep them from wrapping.
std::uint64_t Archive::remainingBudget() const {
    std::uint64_t remaining =
        bytesRead_ < limits_.maxTotalBytes ? std::min(limits_.maxEntryBytes, limits_.maxTotalBytes - bytesRead_) : 0;
    if (limits_.maxRatio != 0) {
        const std::uint64_t cap = std::max(saturatingProduct(archiveSize_, limits_.maxRatio), limits_.ratioFloorBytes);
        remaining = bytesRead_ >= cap ? 0 : std::min(remaining, cap - bytesRead_);
    }
    return remaining;
}

struct Archive::OpenedEntry {
    int index = -1;
    std::unique_ptr<EntrySource> source;
    std::uint64_t declared = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
};

// The declared size is checked against what is left of the budget before anything is inflated.
std::optional<Archive::OpenedEntry> Archive::open(std::string_view name) const {
    const int index = findEntry(name);
    if (index < 0) return std::nullopt;
    const DirectoryRecord& record = package_->records[static_cast<std::size_t>(index)];
    const std::uint64_t declared = record.uncompressedSize;
    if (declared > remainingBudget()) return std::nullopt;
    if (!record.readable()) return std::nullopt;
    auto source = std::make_unique<EntrySource>(entryData(package_->bytes, record), record.method != 0);
    return OpenedEntry{index, std::move(source), declared, record.crc, record.compressedSize};
}

// A running count stops at the declared size; the entry is good only when it delivered exactly that, with its
// CRC. Unless the sink stopped the read, a bad entry is marked damaged.
bool Archive::inflate(OpenedEntry& entry, const std::function<bool(std::string_view)>& sink, const RingShape& shape,
                      bool beside) {
    std::uint64_t length = 0;
    bool sinkStopped = false;
    const BlockConsumer take = [&](std::string_view block) {
        // A block that would pass the declared size is refused before the sink sees it.
        // sinkStopped stays false, so the entry then counts as damaged.
        if (length + block.size() > entry.declared) return false;
        length += block.size();
        sinkStopped = !sink(block);
        return !sinkStopped;
    };
    EntrySource& source = *entry.source;
    const BlockProducer produce = [&source](char* block, std::size_t capacity) { return source.read(block, capacity); };
    bool whole = false;
    try {
        whole = pumpBlocks(produce, take, shape, beside);
    } catch (...) {
        // Bytes delivered before an exception are still charged to the budget; the entry is not
        // marked, since the exception says nothing about its data.
        bytesRead_ += length;
        throw;
    }
    bytesRead_ += length;
    const bool good = whole && length == entry.declared && source.complete() && source.crc() == entry.crc;
    if (!good && !sinkStopped) damaged_.insert(entry.index);
    return good;
}

// An unknown name gives index -1, which is never put into the set, so the answer is false.
bool Archive::isDamaged(std::string_view name) const { return damaged_.contains(findEntry(name)); }

template <class Bytes>
std::optional<Bytes> Archive::read(std::string_view name) {
    std::optional<OpenedEntry> entry = open(name);
    if (!entry) return std::nullopt;
    // A 22-byte record can declare far more than its data could inflate to.
    Bytes bytes;
    // Reserves the smaller of the declared size and what the compressed data could expand to; the
    // buffer still grows if more is needed.
    bytes.reserve(static_cast<std::size_t>(std::min(entry->declared, deflateExpansionLimit(entry->compressedSize))));
    const bool whole = inflate(
        *entry,
        [&bytes](std::string_view block) {
            bytes.insert(bytes.end(), block.begin(), block.end());
            // This sink never stops the read, so a false result from inflate here means a bad
            // entry, and the partial bytes are dropped.
            return true;
        },
        RingShape{1, kReadStep}, false);
    if (!whole) return std::nullopt;
    return bytes;
}

// The sink gets blocks before length and CRC are known, so a caller has to discard what it
// received when the result is false.
bool Archive::readStreamed(std::string_view name, const std::function<bool(std::string_view)>& sink,
                           std::size_t aheadBytes) {
    std::optional<OpenedEntry> entry = open(name);
    if (!entry) return false;
    const bool beside = road_ == InflateRoad::secondThread ||
                        (road_ == InflateRoad::automatic &&
                         entry->declared > kStreamRing.blocks * kStreamRing.blockBytes && secondCoreAllowed());
    RingShape ring = kStreamRing;
    // Rounds up to whole blocks: 0 bytes ahead add none, and one byte more than a block adds two.
    // The choice of thread above is made against the ring's basic size.
    ring.blocks += (aheadBytes + ring.blockBytes - 1) / ring.blockBytes;
    return inflate(*entry, sink, ring, beside);
}

std::optional<std::vector<std::uint8_t>> Archive::readBytes(std::string_view name) {
    return read<std::vector<std::uint8_t>>(name);
}

std::optional<std::string> Archive::readText(std::string_view name) { return read<std::string>(name); }

std::vector<std::string> Archive::entryNames() const {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(entryCount()));
    for (int i = 0; i < package_->reader.getNumEntries(); ++i)
        if (const auto* entry = package_->reader.getEntry(i)) names.push_back(entry->filename.toStdString());
    return names;
}

namespace {

template <class Bytes>
std::unique_ptr<Archive> openArchiveOf(Bytes package, const Limits& limits) {
    const std::string_view bytes = package;
    // Tested before the package is handed to JUCE: the size must fit 32-bit offsets, and an end
    // record must be within reach of the end.
    if (bytes.size() >= kMaxArchiveSize || !hasEndRecordSignature(bytes)) return nullptr;
    // Moves the package out, so `bytes` must not be used from here on.
    auto holder = std::make_unique<Archive::Package>(std::move(package));
    if (!holder->indexEntries()) return nullptr;
    return std::make_unique<Archive>(std::move(holder), limits);
}

}  // namespace

std::unique_ptr<Archive> openArchive(std::string package, const Limits& limits) {
    return openArchiveOf(std::move(package), limits);
}

std::unique_ptr<Archive> openArchive(WholeFile package, const Limits& limits) {
    return openArchiveOf(std::move(package), limits);
}

std::unique_ptr<Archive> openArchive(const void* data, std::size_t size, const Limits& limits) {
    // Returns before `data` is touched, so a null pointer with size 0 is refused. Otherwise the
    // bytes are copied, and the caller may release its buffer after the call.
    if (size < kEndRecordSize) return nullptr;
    return openArchive(std::string(static_cast<const char*>(data), size), limits);
}

std::unique_ptr<Archive> openArchive(std::size_t size, const void* data, const Limits& limits) {
    return openArchive(data, size, limits);
}

}  // namespace lumicel::io::zip
