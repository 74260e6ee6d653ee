/*
 * Checks the object table through the text it produces, in some tests as single stream bodies and
 * in others as whole serialised files. Helpers from the test support find objects and undo the
 * stream filters, so both the dictionary and the data read back can be compared. Several cases sit
 * on either side of the 32-byte limit or switch compression off, as those choose the path a stream
 * takes.
 */
#include "render/pdf/pdf_object_table.h"

#include "render/pdf/pdf_run_length.h"
#include "render/pdf/pdf_test_support.h"

#include <gtest/gtest.h>

namespace lumicel::render {
namespace {

using test::asText;
using test::inflateZlib;

// Object 1 is filled only after two later allocations, and object 3 not at all, which has to come
// out as null rather than leave a gap.
TEST(PdfObjectTable, NumbersObjectsDenselyAndWritesUnsetOnesAsNull) {
    PdfObjectTable table(true);
    EXPECT_EQ(table.allocate(), 1);
    EXPECT_EQ(table.add("<< /A 1 >>"), 2);
    EXPECT_EQ(table.allocate(), 3);
    table.set(1, "[]");
    const std::string file = asText(table.serialise(1, 2));
    EXPECT_EQ(test::objectBody(file, 1), "[]");
    EXPECT_EQ(test::objectBody(file, 2), "<< /A 1 >>");
    EXPECT_EQ(test::objectBody(file, 3), "null");
}

TEST(PdfObjectTable, CompressesOnlyStreamsLongerThanThirtyTwoBytesWithoutFilter) {
    const std::string exactly32(32, 'a');
    const std::string longer = std::string(33, 'b');
    const struct {
        bool compress;
        std::string data;
        std::string filter;
        std::string extras;
        std::string expectedHead;  // the dictionary up to the data
        bool compressed;
    } cases[] = {
        {true, exactly32, "", "", "<< /Length 32 >>\nstream\n", false},
        {true, longer, "", "", "<< /Length ", true},
        {false, longer, "", "/Type /X", "<< /Length 33 /Type /X >>\nstream\n", false},
        {true, longer, "/DCTDecode", "/W 1", "<< /Length 33 /Filter /DCTDecode /W 1 >>\nstream\n", false},
        {true, "", "", "", "<< /Length 0 >>\nstream\n", false},
    };
    for (const auto& c : cases) {
        PdfObjectTable table(c.compress);
        const int number = table.addStream(c.extras, c.data, c.filter);
        const std::string& body = table.body(number);
        // rfind from position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(body.rfind(c.expectedHead, 0), 0u) << body;
        if (c.compressed) {
            const std::string stored = test::streamData(body);
            EXPECT_NE(body.find("/Length " + std::to_string(stored.size()) + " /Filter /FlateDecode >>"),
                      std::string::npos);
            // The zlib header's second byte reflects the level: 0xDA belongs to the high levels,
            // 0x01 in the next test to the fastest.
            EXPECT_EQ(stored.substr(0, 2), "\x78\xDA");
            EXPECT_EQ(inflateZlib(stored), c.data);
        } else {
            EXPECT_EQ(body, c.expectedHead + c.data + "\nendstream");
        }
    }
}

TEST(PdfObjectTable, ShortStreamsAreDeflatedAtTheFastestLevel) {
    const std::string longer(33, 'b');
    PdfObjectTable table(true);
    const std::string& body = table.body(table.addShortStream(longer));
    const std::string stored = test::streamData(body);
    EXPECT_NE(body.find("/Length " + std::to_string(stored.size()) + " /Filter /FlateDecode >>"), std::string::npos);
    EXPECT_EQ(stored.substr(0, 2), "\x78\x01");
    EXPECT_EQ(inflateZlib(stored), longer);

    // Two ways to stay plain: 32 bytes with compression on, and 33 bytes with it off.
    for (const bool compress : {true, false}) {
        PdfObjectTable plain(compress);
        const std::string data = compress ? std::string(32, 'a') : longer;
        // A copy, not a reference: the addStream call below grows the table's vector and may move
        // its strings.
        const std::string shortBody = plain.body(plain.addShortStream(data));
        EXPECT_EQ(shortBody, plain.body(plain.addStream({}, data, {}))) << compress;
    }
}

TEST(PdfObjectTable, PixelStreamsDeflateTheirRunLengthFormWhenGivenOne) {
    const std::string flat(6000, '\xff');
    const std::string runs = halvingRunLength(flat);
    const struct {
        const char* name;
        bool compress;
        std::string_view runs;
        const char* filter;
    } cases[] = {
        {"with runs", true, runs, " /Filter [/FlateDecode /RunLengthDecode] /W 1 >>"},
        {"without runs", true, {}, " /Filter /FlateDecode /W 1 >>"},
        {"uncompressed file", false, runs, "<< /Length 6000 /W 1 >>"},
    };
    for (const auto& c : cases) {
        PdfObjectTable table(c.compress);
        const std::string& body = table.body(table.addPixelStream("/W 1", flat, c.runs));
        // The text expected in the last case begins at the opening brackets, which also shows that
        // no filter is written.
        EXPECT_NE(body.find(c.filter), std::string::npos) << c.name << ": " << body.substr(0, 80);
        // Whichever form was stored, undoing the filters has to give the original pixels.
        EXPECT_EQ(test::streamText(body), flat) << c.name;
    }
}

TEST(PdfObjectTable, StreamsCompressedSideBySideGiveTheSameFile) {
    std::string page;
    for (int i = 0; i < 4000; ++i) page += "q 1 0 0 1 " + std::to_string(i % 97) + " 20 cm /F1 11 Tf <0041> Tj Q\n";
    // Lengths 0 and 32 stay plain, 33 is the first to be deflated, and the long ones give the
    // parallel tasks unequal work.
    const std::vector<std::string> data = {"", std::string(32, 'a'), std::string(33, 'b'), page, page.substr(7),
                                           page.substr(0, 900)};
    const std::vector<std::string_view> views(data.begin(), data.end());
    for (const bool compress : {true, false}) {
        PdfObjectTable oneByOne(compress), sideBySide(compress);
        for (const std::string& text : data) oneByOne.addStream({}, text, {});
        const std::vector<std::string> packed = sideBySide.compressAll(views);
        ASSERT_EQ(packed.size(), data.size());
        for (std::size_t i = 0; i < data.size(); ++i) {
            EXPECT_EQ(packed[i].empty(), !compress || data[i].size() <= 32) << i;
            sideBySide.addCompressedStream(views[i], packed[i]);
        }
        // Comparing whole files covers numbering, offsets and the identifier as well as the
        // streams.
        EXPECT_EQ(sideBySide.serialise(1, 2), oneByOne.serialise(1, 2)) << compress;
    }
}

TEST(PdfObjectTable, CrossReferenceRowsPointAtTheirObjects) {
    PdfObjectTable table(true);
    // The lengths run from 0 to 407, so the offsets are irregular; the first body is empty and is
    // written as null.
    for (int i = 0; i < 12; ++i) table.add(std::string(static_cast<std::size_t>(i * 37), 'x'));
    const std::string file = asText(table.serialise(1, 12));

    EXPECT_EQ(file.substr(0, 15), "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    // The leading line break keeps the search from matching the end of startxref; adding 1 steps
    // over it.
    const std::size_t xref = file.rfind("\nxref\n") + 1;
    const std::size_t startxref = file.rfind("startxref\n");
    EXPECT_EQ(std::stoull(file.substr(startxref + 10)), xref);
    EXPECT_EQ(file.substr(xref, 30), "xref\n0 13\n0000000000 65535 f \n");
    for (int n = 1; n <= 12; ++n) {
        // The two lines before the rows take 10 bytes, and row 0 is the free entry, so object 1's
        // row starts 30 bytes after xref.
        const std::string row = file.substr(xref + 10 + static_cast<std::size_t>(n) * 20, 20);
        EXPECT_EQ(row.substr(10), " 00000 n \n");
        const std::size_t offset = std::stoull(row.substr(0, 10));
        EXPECT_EQ(file.compare(offset, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0) << n;
    }
    EXPECT_NE(file.find("trailer\n<< /Size 13 /Root 1 0 R /Info 12 0 R /ID [<"), std::string::npos);
    EXPECT_EQ(file.substr(file.size() - 7), "\n%%EOF\n");
}

}  // namespace
}  // namespace lumicel::render
