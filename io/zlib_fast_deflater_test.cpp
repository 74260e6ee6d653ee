/*
 * Round-trips streams from the deflater through zlib's uncompress and compares the bytes. One
 * deflater serves several inputs in turn, so state left over from one stream would spoil the next.
 * A second test checks that output is appended and that repetitive data really shrinks.
 */
#include "io/zlib_fast_deflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

namespace lumicel::io {
namespace {

// The fixed seed yields the same bytes on each run, so a failure can be repeated.
std::string noise(std::size_t size) {
    std::mt19937 random(5);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

// zlib's own inflate checks the header and the Adler-32 trailer.
std::string inflated(std::string_view stream, std::size_t size) {
    // The spare byte gives even empty data a buffer, and lets a stream one byte too long show up
    // as a mismatch.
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

TEST(ZlibFastDeflater, AppendsAfterWhatTheOutputHolds) {
    ZlibFastDeflater deflater;
    const std::string data(100000, 'q');
    std::string out = "prefix";
    deflater.deflate(data, out);
    ASSERT_EQ(out.compare(0, 6, "prefix"), 0);
    EXPECT_EQ(inflated(std::string_view(out).substr(6), data.size()), data);
    // 100000 equal bytes must take fewer than 10000, prefix included.
    EXPECT_LT(out.size(), data.size() / 10);
}

}  // namespace
}  // namespace lumicel::io
