/*
 * Writes archives and has the `unzip` command judge them, so the format is checked by an
 * independent reader. One test covers chunked and whole entries, their order, dates and contents;
 * the other covers the limit on entries. The first needs a shell with `unzip`, `grep`, `tr` and
 * `cmp`.
 */
#include "io/xlsx/xlsx_archive_writer.h"

#include <gtest/gtest.h>

#include "io/test_files.h"
#include "io/xlsx/xlsx_writer_test_support.h"

namespace lumicel::io::xlsx {
namespace {

// Whole cells are added until the size is reached, so the text may run over by part of a cell. The
// multiplier varies the values: 0, 7919, 15838 and so on.
std::string sample(std::size_t bytes) {
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i) text += "<c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string(i * 7919 % 100003) + "</v></c>";
    return text;
}

TEST(XlsxArchiveWriterTest, ChunkedAndWholeEntriesReadBackInPartOrder) {
    const std::string big = sample(300000);
    std::vector<PackagePart> parts{{"xl/worksheets/sheet2.xml", big}, {"docProps/app.xml", "<a/>"},
                                   {"xl/worksheets/sheet1.xml", std::string()}, {"[Content_Types].xml", "<b/>"}};
    // Only `big` reaches the 100000 bytes for chunking, and it makes five chunks; the empty sheet
    // takes the whole-entry way. `parts` is copied on each pass.
    for (unsigned threads : {1u, 3u}) {
        ArchiveOptions options;
        options.chunkBytes = 70000;  // the last chunk is shorter than the others
        options.parallelFromBytes = 100000;
        options.threads = threads;
        const auto archive = writeArchive(parts, options);
        ASSERT_TRUE(archive);
        testsupport::ScratchDir dir;
        const auto file = dir.write("a.zip", std::string(archive->begin(), archive->end()));
        EXPECT_EQ(testsupport::run("unzip -t '" + file.string() + "'"), 0);
        // Two date patterns, because builds of `unzip` print dates differently; all 4 entries must
        // match.
        EXPECT_EQ(testsupport::run("unzip -l '" + file.string() + "' | grep -c '2000-01-01 00:00\\|01-01-2000 00:00' | grep -qx 4"), 0);
        EXPECT_EQ(testsupport::run("unzip -Z1 '" + file.string() + "' | tr '\\n' ' ' | grep -qx '\\[Content_Types\\].xml "
                                   "docProps/app.xml xl/worksheets/sheet1.xml xl/worksheets/sheet2.xml '"), 0);
        const auto sheet = dir.write("sheet2.xml", big);
        EXPECT_EQ(testsupport::run("unzip -p '" + file.string() + "' xl/worksheets/sheet2.xml | cmp -s - '" +
                                   sheet.string() + "'"), 0);
    }
}

// 65536 entries are one too many, and dropping one leaves the largest count accepted.
TEST(XlsxArchiveWriterTest, TooManyEntriesGiveNoArchive) {
    std::vector<PackagePart> parts(65536, PackagePart{"x.xml", ""});
    for (std::size_t i = 0; i < parts.size(); ++i) parts[i].first = "p" + std::to_string(i);
    EXPECT_FALSE(writeArchive(parts, {}));
    parts.pop_back();
    EXPECT_TRUE(writeArchive(std::move(parts), {}));
}

}  // namespace
}  // namespace lumicel::io::xlsx
