#include "io/xlsx/write/xlsx_archive_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <iterator>
#include <optional>
#include <random>

#include "io/test_files.h"
#include "io/xlsx/write/xlsx_chunked_part_writer.h"
#include "io/xlsx/write/xlsx_writer_test_support.h"

namespace lumicel::io::xlsx {
namespace {

std::string sample(std::size_t bytes) {
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i) text += "<c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string(i * 7919 % 100003) + "</v></c>";
    return text;
}

TEST(XlsxArchiveWriterTest, ChunkedAndWholeEntriesReadBackInPartOrder) {
    const std::string big = sample(300000);
    const std::vector<PackageEntry> parts{{"xl/worksheets/sheet2.xml", big},
                                          {"docProps/app.xml", "<a/>"},
                                          {"xl/worksheets/sheet1.xml", std::string()},
                                          {"[Content_Types].xml", "<b/>"}};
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
        EXPECT_EQ(testsupport::run("unzip -l '" + file.string() + "' | grep -c '2000-01-01 00:00\\|01-01-2000 00:00' | grep -qx 4"), 0);
        EXPECT_EQ(testsupport::run("unzip -Z1 '" + file.string() + "' | tr '\\n' ' ' | grep -qx '\\[Content_Types\\].xml "
                                   "docProps/app.xml xl/worksheets/sheet1.xml xl/worksheets/sheet2.xml '"), 0);
        const auto sheet = dir.write("sheet2.xml", big);
        EXPECT_EQ(testsupport::run("unzip -p '" + file.string() + "' xl/worksheets/sheet2.xml | cmp -s - '" +
                                   sheet.string() + "'"), 0);
    }
}

// A producer giving the text in pieces of `step` bytes.
PartProducer piecesOf(const std::string& text, std::size_t step) {
    return [&text, step, at = std::size_t{0}](std::string& out) mutable {
        out.append(text, at, step);
        at += step;
        return at < text.size();
    };
}

TEST(XlsxArchiveWriterTest, StreamedPartsGiveTheBytesOfWholeOnesOnAnyNumberOfThreads) {
    ArchiveOptions options;
    options.chunkBytes = 10000;
    options.parallelFromBytes = 25000;
    // Below the parallel size, on it, a whole number of chunks, one batch of
    // chunks plus a byte, and several batches.
    for (std::size_t size : {0, 100, 24999, 25000, 60000, 80001, 300017}) {
        const std::string text = sample(size).substr(0, size);
        options.threads = 1;
        const auto whole = writeArchive(
            {{"xl/worksheets/sheet1.xml", text}, {"_rels/.rels", "<r/>"}, {"xl/tables/table1.xml", sample(900)}},
            options);
        ASSERT_TRUE(whole);
        for (unsigned threads : {1u, 3u}) {
            options.threads = threads;
            for (std::size_t step : {1000, 7777, 50000}) {
                const auto streamed = writeArchive({{"xl/worksheets/sheet1.xml", std::string(), piecesOf(text, step)},
                                                    {"_rels/.rels", "<r/>"},
                                                    {"xl/tables/table1.xml", sample(900)}},
                                                   options);
                ASSERT_TRUE(streamed);
                EXPECT_EQ(*whole, *streamed) << size << " in pieces of " << step << " on " << threads << " threads";
            }
        }
    }
}

TEST(XlsxArchiveWriterTest, TooManyEntriesGiveNoArchive) {
    std::vector<PackageEntry> parts(65536, PackageEntry{"x.xml", ""});
    for (std::size_t i = 0; i < parts.size(); ++i) parts[i].name = "p" + std::to_string(i);
    EXPECT_FALSE(writeArchive(parts, {}));
    parts.pop_back();
    EXPECT_TRUE(writeArchive(std::move(parts), {}));
}

// Produced and deflated for real: the smallest size the format cannot hold,
// whose zeros shrink to a few MiB at level 1.
TEST(XlsxArchiveWriterTest, PartOfFourGibibytesGivesNoArchive) {
    const std::string zeros(1 << 20, '0');
    constexpr std::uint64_t size = 0xFFFFFFFFu;
    const PartProducer produce = [&zeros, made = std::uint64_t{0}](std::string& out) mutable {
        const std::uint64_t step = std::min<std::uint64_t>(zeros.size(), size - made);
        out.append(zeros, 0, step);
        made += step;
        return made < size;
    };
    ArchiveOptions options;
    options.level = 1;
    EXPECT_FALSE(writeArchive({{"xl/worksheets/sheet1.xml", std::string(), produce}}, options));
}

