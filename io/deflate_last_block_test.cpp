/*
 * Compares the block walk with zlib's own inflate, and checks that damaged streams are refused.
 * Streams come from two compressors, libdeflate in one go and zlib in flushed pieces, so that
 * stored, fixed and dynamic blocks all occur. For each stream the expected header bit and spare
 * bits are worked out by inflating it one block at a time. The refusal test cuts, lengthens or
 * alters good streams and packs a few malformed ones bit by bit.
 */
#include "io/deflate_last_block.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "io/test_files.h"

namespace lumicel::io {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::noise;

// Repeated tags give the compressor matches, while the cell values jump about: row 1 holds 7919,
// row 13 holds 102947 - 100003 = 2944.
std::string markup(std::size_t rows) {
    std::string text;
    for (std::size_t row = 1; row <= rows; ++row)
        text += "<row r=\"" + std::to_string(row) + "\"><c r=\"B" + std::to_string(row) + "\" s=\"2\"><v>" +
                std::to_string(row * 7919 % 100003) + "</v></c></row>";
    return text;
}

Bytes libdeflateStream(const std::string& text, int level) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    // The buffer is sized for the worst case, since the compressor returns 0 when its output does
    // not fit; the resize after it trims to the bytes written.
    Bytes out(libdeflate_deflate_compress_bound(compressor, text.size()));
    out.resize(libdeflate_deflate_compress(compressor, text.data(), text.size(), out.data(), out.size()));
    libdeflate_free_compressor(compressor);
    return out;
}

