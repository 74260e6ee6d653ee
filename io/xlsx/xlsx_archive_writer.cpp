/*
 * Builds a zip package in memory from named parts. `writeArchive` sorts the parts and deflates
 * each before writing its header, since the header carries the CRC and both sizes. Header, name
 * and data go to `out` while a matching record gathers in `directory`; the directory and the end
 * record follow after the last part. Large parts go through `deflateChunked`, which spreads pieces
 * over threads, the others through `deflateWhole`. Counts or sizes beyond the limits give no
 * archive, while a zlib failure throws.
 */
#include "io/xlsx/xlsx_archive_writer.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "core/parallel_tasks.h"
#include "io/package/zip_part_order.h"

namespace lumicel::io::xlsx {
namespace {

constexpr std::size_t kMaxEntries = 65535;
constexpr std::size_t kMaxNameBytes = 65535;
constexpr std::uint64_t kMaxField = 0xFFFFFFFFu;  // all ones would ask for Zip64
// DOS dates hold the years since 1980 from bit 9, the month from bit 5 and the day below: 10240 +
// 32 + 1 = 10273.
constexpr std::uint16_t kDosDate = (20 << 9) | (1 << 5) | 1;  // 2000-01-01
constexpr std::uint16_t kVersionNeeded = 20;

struct Entry {
    std::string compressed;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

// Raw deflate of one piece; all but the last end on a byte boundary without
// a final block, so pieces joined in order form one stream.
std::string deflatePiece(std::string_view text, int level, bool last) {
    z_stream stream{};
    // Window bits of -15 ask zlib for raw deflate without its own header and trailer, which is the
    // form a zip entry holds.
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
    // A single `deflate` call has to take the whole piece, so the buffer is sized for the worst
    // case, with extra room for the marker that a sync flush adds.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const std::size_t written = out.size() - stream.avail_out;
    deflateEnd(&stream);
    if (result != (last ? Z_STREAM_END : Z_OK)) throw std::runtime_error("deflate failed");
    out.resize(written);
    return out;
}

std::uint32_t crcOf(std::string_view text) {
    return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
}

Entry deflateWhole(std::string_view text, int level) {
    return Entry{deflatePiece(text, level, true), crcOf(text), text.size()};
}

// Chunks deflated on a small pool; their CRCs combined as zlib documents.
Entry deflateChunked(std::string_view text, const ArchiveOptions& options, int level) {
    const std::size_t chunk = std::max<std::size_t>(options.chunkBytes, 1);
    // Rounds up: 300000 bytes in chunks of 70000 make 5, the last of 20000.
    const std::size_t count = (text.size() + chunk - 1) / chunk;
    std::vector<std::string> pieces(count);
    std::vector<std::uint32_t> crcs(count);
    core::runInParallel(
        count,
        [&](std::size_t i) {
            // Each task writes only the slots of its own index, so no lock is needed; `substr`
            // shortens the last piece.
            const std::string_view piece = text.substr(i * chunk, chunk);
            pieces[i] = deflatePiece(piece, level, i + 1 == count);
            crcs[i] = crcOf(piece);
        },
        options.threads);
    Entry entry;
    entry.size = text.size();
    std::size_t total = 0;
    for (const std::string& piece : pieces) total += piece.size();
    entry.compressed.reserve(total);
    for (std::size_t i = 0; i < count; ++i) {
        entry.compressed += pieces[i];
        std::string().swap(pieces[i]);
        // Combining CRCs takes the length of the uncompressed text behind the second one, which
        // differs for the last chunk.
        const std::size_t length = std::min(chunk, text.size() - i * chunk);
        entry.crc = i == 0 ? crcs[0]
                           : static_cast<std::uint32_t>(crc32_combine(entry.crc, crcs[i], static_cast<z_off_t>(length)));
    }
    return entry;
}

// Low byte first: 0x2821 goes out as 21 28. Higher bits are dropped, so ranges are checked before
// values get here.
void put16(std::vector<std::uint8_t>& out, std::uint64_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint64_t value) {
    put16(out, value & 0xFFFF);
    put16(out, (value >> 16) & 0xFFFF);
}

void putBytes(std::vector<std::uint8_t>& out, std::string_view bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// The fields a local header and a directory record share, from "version needed" on.
void commonFields(std::vector<std::uint8_t>& out, const Entry& entry, std::size_t nameBytes) {
    put16(out, kVersionNeeded);
    // No flags also means that the CRC and sizes stand in this header, not in a descriptor after
    // the data.
    put16(out, 0);  // flags
    put16(out, 8);  // deflate
    put16(out, 0);  // 00:00:00
    put16(out, kDosDate);
    put32(out, entry.crc);
    put32(out, entry.compressed.size());
    put32(out, entry.size);
    put16(out, nameBytes);
    put16(out, 0);  // extra field
}

}  // namespace

std::optional<std::vector<std::uint8_t>> writeArchive(std::vector<PackagePart> parts, const ArchiveOptions& options) {
    if (parts.size() > kMaxEntries) return std::nullopt;
    // Stable, so parts of equal rank stay in the order given.
    std::stable_sort(parts.begin(), parts.end(), [](const PackagePart& a, const PackagePart& b) {
        return zip::partRank(a.first) < zip::partRank(b.first);
    });
    // A negative level, zlib's default of -1 included, becomes 0: stored blocks, still within a
    // deflate stream.
    const int level = std::clamp(options.level, 0, 9);
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> directory;
    std::uint64_t total = 0;
    for (PackagePart& part : parts) {
        const std::string& name = part.first;
        if (name.size() > kMaxNameBytes || part.second.size() >= kMaxField) return std::nullopt;
        Entry entry = part.second.size() >= options.parallelFromBytes ? deflateChunked(part.second, options, level)
                                                                      : deflateWhole(part.second, level);
        // Swapping releases the text's memory as soon as it is deflated; `name` refers to the
        // other half of the pair and stays valid.
        std::string().swap(part.second);
        const std::uint64_t offset = out.size();
        // The fixed bytes of a local header and of a directory record, the name once in each, and
        // the data. With the 22 bytes of the end record this gives the archive's whole length so
        // far, so the directory's size and offset fit 32 bits too.
        total += 30 + 46 + 2 * name.size() + entry.compressed.size();
        if (offset >= kMaxField || total + 22 >= kMaxField) return std::nullopt;
        put32(out, 0x04034b50);
        commonFields(out, entry, name.size());
        putBytes(out, name);
        putBytes(out, entry.compressed);

        put32(directory, 0x02014b50);
        put16(directory, kVersionNeeded);  // made by
        commonFields(directory, entry, name.size());
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, offset);
        putBytes(directory, name);
    }
    // Taken before the directory is appended, because the end record points at its start.
    const std::uint64_t directoryOffset = out.size();
    out.insert(out.end(), directory.begin(), directory.end());
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // Entries on this disk, then entries in total: the same with a single disk.
    put16(out, parts.size());
    put16(out, parts.size());
    put32(out, directory.size());
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

}  // namespace lumicel::io::xlsx
