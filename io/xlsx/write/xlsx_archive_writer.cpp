#include "io/xlsx/write/xlsx_archive_writer.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <string>
#include <string_view>

#include "core/parallel_tasks.h"
#include "io/block_deflater.h"
#include "io/package/zip_part_order.h"
#include "io/package/zip_records.h"
#include "io/xlsx/write/xlsx_chunked_part_writer.h"

namespace lumicel::io::xlsx {
namespace {

constexpr std::uint16_t kDosDate = (20 << 9) | (1 << 5) | 1;  // 2000-01-01
constexpr std::uint16_t kVersionNeeded = 20;
// Chunks of a streamed part deflated together; bounds the text held.
constexpr std::size_t kChunksInFlight = 8;

struct Entry {
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
};

std::uint32_t crcOf(std::string_view text) {
    return libdeflate_crc32(0, text.data(), text.size());
}

void appendBytes(std::vector<std::uint8_t>& out, std::string_view bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

void addCrc(Entry& entry, std::uint32_t crc, std::size_t length) {
    entry.crc = entry.size == 0 ? crc
                                : static_cast<std::uint32_t>(crc32_combine(entry.crc, crc, static_cast<z_off_t>(length)));
    entry.size += length;
}

// A piece deflated on its own, with what the entry needs of its text.
struct DeflatedPiece {
    std::string data;
    std::uint32_t crc = 0;
    std::size_t size = 0;
};

void appendPiece(const DeflatedPiece& piece, Entry& entry, std::vector<std::uint8_t>& out) {
    appendBytes(out, piece.data);
    entry.compressedSize += piece.data.size();
    addCrc(entry, piece.crc, piece.size);
}

// Deflates the first `count` chunks of `text` on up to `threads` threads, one
// stream per thread; only the last chunk of the last batch ends the stream.
std::vector<DeflatedPiece> deflateChunks(std::string_view text, std::size_t count, bool last, std::size_t chunk,
                                         unsigned threads, int level) {
    std::vector<DeflatedPiece> pieces(count);
    core::runInParallelWithState(
        count, [level] { return BlockDeflater(level); },
        [&](std::size_t i, BlockDeflater& deflater) {
            const std::string_view piece = text.substr(i * chunk, chunk);
            deflater.deflateBlock(piece, last && i + 1 == count, pieces[i].data);
            pieces[i].crc = crcOf(piece);
            pieces[i].size = piece.size();
        },
        threads);
    return pieces;
}

void appendPieces(std::vector<DeflatedPiece>& pieces, Entry& entry, std::vector<std::uint8_t>& out) {
    for (DeflatedPiece& piece : pieces) {
        appendPiece(piece, entry, out);
        std::string().swap(piece.data);
    }
}

void deflateText(std::string_view text, const ArchiveOptions& options, int level, BlockDeflater& whole, Entry& entry,
                 std::vector<std::uint8_t>& out) {
    if (text.size() < options.parallelFromBytes) {
        const std::size_t start = out.size();
        whole.deflateBlock(text, true, out);
        entry.compressedSize = out.size() - start;
        addCrc(entry, crcOf(text), text.size());
        return;
    }
    const std::size_t chunk = std::max<std::size_t>(options.chunkBytes, 1);
    std::vector<DeflatedPiece> pieces =
        deflateChunks(text, (text.size() + chunk - 1) / chunk, true, chunk, options.threads, level);
    appendPieces(pieces, entry, out);
}

// Chunks are cut at the same places as in the whole text, so the bytes
// match; a batch is deflated only once text beyond it shows it is not last.
// With cores to spare, this thread produces the next batch meanwhile.
bool deflateStreamed(const PartProducer& produce, const ArchiveOptions& options, int level, BlockDeflater& whole,
                     Entry& entry, std::vector<std::uint8_t>& out) {
    std::string pending;
    bool done = false;
    const auto fill = [&](std::size_t target) {
        while (!done && pending.size() < target) done = !produce(pending);
    };
    fill(options.parallelFromBytes);
    if (pending.size() < options.parallelFromBytes) {
        deflateText(pending, options, level, whole, entry, out);
        return true;
    }
    const std::size_t chunk = std::max<std::size_t>(options.chunkBytes, 1);
    const std::size_t batch = kChunksInFlight * chunk;
    const std::size_t threads = core::parallelThreads(kChunksInFlight, options.threads);
    std::string batchText;
    fill(batch + 1);
    for (;;) {
        const bool last = done;
        const std::size_t count = last ? (pending.size() + chunk - 1) / chunk : kChunksInFlight;
        // The two buffers take turns, so neither is allocated again.
        std::swap(batchText, pending);
        pending.assign(batchText, std::min(batchText.size(), count * chunk));
        batchText.resize(std::min(batchText.size(), count * chunk));
        std::vector<DeflatedPiece> pieces;
        if (!last && threads > 1) {
            auto deflating = std::async(std::launch::async, [&] {
                return deflateChunks(batchText, count, false, chunk, static_cast<unsigned>(threads - 1), level);
            });
            fill(batch + 1);
            pieces = deflating.get();
        } else {
            pieces = deflateChunks(batchText, count, last, chunk, options.threads, level);
            fill(batch + 1);
        }
        appendPieces(pieces, entry, out);
        if (entry.size >= zip::kZip64Marker || entry.compressedSize >= zip::kZip64Marker) return false;
        if (last) return true;
    }
}

// The part's cheaper level where its first chunk deflated at it grows by at
// most 2 % over the archive's level: the first chunk stands for the rest, so
// the choice, like the bytes, does not depend on the threads.
int chosenLevel(const ChunkedPartWriter& chunks, int archiveLevel) {
    const std::optional<int> cheaper = chunks.cheaperLevel();
    if (!cheaper || *cheaper >= archiveLevel) return archiveLevel;
    std::string first;
    chunks.writeChunk(0, first);
    const auto deflatedBytes = [&first](int level) {
        BlockDeflater deflater(level);
        std::string deflated;
        deflater.deflateBlock(first, true, deflated);
        return deflated.size();
    };
    return deflatedBytes(*cheaper) * 100 <= deflatedBytes(archiveLevel) * 102 ? *cheaper : archiveLevel;
}

// Each chunk written and deflated on its own, side by side; only the last
// ends the stream, so the bytes do not depend on the threads. A part of one
// chunk, as most are, is deflated as a whole text on this thread, without
// deflaters of its own to make.
bool deflateChunked(const ChunkedPartWriter& chunks, const ArchiveOptions& options, int archiveLevel,
                    BlockDeflater& whole, Entry& entry, std::vector<std::uint8_t>& out) {
    const std::size_t count = chunks.chunkCount();
    const int level = chosenLevel(chunks, archiveLevel);
    if (count == 1) {
        std::string text;
        chunks.writeChunk(0, text);
        if (text.size() >= zip::kZip64Marker) return false;
        if (level == archiveLevel) {
            deflateText(text, options, level, whole, entry, out);
        } else {
            BlockDeflater own(level);
            deflateText(text, options, level, own, entry, out);
        }
        return true;
    }
    struct Scratch {
        BlockDeflater deflater;
        std::string text;
    };
    // Each piece joins the archive as soon as those before it have, on the
    // thread that finished the one due: the deflated part is not held twice.
    std::vector<DeflatedPiece> pieces(count);
    std::vector<char> deflated(count, 0);
    std::size_t appended = 0;
    std::mutex appending;
    core::runInParallelWithState(
        count, [level] { return Scratch{BlockDeflater(level), std::string()}; },
        [&](std::size_t i, Scratch& scratch) {
            scratch.text.clear();
            chunks.writeChunk(i, scratch.text);
            scratch.deflater.deflateBlock(scratch.text, i + 1 == count, pieces[i].data);
            pieces[i].crc = crcOf(scratch.text);
            pieces[i].size = scratch.text.size();
            const std::lock_guard lock(appending);
            deflated[i] = 1;
            for (; appended < count && deflated[appended]; ++appended) {
                appendPiece(pieces[appended], entry, out);
                std::string().swap(pieces[appended].data);
            }
        },
        options.threads);
    return entry.size < zip::kZip64Marker && entry.compressedSize < zip::kZip64Marker;
}

// Whole parts too small to be cut, deflated side by side when there are cores
// for it: indexed like `parts`, empty where the part is produced, large, or
// left to the archive's own stream on one core.
std::vector<std::optional<DeflatedPiece>> deflateSmallParts(const std::vector<PackageEntry>& parts,
                                                            const ArchiveOptions& options, int level) {
    std::vector<std::size_t> small;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!parts[i].produce && parts[i].text.size() < options.parallelFromBytes) small.push_back(i);
    std::vector<std::optional<DeflatedPiece>> deflated;
    if (core::parallelThreads(small.size(), options.threads) <= 1) return deflated;
    deflated.resize(parts.size());
    core::runInParallelWithState(
        small.size(), [level] { return BlockDeflater(level); },
        [&](std::size_t k, BlockDeflater& deflater) {
            const std::string& text = parts[small[k]].text;
            DeflatedPiece piece;
            deflater.deflateBlock(text, true, piece.data);
            piece.crc = crcOf(text);
            piece.size = text.size();
            deflated[small[k]] = std::move(piece);
        },
        options.threads);
    return deflated;
}

void put16(std::vector<std::uint8_t>& out, std::uint64_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint64_t value) {
    put16(out, value & 0xFFFF);
    put16(out, (value >> 16) & 0xFFFF);
}

// The fields a local header and a directory record share, from "version needed" on.
void commonFields(std::vector<std::uint8_t>& out, const Entry& entry, std::size_t nameBytes) {
    put16(out, kVersionNeeded);
    put16(out, 0);  // flags
    put16(out, 8);  // deflate
    put16(out, 0);  // 00:00:00
    put16(out, kDosDate);
    put32(out, entry.crc);
    put32(out, entry.compressedSize);
    put32(out, entry.size);
    put16(out, nameBytes);
    put16(out, 0);  // extra field
}

// Room for the whole parts as they are and for the exact directory: deflated
// they seldom grow, so the archive is not copied as it grows, and room it does
// not use is never touched. Produced parts may still grow it.
void reserveRoom(const std::vector<PackageEntry>& parts, std::vector<std::uint8_t>& out,
                 std::vector<std::uint8_t>& directory) {
    std::size_t texts = 0;
    std::size_t records = 0;
    for (const PackageEntry& part : parts) {
        texts += zip::kLocalHeaderSize + part.name.size() + part.text.size();
        records += zip::kDirectoryRecordSize + part.name.size();
    }
    if (texts + records + zip::kEndRecordSize >= zip::kZip64Marker) return;  // refused once it is reached
    out.reserve(texts + records + zip::kEndRecordSize);
    directory.reserve(records);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> writeArchive(std::vector<PackageEntry> parts, const ArchiveOptions& options) {
    if (parts.size() > zip::kMaxEntries) return std::nullopt;
    std::stable_sort(parts.begin(), parts.end(), [](const PackageEntry& a, const PackageEntry& b) {
        return zip::partRank(a.name) < zip::partRank(b.name);
    });
    const int level = std::clamp(options.level, 0, 9);
    BlockDeflater whole(level);
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> directory;
    reserveRoom(parts, out, directory);
    std::vector<std::optional<DeflatedPiece>> deflatedSmall = deflateSmallParts(parts, options, level);
    for (std::size_t index = 0; index < parts.size(); ++index) {
        PackageEntry& part = parts[index];
        const std::string_view name = part.name;
        if (name.size() > zip::kMaxNameBytes) return std::nullopt;
        const std::uint64_t offset = out.size();
        if (offset >= zip::kZip64Marker) return std::nullopt;
        // The header's sizes are filled in once the data is written after it.
        out.resize(offset + zip::kLocalHeaderSize);
        appendBytes(out, name);
        Entry entry;
        if (const ChunkedPartWriter* chunks = part.produce.target<ChunkedPartWriter>()) {
            if (!deflateChunked(*chunks, options, level, whole, entry, out)) return std::nullopt;
            part.produce = nullptr;
        } else if (part.produce) {
            if (!deflateStreamed(part.produce, options, level, whole, entry, out)) return std::nullopt;
            part.produce = nullptr;
        } else if (index < deflatedSmall.size() && deflatedSmall[index]) {
            appendPiece(*deflatedSmall[index], entry, out);
            deflatedSmall[index].reset();
            std::string().swap(part.text);
        } else {
            if (part.text.size() >= zip::kZip64Marker) return std::nullopt;
            deflateText(part.text, options, level, whole, entry, out);
            std::string().swap(part.text);
        }
        std::vector<std::uint8_t> header;
        put32(header, zip::kLocalHeaderSignature);
        commonFields(header, entry, name.size());
        std::copy(header.begin(), header.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));

        put32(directory, zip::kDirectoryRecordSignature);
        put16(directory, kVersionNeeded);  // made by
        commonFields(directory, entry, name.size());
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, offset);
        appendBytes(directory, name);
        if (out.size() + directory.size() + zip::kEndRecordSize >= zip::kZip64Marker) return std::nullopt;
    }
    const std::uint64_t directoryOffset = out.size();
    out.insert(out.end(), directory.begin(), directory.end());
    put32(out, zip::kEndRecordSignature);
    put16(out, 0);
    put16(out, 0);
    put16(out, parts.size());
    put16(out, parts.size());
    put32(out, directory.size());
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

}  // namespace lumicel::io::xlsx