// A sheet whose rows and shared texts both cross several chunks: the package
// has the same bytes on any number of threads, and its parts read back as
// the texts their producers give one chunk after another.
TEST(XlsxArchiveWriterTest, ChunkedPartsGiveTheSameBytesOnAnyNumberOfThreads) {
    model::Workbook workbook("Libro.xlsx");
    auto sheet = std::make_unique<model::Sheet>("s1", "Hoja1");
    for (int row = 1; row <= 20000; ++row) {
        sheet->setCell(row, 1, model::Cell::makeNumber(row * 1.25, 0));
        sheet->setCell(row, 2, model::Cell::makeString("texto " + std::to_string(row), 0));
    }
    workbook.adoptSheet(std::move(sheet));
    const auto package = writeXlsxPackage(workbook, nullptr, testsupport::fixedTimeOptions());
    ASSERT_EQ(package.index(), 0u);
    const std::vector<PackageEntry>& parts = std::get<0>(package);
    std::optional<std::vector<std::uint8_t>> first;
    for (unsigned threads : {1u, 2u, 5u}) {
        ArchiveOptions options;
        options.threads = threads;
        const auto archive = writeArchive(parts, options);
        ASSERT_TRUE(archive);
        if (!first) first = archive;
        EXPECT_EQ(*archive, *first) << threads << " threads";
    }
    testsupport::ScratchDir dir;
    const auto file = dir.write("a.xlsx", std::string(first->begin(), first->end()));
    EXPECT_EQ(testsupport::run("unzip -tq '" + file.string() + "' > /dev/null"), 0);
    for (const PackageEntry& part : parts) {
        if (!part.produce) continue;
        const auto text = dir.write("part", testsupport::producedText(PartProducer(part.produce)));
        EXPECT_EQ(testsupport::run("unzip -p '" + file.string() + "' '" + part.name + "' | cmp -s - '" +
                                   text.string() + "'"),
                  0)
            << part.name;
    }
}

// Short distinct texts of random letters, some outside ASCII, which the
// fastest level deflates about as well as level 5, and numbered codes, whose
// runs only a longer search finds.
std::string distinctTexts(std::size_t bytes) {
    static constexpr const char* kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k",
                                               "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v",
                                               "w", "x", "y", "z", "ñ", "é", "ü", "€", "中"};
    std::string text;
    std::mt19937 random(7);
    while (text.size() < bytes) {
        text += "<si><t>";
        for (unsigned letters = 4 + random() % 9; letters > 0; --letters) text += kLetters[random() % std::size(kLetters)];
        text += "</t></si>";
    }
    return text;
}

std::string numberedCodes(std::size_t bytes) {
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i) text += "<si><t>C" + std::to_string(i * 7) + "</t></si>";
    return text;
}

// A part offering a cheaper level is deflated at it where its first chunk
// grows by at most 2 % at it, else at the archive's level; in one chunk as in
// many, and never above the archive's level.
TEST(XlsxArchiveWriterTest, ChunkedPartsTakeTheirCheaperLevelWhereItCostsLittle) {
    const auto archiveOf = [](const std::string& text, std::size_t chunks, std::optional<int> cheaper, int level) {
        const std::size_t each = (text.size() + chunks - 1) / chunks;
        ArchiveOptions options;
        options.level = level;
        options.parallelFromBytes = 1 << 20;
        ChunkedPartWriter writer(
            chunks, [&text, each](std::size_t i, std::string& out) { out += text.substr(i * each, each); }, cheaper);
        const auto archive = writeArchive({{"xl/sharedStrings.xml", std::string(), std::move(writer)}}, options);
        EXPECT_TRUE(archive);
        return archive.value_or(std::vector<std::uint8_t>());
    };
    const std::string distinct = distinctTexts(3 << 20);
    const std::string codes = numberedCodes(3 << 20);
    for (std::size_t chunks : {1u, 4u}) {
        EXPECT_EQ(archiveOf(distinct, chunks, 1, 5), archiveOf(distinct, chunks, std::nullopt, 1)) << chunks;
        EXPECT_NE(archiveOf(distinct, chunks, 1, 5), archiveOf(distinct, chunks, std::nullopt, 5)) << chunks;
        EXPECT_EQ(archiveOf(codes, chunks, 1, 5), archiveOf(codes, chunks, std::nullopt, 5)) << chunks;
        EXPECT_EQ(archiveOf(distinct, chunks, 3, 0), archiveOf(distinct, chunks, std::nullopt, 0)) << chunks;
    }
}

}  // namespace
}  // namespace lumicel::io::xlsx
