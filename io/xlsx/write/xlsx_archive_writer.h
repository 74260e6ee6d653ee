#pragma once

// The package as one ZIP archive in the fixed part order, entries dated
// 2000-01-01 00:00:00. Large parts are deflated in chunks on several threads
// and joined into one ordinary Deflate stream; parts written in chunks
// (ChunkedPartWriter) are written and deflated chunk by chunk side by side.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "io/xlsx/write/xlsx_export_types.h"

namespace lumicel::io::xlsx {

struct ArchiveOptions {
    int level = 4;  // libdeflate's, clamped to 0..9
    std::size_t chunkBytes = 1 << 20;
    // Smaller parts are deflated in one piece.
    std::size_t parallelFromBytes = 4u << 20;
    unsigned threads = 0;  // 0: the machine's cores, up to eight
};

// None when the archive would outgrow the format: more than 65,535 entries,
// a name over 65,535 bytes, or a size or offset of 4 GiB. Produced parts are
// produced while they are deflated, holding a few chunks of text at a time;
// the bytes equal those of the same texts given whole.
std::optional<std::vector<std::uint8_t>> writeArchive(std::vector<PackageEntry> parts, const ArchiveOptions& options);

}  // namespace lumicel::io::xlsx
