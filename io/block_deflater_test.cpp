/*
 * Checks that separately deflated chunks make up one raw deflate stream, and that a chunk's bytes
 * depend on its text and level alone. Repetitive markup and noise give the deflaters both text
 * that shrinks and text that does not. The joined stream is decoded by zlib, a different library
 * from those that wrote it, and compared with the joined text.
 */
#include "io/block_deflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "io/test_files.h"

namespace lumicel::io {
namespace {

using testsupport::noise;

// Cell markup with a little variety, as a sheet's XML compresses.
std::string markup(std::size_t rows) {
    std::string text;
    // The products wrap at 100003, so the values do not simply grow: row 12 gives 95028 and row 13
    // gives 2944.
    for (std::size_t row = 1; row <= rows; ++row)
        text += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\"><v>" +
                std::to_string(row * 7919 % 100003) + "</v></c></row>";
    return text;
}

// zlib's inflate of the whole raw stream, which must end exactly at its end.
std::string inflated(const std::string& stream, std::size_t size) {
    z_stream zs{};
    // Negative window bits mean raw deflate, with no zlib header or checksum, and 15 allows the
    // full 32 KB window.
    EXPECT_EQ(inflateInit2(&zs, -15), Z_OK);
    // The spare byte keeps the buffer from being empty for an empty text, and lets a stream that
    // holds too much show as a longer result.
    std::string out(size + 1, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    zs.avail_in = static_cast<uInt>(stream.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    // Input left over would mean that a chunk before the last one was marked final, which ends the
    // stream early.
    EXPECT_EQ(zs.avail_in, 0u);
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return out;
}

TEST(BlockDeflater, ChunksFromSeveralDeflatersJoinIntoOneStream) {
    struct Case {
        const char* name;
        int level;
        std::vector<std::string> chunks;
    };
    const Case cases[] = {
        {"one last chunk", 6, {markup(2000)}},
        {"empty chunks between", 6, {"", markup(300), "", "x", ""}},
        {"only empty chunks", 6, {"", ""}},
        {"many small chunks", 1, {"<a/>", "<b/>", "c", "dd", "eee", "ffff", "ggggg", "hhhhhh", "iiiiiii"}},
        // Blocks of several kinds and many of them in one chunk.
        {"large mixed chunks", 6, {markup(40000), noise(300000, 1), std::string(700000, 'z'), markup(5000)}},
        {"incompressible chunks", 9, {noise(70000, 2), noise(3, 3), noise(100000, 4)}},
        {"stored", 0, {markup(10000), noise(80000, 5), "tail"}},
        // The fastest level deflates with another library, which ends chunks itself.
        {"fastest, large mixed chunks", 1, {markup(40000), noise(300000, 1), std::string(700000, 'z'), markup(5000)}},
        {"fastest, empty and incompressible", 1, {"", noise(200000, 6), "", markup(100), ""}},
        {"fastest, only empty chunks", 1, {"", ""}},
    };
    for (const Case& c : cases) {
        BlockDeflater first(c.level), second(c.level);
        std::string stream, whole;
        // Even chunks go to one deflater and odd ones to the other, so no chunk may refer back to
        // text in the chunk before it.
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            (i % 2 == 0 ? first : second).deflateBlock(c.chunks[i], i + 1 == c.chunks.size(), stream);
            whole += c.chunks[i];
        }
        EXPECT_EQ(inflated(stream, whole.size()), whole) << c.name;
    }
}

TEST(BlockDeflater, TheSameTextGivesTheSameBytes) {
    const std::string text = markup(20000) + noise(50000, 7);
    for (const int level : {1, 6}) {
        std::string once, again, reused;
        BlockDeflater(level).deflateBlock(text, false, once);
        BlockDeflater(level).deflateBlock(text, false, again);
        BlockDeflater kept(level);
        // The longer noise leaves the kept deflater with a grown buffer full of old bytes, none of
        // which may reach the next result.
        kept.deflateBlock(noise(200000, 8), false, reused);
        reused.clear();
        kept.deflateBlock(text, false, reused);
        EXPECT_EQ(once, again) << level;
        EXPECT_EQ(once, reused) << level;
    }
}

}  // namespace
}  // namespace lumicel::io
