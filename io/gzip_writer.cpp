#include "io/gzip_writer.h"

#include <libdeflate.h>

#include <algorithm>

namespace lumicel::io {
namespace {

// Level 1 deflates a native file several times faster than zlib's 6
// for a file a few percent larger.
constexpr int kLevel = 1;
constexpr std::size_t kStoreBytes = 262144;
// The data is deflated in blocks of this size, so the bytes of a member do
// not depend on the chunks it was written in.
constexpr std::size_t kInputBytes = 1048576;
// Deflate, no flags, no time, no extra flags, unknown system.
constexpr char kHeader[] = {'\x1f', '\x8b', '\x08', '\0', '\0', '\0', '\0', '\0', '\0', '\xff'};

void appendLittleEndian(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

GzipWriter::GzipWriter(std::function<void(std::string_view)> store) : store(std::move(store)), deflater(kLevel) {
    pending.reserve(kInputBytes);
    deflated.assign(kHeader, sizeof kHeader);
}

void GzipWriter::write(std::string_view data) {
    while (!data.empty()) {
        const std::size_t step = std::min(data.size(), kInputBytes - pending.size());
        pending.append(data.substr(0, step));
        data.remove_prefix(step);
        if (pending.size() == kInputBytes) {
            deflate(pending, false);
            pending.clear();
        }
    }
}

void GzipWriter::finish() {
    deflate(pending, true);
    pending = std::string();
}

void GzipWriter::deflate(std::string_view data, bool last) {
    crc = static_cast<std::uint32_t>(libdeflate_crc32(crc, data.data(), data.size()));
    size += static_cast<std::uint32_t>(data.size());
    deflater.deflateBlock(data, last, deflated);
    if (last) {
        appendLittleEndian(deflated, crc);
        appendLittleEndian(deflated, size);
    }
    for (std::size_t at = 0; at < deflated.size(); at += kStoreBytes)
        store(std::string_view(deflated).substr(at, kStoreBytes));
    deflated.clear();
}

}  // namespace lumicel::io
