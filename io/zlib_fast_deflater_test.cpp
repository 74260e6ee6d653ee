#include "io/zlib_fast_deflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace lumicel::io {
namespace {

std::string noise(std::size_t size) {
    std::mt19937 random(5);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

// zlib's own inflate checks the header and the Adler-32 trailer.
std::string inflated(std::string_view stream, std::size_t size) {
    std::string out(size + 1, '\0');
    uLongf length = static_cast<uLongf>(out.size());
    const int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                                  reinterpret_cast<const Bytef*>(stream.data()), static_cast<uLong>(stream.size()));
    EXPECT_EQ(result, Z_OK);
    out.resize(length);
    return out;
}

TEST(ZlibFastDeflater, StreamsInflateBackWithTheirChecksum) {
    struct Case {
        const char* name;
        std::string data;
    };
    const Case cases[] = {
        {"empty", ""},
        {"short text", "0 0 1 rg 10 10 300 200 re f"},
        {"flat pixels", std::string(3 * 640 * 360, '\xF0')},
        {"incompressible", noise(3000000)},
    };
    ZlibFastDeflater deflater;  // one for all, as the PDF writer keeps it
    for (const Case& c : cases) {
        std::string out;
        deflater.deflate(c.data, out);
        EXPECT_EQ(inflated(out, c.data.size()), c.data) << c.name;
    }
}

// Raw deflate inflated by zlib: the stream must end exactly where the bytes do.
std::string rawInflated(std::string_view stream, std::size_t size) {
    z_stream inflater{};
    EXPECT_EQ(inflateInit2(&inflater, -15), Z_OK);
    std::string out(size + 1, '\0');
    inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    inflater.avail_in = static_cast<uInt>(stream.size());
    inflater.next_out = reinterpret_cast<Bytef*>(out.data());
    inflater.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&inflater, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(inflater.avail_in, 0u);
    out.resize(out.size() - inflater.avail_out);
    inflateEnd(&inflater);
    return out;
}

TEST(ZlibFastDeflater, RawPiecesJoinIntoOneStream) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
    };
    const std::string sheet = [] {
        std::string text;
        for (int i = 0; text.size() < 700000; ++i) text += "<c r=\"B" + std::to_string(i) + "\"><v>" + std::to_string(i * 31) + "</v></c>";
        return text;
    }();
    const Case cases[] = {
        {"one last piece", {sheet}},
        {"empty last piece", {sheet, ""}},
        {"empty piece between", {"<row>", "", "</row>"}},
        // Each piece flushes more than the output buffer holds at once.
        {"incompressible pieces", {noise(700000), noise(300001)}},
        {"text then noise", {sheet.substr(0, 300000), noise(5), sheet.substr(300000)}},
    };
    ZlibFastDeflater deflater;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> joined;
        std::string text;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            deflater.deflatePiece(c.pieces[i], i + 1 == c.pieces.size(), joined);
            text += c.pieces[i];
        }
        const std::string bytes(joined.begin(), joined.end());
        EXPECT_EQ(rawInflated(bytes, text.size()), text) << c.name;
    }
}

TEST(ZlibFastDeflater, AppendsAfterWhatTheOutputHolds) {
    ZlibFastDeflater deflater;
    const std::string data(100000, 'q');
    std::string out = "prefix";
    deflater.deflate(data, out);
    ASSERT_EQ(out.compare(0, 6, "prefix"), 0);
    EXPECT_EQ(inflated(std::string_view(out).substr(6), data.size()), data);
    EXPECT_LT(out.size(), data.size() / 10);
}

}  // namespace
}  // namespace lumicel::io