// zlib's raw deflate in pieces, each ended by a sync flush (an empty stored
// block), with the strategy given: fixed codes, stored blocks and the rest.
Bytes zlibStream(const std::string& text, int level, int strategy, std::size_t piece) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
    // deflateBound assumes a single finishing call, so each piece gets 64 more bytes for its
    // flush. The division needs a piece size above zero.
    Bytes out(deflateBound(&zs, text.size()) + 64 * (text.size() / piece + 2));
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    // Empty text still makes one pass, with last true at once, so the stream always gets its
    // Z_FINISH and a final block.
    for (std::size_t at = 0;; at += piece) {
        const bool last = at + piece >= text.size();
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + std::min(at, text.size())));
        zs.avail_in = static_cast<uInt>(last ? text.size() - std::min(at, text.size()) : piece);
        EXPECT_EQ(deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH), last ? Z_STREAM_END : Z_OK);
        if (last) break;
    }
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// What inflating the stream block by block says: where the final block's
// header is and the bits left over in the last byte.
DeflateLastBlock inflatedLastBlock(const Bytes& stream, std::size_t textBytes) {
    z_stream zs{};
    EXPECT_EQ(inflateInit2(&zs, -15), Z_OK);
    // The spare byte keeps the output pointer valid for empty text, as inflate refuses a null one.
    Bytes out(textBytes + 1);
    zs.next_in = const_cast<Bytef*>(stream.data());
    zs.avail_in = static_cast<uInt>(stream.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    DeflateLastBlock found;
    for (;;) {
        // Z_BLOCK makes inflate stop at block boundaries. In data_type the low bits then count the
        // unread bits of the last byte taken, 64 marks the final block and 128 the end of a block.
        const int result = inflate(&zs, Z_BLOCK);
        EXPECT_TRUE(result == Z_OK || result == Z_STREAM_END);
        if (result != Z_OK && result != Z_STREAM_END) break;
        const auto unused = static_cast<unsigned>(zs.data_type & 63);
        const bool atBlockEnd = (zs.data_type & 128) != 0;
        // This must come before the header is recorded: the end of the final block is no block's
        // start, and would overwrite the offset sought.
        if (result == Z_STREAM_END || (atBlockEnd && (zs.data_type & 64) != 0)) {
            found.unusedBits = unused;
            break;
        }
        // The next block starts where this one ended: with 10 bytes taken and 3 bits of the last
        // unread, at bit 77. A stream of one block never gets here and keeps the default 0.
        if (atBlockEnd) found.headerBit = (stream.size() - zs.avail_in) * 8 - unused;
    }
    inflateEnd(&zs);
    return found;
}

TEST(DeflateLastBlock, FindsTheFinalBlockAsInflatingDoes) {
    struct Case {
        const char* name;
        std::string text;
        Bytes stream;
    };
    const std::string sheet = markup(60000);
    // Tags, noise and one long run of a single letter call for very different codes within one
    // stream.
    const std::string mixed = markup(3000) + noise(90000, 3) + std::string(200000, 'q') + markup(3000);
    const Case cases[] = {
        {"empty", "", libdeflateStream("", 6)},
        {"a few bytes, fixed codes", "abcabcabc", libdeflateStream("abcabcabc", 6)},
        {"stored blocks", mixed, libdeflateStream(mixed, 0)},
        {"fastest level", sheet, libdeflateStream(sheet, 1)},
        {"lazy level, many blocks", sheet, libdeflateStream(sheet, 5)},
        {"optimal level, mixed", mixed, libdeflateStream(mixed, 12)},
        {"incompressible", noise(150000, 4), libdeflateStream(noise(150000, 4), 6)},
        {"fixed codes with sync flushes", mixed, zlibStream(mixed, 6, Z_FIXED, 40000)},
        {"dynamic codes with sync flushes", sheet, zlibStream(sheet, 9, Z_DEFAULT_STRATEGY, 100000)},
        {"stored with sync flushes", mixed, zlibStream(mixed, 0, Z_DEFAULT_STRATEGY, 70000)},
        {"long codes", mixed, zlibStream(mixed, 9, Z_HUFFMAN_ONLY, 1 << 20)},
    };
    for (const Case& c : cases) {
        const std::optional<DeflateLastBlock> found = findDeflateLastBlock(c.stream);
        // Stops the test here, as the lines below dereference the result.
        ASSERT_TRUE(found) << c.name;
        const DeflateLastBlock expected = inflatedLastBlock(c.stream, c.text.size());
        EXPECT_EQ(found->headerBit, expected.headerBit) << c.name;
        EXPECT_EQ(found->unusedBits, expected.unusedBits) << c.name;
    }
}

// Fields of (bits, value), lowest bits first, as Deflate packs them.
Bytes packedBits(const std::vector<std::pair<unsigned, unsigned>>& fields) {
    Bytes out;
    std::size_t bit = 0;
    for (const auto& [bits, value] : fields)
        for (unsigned i = 0; i < bits; ++i, ++bit) {
            // A new byte starts at every eighth bit, and bits left over at the end stay zero. The
            // fields (1, 1) and (2, 2) set bits 0 and 2, giving 5: a final block of type 2.
            if (bit % 8 == 0) out.push_back(0);
            out.back() = static_cast<std::uint8_t>(out.back() | (((value >> i) & 1) << (bit % 8)));
        }
    return out;
}

TEST(DeflateLastBlock, RefusesStreamsThatEndEarlyOrGoOnOrAreMalformed) {
    const Bytes whole = libdeflateStream(markup(300) + noise(2000, 9), 6);
    // The uncut stream has to be accepted first, or the refusals below would prove nothing.
    ASSERT_TRUE(findDeflateLastBlock(whole));
    // Every cut short of the whole stream; the last byte may hold only padding.
    for (std::size_t size = 0; size + 1 < whole.size(); ++size)
        EXPECT_FALSE(findDeflateLastBlock(std::span(whole.data(), size))) << size;
    Bytes longer = whole;
    longer.push_back(0);
    EXPECT_FALSE(findDeflateLastBlock(longer));

    const Bytes stored = libdeflateStream("stored", 0);
    Bytes badComplement = stored;
    // Byte 0 holds the block header and its padding, bytes 1 and 2 LEN, bytes 3 and 4 NLEN. For 6
    // bytes of text this turns 0xF9 into 0xF8.
    badComplement[3] ^= 1;  // NLEN no longer the complement of LEN
    EXPECT_FALSE(findDeflateLastBlock(badComplement));
    const Bytes reservedType = {0x07, 0x00};  // final, block type 3
    EXPECT_FALSE(findDeflateLastBlock(reservedType));
    // Bits past the end read as zeros, so the walk sees a second stored header whose LEN and NLEN
    // are both 0, and these fail the complement check.
    const Bytes notFinal = {0x00, 0x00, 0x00, 0xFF, 0xFF};  // an empty stored block, and nothing after
    EXPECT_FALSE(findDeflateLastBlock(notFinal));
    // A final dynamic block whose code-length code gives all 19 symbols a 1-bit code.
    std::vector<std::pair<unsigned, unsigned>> fields = {{1, 1}, {2, 2}, {5, 0}, {5, 0}, {4, 15}};
    // Only two 1-bit codes can exist, so 19 of them leave 2 - 19 = -17 and the build refuses the
    // lengths.
    fields.insert(fields.end(), 19, {3, 1});
    fields.emplace_back(16, 0);
    EXPECT_FALSE(findDeflateLastBlock(packedBits(fields)));
}

}  // namespace
}  // namespace lumicel::io
