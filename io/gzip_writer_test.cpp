/*
 * Writes data to GzipWriter in various pieces, joins what the store receives and expects gunzip to
 * return the same text, with no stored piece above 256 KiB.
 */
#include "io/gzip_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/gzip.h"
#include "io/test_files.h"

namespace lumicel::io {
namespace {

using testsupport::noise;

TEST(GzipWriter, MembersInflateBackToWhatWasWritten) {
    struct Case {
        const char* name;
        std::vector<std::string> writes;
    };
    // The repetitive case fills four 1 MiB input blocks and leaves 805699 bytes for finish(); the
    // noise fills one and leaves 451431. The first two cases write no bytes, so finish() alone
    // must produce a valid empty member.
    const Case cases[] = {
        {"nothing", {}},
        {"one empty write", {""}},
        {"small pieces", {"{\"a\":", "1", "}"}},
        {"repetitive text", {std::string(5000000, 'a'), std::string(3, 'b')}},
        {"incompressible, past the output buffer", {noise(1500000, 3), noise(7, 3)}},
    };
    for (const Case& c : cases) {
        std::string packed;
        std::size_t largestPiece = 0;
        GzipWriter writer([&](std::string_view piece) {
            packed += piece;
            largestPiece = std::max(largestPiece, piece.size());
        });
        std::string expected;
        for (const std::string& text : c.writes) {
            writer.write(text);
            expected += text;
        }
        writer.finish();
        ASSERT_TRUE(isGzip(packed)) << c.name;
        const auto inflated = gunzip(packed);
        ASSERT_EQ(inflated.index(), 0u) << c.name;
        EXPECT_EQ(std::get<0>(inflated), expected) << c.name;
        EXPECT_LE(largestPiece, 262144u) << c.name;
    }
}

}  // namespace
}  // namespace lumicel::io
