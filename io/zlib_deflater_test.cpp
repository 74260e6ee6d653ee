/*
 * Checks the deflater against zlib as an independent decoder: streams must inflate to their input,
 * leave earlier output alone and not depend on what was compressed before.
 */
#include "io/zlib_deflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "io/test_files.h"

namespace lumicel::io {
namespace {

using testsupport::noise;

// Repetitive text with numbers cycling through 89 values, so that it compresses well without being
// uniform.
std::string pageText() {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "q 1 0 0 1 " + std::to_string(i % 89) + " 40 cm /F1 11 Tf <0041> Tj Q\n";
    return text;
}

// zlib's own inflate checks the header and the Adler-32 trailer.
std::string inflated(std::string_view stream, std::size_t size) {
    // The spare byte gives the empty case a real buffer and lets a stream that is one byte too
    // long show up as a difference.
    std::string out(size + 1, '\0');
    uLongf length = static_cast<uLongf>(out.size());
    const int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                                  reinterpret_cast<const Bytef*>(stream.data()), static_cast<uLong>(stream.size()));
    EXPECT_EQ(result, Z_OK);
    out.resize(length);
    return out;
}

TEST(ZlibDeflater, StreamsInflateBackWithTheirChecksumAtEveryLevel) {
    struct Case {
        const char* name;
        std::string data;
    };
    const Case cases[] = {
        {"empty", ""},
        {"short text", "0 0 1 rg 10 10 300 200 re f"},
        {"page text", pageText()},
        {"flat pixels", std::string(3 * 640 * 360, '\xF0')},
        {"incompressible", noise(3000000, 5)},
    };
    // Levels -3 and 40 lie outside the range and must work as 0 and 12.
    for (const int level : {-3, 0, 1, 8, 12, 40}) {
        ZlibDeflater deflater(level);  // one for all, as the PDF writer keeps it
        for (const Case& c : cases) {
            std::string out;
            deflater.deflate(c.data, out);
            EXPECT_EQ(inflated(out, c.data.size()), c.data) << c.name << " at level " << level;
        }
    }
}

TEST(ZlibDeflater, AppendsAfterWhatTheOutputHolds) {
    ZlibDeflater deflater(1);
    const std::string data(100000, 'q');
    std::string out = "prefix";
    deflater.deflate(data, out);
    ASSERT_EQ(out.compare(0, 6, "prefix"), 0);
    // The stream starts right after the six bytes of the prefix and must be complete by itself.
    EXPECT_EQ(inflated(std::string_view(out).substr(6), data.size()), data);
    EXPECT_LT(out.size(), data.size() / 10);
}

// A PDF file is the same from run to run: a kept deflater gives what a fresh one gives.
TEST(ZlibDeflater, TheSameDataGivesTheSameBytes) {
    const std::string text = pageText();
    ZlibDeflater kept(8);
    std::string first, warmed, fresh;
    kept.deflate(text, first);
    // Noise in between changes the compressor's working state and may enlarge its buffer; neither
    // may affect the next stream.
    kept.deflate(noise(200000, 5), warmed);
    warmed.clear();
    kept.deflate(text, warmed);
    ZlibDeflater(8).deflate(text, fresh);
    EXPECT_EQ(first, fresh);
    EXPECT_EQ(warmed, fresh);
    std::string fastest;
    ZlibDeflater(1).deflate(text, fastest);
    // Shows that the level reaches the compressor: 8 must give a smaller result than 1.
    EXPECT_LT(fresh.size(), fastest.size());
}

}  // namespace
}  // namespace lumicel::io
