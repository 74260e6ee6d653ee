/*
 * Exercises the archive reader on ZIP packages loaded as fixtures or built in memory. Many tests
 * overwrite a field of the first central directory record, so that the archive still opens but a
 * later read of the entry is refused. A read is judged by its returned bytes, by the running
 * bytesRead count and, in places, by isDamaged, which separates bad data from a refused budget.
 * That count belongs to the archive and grows with each read, so the order of reads within a test
 * matters. Streamed reads are repeated with inflation on the calling thread and on a second one.
 */
#include "io/package/zip_archive.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/package/zip_test_support.h"

namespace lumicel::io::zip {
namespace {

using testsupport::firstDirectoryRecord;
using testsupport::makeArchive;
using testsupport::patch16;
using testsupport::patch32;
using testsupport::readFixture;

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();
// A zero ratio switches the ratio rule off, whereas a zero byte limit would refuse everything;
// hence the maximum value in the first two fields.
constexpr Limits kNoLimits{kUnlimited, kUnlimited, 0, 0};
// 256 MiB per entry, 1 GiB in total, and 1000 returned bytes per archive byte with a floor of 16
// MiB.
constexpr Limits kXlsxLimits{268435456, 1073741824, 1000, 16777216};

// Must stay byte for byte equal to xl/deflated.xml in the fixtures: 24 bytes of opening, 200 cells
// of 22 bytes and 4 of closing, 4428 in all.
std::string fixtureXml() {
    std::string xml = "<?xml version=\"1.0\"?><r>";
    for (int i = 0; i < 200; ++i) xml += "<c r=\"A1\"><v>1</v></c>";
    return xml + "</r>";
}

// The 17 bytes of stored.txt in the fixtures; changing them means rebuilding those files.
const std::string kStoredText = "texto almacenado\n";

// Takes the bytes by value and moves them on, so a test can pass a temporary or keep its own copy
// for patching.
std::unique_ptr<Archive> open(std::string bytes, const Limits& limits = kNoLimits) {
    return openArchive(std::move(bytes), limits);
}

TEST(ZipArchive, EndRecordGate) {
    // The smallest archive: a 4-byte signature and 18 zero bytes, which declare no entries and no
    // comment.
    const std::string endRecord = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    EXPECT_EQ(open(std::string(21, 'x')), nullptr);
    // The two pointer overloads differ in argument order. This one takes the data first and sees
    // 21 of the 22 bytes; the next takes the size first and sees them all.
    EXPECT_EQ(openArchive(endRecord.data(), 21, kNoLimits), nullptr);
    const auto bare = openArchive(endRecord.size(), endRecord.data(), kNoLimits);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->entryCount(), 0);
    // The signature may start at most 65557 bytes before the end.
    EXPECT_NE(open(endRecord + std::string(65535, ' ')), nullptr);
    // 22 + 65536 puts the signature 65558 bytes before the end, one too far; the line above sits
    // exactly on the limit.
    EXPECT_EQ(open(endRecord + std::string(65536, ' ')), nullptr);
    // Fewer than 22 bytes after the signature do not count.
    EXPECT_EQ(open(std::string(30, ' ') + endRecord.substr(0, 21)), nullptr);
    // At 48 bytes the text passes the length rule, so it is the missing signature that refuses it.
    EXPECT_EQ(open("not a zip archive, just some text of some length"), nullptr);
}

TEST(ZipArchive, ReadsStoredAndDeflatedEntriesWithComment) {
    // zip64.zip keeps its sizes, and the second entry its offset, in Zip64 extra fields only.
    for (const char* fixture : {"mixed.zip", "descriptors.zip", "zip64.zip"}) {
        SCOPED_TRACE(fixture);
        const auto archive = open(readFixture(fixture));
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(archive->readText("stored.txt"), kStoredText);
        EXPECT_EQ(archive->readText("xl/deflated.xml"), fixtureXml());
        // Checked before readBytes, which reads stored.txt again and would add another 17 bytes to
        // the 4445 counted here.
        EXPECT_EQ(archive->bytesRead(), kStoredText.size() + fixtureXml().size());
        const auto bytes = archive->readBytes("stored.txt");
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), kStoredText);
    }
    const auto archive = open(readFixture("mixed.zip"));
    EXPECT_EQ(archive->entryNames(), (std::vector<std::string>{"stored.txt", "xl/deflated.xml", "empty.txt"}));
    EXPECT_EQ(archive->entryCount(), 3);
    // An empty entry is a successful read of no bytes, distinct from the nullopt of a missing
    // name.
    EXPECT_EQ(archive->readText("empty.txt"), "");
    EXPECT_EQ(archive->entrySize("xl/deflated.xml"), fixtureXml().size());
    EXPECT_EQ(archive->entrySize("missing.xml"), std::nullopt);
    EXPECT_EQ(archive->totalUncompressedSize(), kStoredText.size() + fixtureXml().size());
    EXPECT_TRUE(archive->hasEntry("/stored.txt"));
    // A prefix of a name is not a match.
    EXPECT_FALSE(archive->hasEntry("stored"));
    EXPECT_EQ(archive->readText("missing.xml"), std::nullopt);
}

TEST(ZipArchive, DuplicatedNameFindsTheFirst) {
    const auto archive = open(readFixture("duplicate.zip"));
    ASSERT_NE(archive, nullptr);
    // Both records stay listed under the same name; lookup by name reaches the first, at index 0.
    EXPECT_EQ(archive->entryNames(), (std::vector<std::string>{"dup.txt", "dup.txt"}));
    EXPECT_EQ(archive->findEntry("dup.txt"), 0);
    EXPECT_EQ(archive->readText("dup.txt"), "primero");
}

TEST(ZipArchive, DamagedEntriesFailAndCountWhatTheyDelivered) {
    const auto flipped = open(readFixture("flipped.zip"));
    ASSERT_NE(flipped, nullptr);
    EXPECT_EQ(flipped->readText("stored.txt"), std::nullopt);
    // The CRC-32 can be compared only after the last byte, so all 17 bytes were delivered and stay
    // counted although the read fails.
    EXPECT_EQ(flipped->bytesRead(), kStoredText.size());
    EXPECT_EQ(flipped->readBytes("xl/deflated.xml"), std::nullopt);

    const auto truncated = open(readFixture("truncated.zip"));
    ASSERT_NE(truncated, nullptr);
    // The size comes from the directory, so it is still reported in full when the data behind it
    // is cut.
    EXPECT_EQ(truncated->entrySize("xl/deflated.xml"), fixtureXml().size());
    EXPECT_EQ(truncated->readText("xl/deflated.xml"), std::nullopt);
    EXPECT_LT(truncated->bytesRead(), fixtureXml().size());
}

TEST(ZipArchive, Zip64SizesWithoutTheirExtraFieldFailCleanly) {
    std::string bytes = makeArchive({{"stored.txt", kStoredText}}, 0);
    const std::size_t record = firstDirectoryRecord(bytes);
    // Offsets 20 and 24 of a directory record hold the compressed and uncompressed sizes. All ones
    // in them means that the real value is in a Zip64 extra field, which this entry lacks.
    patch32(bytes, record + 20, 0xFFFFFFFF);
    patch32(bytes, record + 24, 0xFFFFFFFF);
    const auto archive = open(std::move(bytes));
    // The archive opens all the same; the contradiction surfaces when the entry is read, before
    // any byte is delivered.
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->readText("stored.txt"), std::nullopt);
    EXPECT_EQ(archive->bytesRead(), 0u);

    const auto zip64 = open(readFixture("zip64.zip"));
    ASSERT_NE(zip64, nullptr);
    EXPECT_EQ(zip64->entrySize("xl/deflated.xml"), fixtureXml().size());
    EXPECT_EQ(zip64->totalUncompressedSize(), kStoredText.size() + fixtureXml().size());
}

TEST(ZipArchive, DeclaredSizeMustMatchTheDeliveredBytes) {
    const std::string content(40000, 'a');
    const std::string archive = makeArchive({{"a.txt", content}}, 0);
    // The copies below keep the archive's length, so this offset holds for them too.
    const std::size_t record = firstDirectoryRecord(archive);

    std::string shortDeclared = archive;  // delivers more than declared
    patch32(shortDeclared, record + 24, 20000);
    const auto overrun = open(shortDeclared);
    ASSERT_NE(overrun, nullptr);
    EXPECT_EQ(overrun->readText("a.txt"), std::nullopt);
    // A second piece of 16384 would make 32768, past the declared 20000, so it is refused
    // uncounted.
    EXPECT_EQ(overrun->bytesRead(), 16384u);  // the first piece, not the one that overran

    std::string longDeclared = archive;  // stops short
    patch32(longDeclared, record + 24, 50000);
    const auto underrun = open(longDeclared);
    ASSERT_NE(underrun, nullptr);
    EXPECT_EQ(underrun->readText("a.txt"), std::nullopt);
    // All 40000 bytes arrive and count before the shortfall against 50000 can be known.
    EXPECT_EQ(underrun->bytesRead(), content.size());
}

// The streamed read hands out the same bytes in pieces and keeps every rule of the whole read.
TEST(ZipArchive, StreamedReadDeliversPiecesUnderTheSameRules) {
    std::string content;
    // Over 600000 bytes exceeds two blocks of 262144, so the sink must be called several times,
    // yet the entry stays under the 700000 limit that "over" breaks by one byte.
    for (int i = 0; content.size() < 600000; ++i) content += "<c r=\"A" + std::to_string(i) + "\"><v>ñ</v></c>";
    const std::string bytes = makeArchive({{"big.xml", content}, {"over", std::string(700001, 'y')}}, 6);
    const auto archive = open(bytes, Limits{700000, kUnlimited, 0, 0});
    ASSERT_NE(archive, nullptr);
    std::string joined;
    std::size_t pieces = 0;
    const auto gather = [&](std::string_view piece) {
        joined.append(piece);
        ++pieces;
        return true;
    };
    EXPECT_TRUE(archive->readStreamed("big.xml", gather));
    EXPECT_EQ(joined, content);
    EXPECT_GT(pieces, 1u);
    EXPECT_EQ(archive->bytesRead(), content.size());

    joined.clear();
    EXPECT_FALSE(archive->readStreamed("over", gather));  // declared over the budget: nothing inflated
    EXPECT_TRUE(joined.empty());
    EXPECT_FALSE(archive->readStreamed("missing", gather));

    std::size_t delivered = 0;
    EXPECT_FALSE(archive->readStreamed("big.xml", [&](std::string_view piece) {
        delivered += piece.size();
        return false;  // the reader stops at the first piece
    }));
    EXPECT_GT(delivered, 0u);
    // One piece is at most 262144 bytes, so stopping there leaves most of the entry unread.
    EXPECT_LT(delivered, content.size());

    const auto flipped = open(readFixture("flipped.zip"));
    ASSERT_NE(flipped, nullptr);
    joined.clear();
    EXPECT_FALSE(flipped->readStreamed("stored.txt", gather));  // the CRC is known only at the end
    EXPECT_EQ(joined.size(), kStoredText.size());
}

TEST(ZipArchive, UnknownMethodAndEncryptedEntriesReadNothing) {
    const std::string archive = makeArchive({{"a.txt", "abc"}}, 0);
    const std::size_t record = firstDirectoryRecord(archive);
    std::string bzip2 = archive;
    // Offset 10 is the compression method, and 12 stands for bzip2, which the reader does not
    // inflate.
    patch16(bzip2, record + 10, 12);
    std::string encrypted = archive;
    // Offset 8 holds the flags; bit 0 marks the entry as encrypted.
    patch16(encrypted, record + 8, 1);
    for (const std::string& bytes : {bzip2, encrypted}) {
        const auto opened = open(bytes);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->readText("a.txt"), std::nullopt);
        EXPECT_EQ(opened->bytesRead(), 0u);
    }
}

TEST(ZipArchive, NameLookup) {
    const auto archive = open(makeArchive({{"XL/Workbook.xml", "upper"}, {"xl/workbook.xml", "exact"},
                                           {"xl/Ñandú.xml", "wide"}},
                                          6));
    ASSERT_NE(archive, nullptr);
    struct Case {
        std::string name;
        int index;
    };
    // "xl/WORKBOOK.xml" has no exact match, so the first entry equal apart from case wins, index
    // 0, although index 1 would fit as well. The "Ñandú" row needs case folding beyond ASCII. "/"
    // is empty once its slash is dropped and finds nothing.
    const std::vector<Case> cases = {
        {"xl/workbook.xml", 1}, {"/xl/workbook.xml", 1}, {"//xl/workbook.xml", 1}, {"XL/Workbook.xml", 0},
        {"xl/WORKBOOK.xml", 0}, {"xl/ñANDÚ.XML", 2},    {"xl/workbook", -1},      {"/", -1},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(archive->findEntry(c.name), c.index) << c.name;
    EXPECT_EQ(archive->readText("/XL/WORKBOOK.XML"), "upper");
}

TEST(ZipArchive, BudgetPerEntryAndInTotal) {
    const std::string content(60, 'x');
    const auto archive = open(makeArchive({{"a", content}, {"big", std::string(101, 'y')}}, 0),
                              Limits{100, 250, 0, 0});
    ASSERT_NE(archive, nullptr);
    // The remaining budget is the smaller of the entry limit, 100, and what is left of the total,
    // 250.
    EXPECT_EQ(archive->remainingBudget(), 100u);
    EXPECT_EQ(archive->readText("big"), std::nullopt);  // declared over the budget: nothing inflated
    EXPECT_EQ(archive->bytesRead(), 0u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(archive->readText("a"), content);  // each read counts anew
    EXPECT_EQ(archive->bytesRead(), 240u);
    // Four reads of 60 leave 250 - 240 = 10, now below the entry limit, so a fifth read is refused
    // before it delivers anything.
    EXPECT_EQ(archive->remainingBudget(), 10u);
    EXPECT_EQ(archive->readText("a"), std::nullopt);
    EXPECT_EQ(archive->bytesRead(), 240u);
    // Refused by the budget, not by their data.
    EXPECT_FALSE(archive->isDamaged("a"));
    EXPECT_FALSE(archive->isDamaged("big"));
}

TEST(ZipArchive, RatioCapWithFloorAndSaturation) {
    const std::string bytes = makeArchive({{"a", "abc"}}, 0);
    const std::uint64_t size = bytes.size();
    struct Case {
        Limits limits;
        std::uint64_t remaining;
    };
    // The ratio cap is maxRatio times the archive size, raised to the floor if lower; the smallest
    // of it, the entry limit and the total then applies. In the third row the product would
    // overflow 64 bits and must saturate instead of wrapping to a small cap. The last two rows
    // show that a zero byte limit means no budget.
    const std::vector<Case> cases = {
        {{kUnlimited, kUnlimited, 2, 0}, 2 * size},
        {{kUnlimited, kUnlimited, 2, 16777216}, 16777216},
        {{kUnlimited, kUnlimited, kUnlimited, 0}, kUnlimited},
        {{50, kUnlimited, kUnlimited, 0}, 50},
        {kXlsxLimits, 16777216},
        {{0, kUnlimited, 0, 0}, 0},
        {{kUnlimited, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        const auto archive = open(bytes, c.limits);
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(archive->remainingBudget(), c.remaining) << c.limits.maxRatio;
    }
    const auto capped = open(bytes, Limits{kUnlimited, kUnlimited, 2, 0});
    ASSERT_EQ(capped->readText("a"), "abc");
    // The ratio cap covers the archive as a whole, so the 3 bytes just returned come off it.
    EXPECT_EQ(capped->remainingBudget(), 2 * size - 3);
}

TEST(ZipArchive, XlsxLimitsOnATwoMebibyteArchive) {
    // 2 MiB of stored bytes: the ratio cap (2000 MiB) is above the 1 GiB total.
    const auto archive = open(makeArchive({{"a", std::string(2 * 1048576, 'z')}}, 0), kXlsxLimits);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->remainingBudget(), 268435456u);
    EXPECT_TRUE(archive->readText("a").has_value());
    // Unchanged by the read: 1022 MiB of the total remain, so the 256 MiB entry limit still
    // decides.
    EXPECT_EQ(archive->remainingBudget(), 268435456u);
}

TEST(ZipArchive, EntriesSharingTheirDataCountEachRead) {
    std::string bytes = makeArchive({{"a", std::string(1000, 'q')}, {"b", std::string(1000, 'q')}}, 0);
    // Point the second record at the first entry's data.
    const std::size_t first = firstDirectoryRecord(bytes);
    // Starting 4 bytes on skips the first record's own signature.
    const std::size_t second = bytes.find("PK\x01\x02", first + 4);
    // Offset 42 is the position of the local header, and the first entry's lies at 0. Both
    // contents are equal, so b's size and CRC-32 still fit and the budget alone can refuse it.
    patch32(bytes, second + 42, 0);
    const auto archive = open(bytes, Limits{kUnlimited, 1500, 0, 0});
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(archive->readText("a").has_value());
    // The first read used 1000 of 1500 bytes; shared data earns no discount, and 500 are too few.
    EXPECT_EQ(archive->readText("b"), std::nullopt);
    EXPECT_EQ(archive->bytesRead(), 1000u);
}

}  // namespace
}  // namespace lumicel::io::zip

namespace lumicel::io::zip {
namespace {

// A deflated entry of several ring blocks, read on each road.
std::string largeSheet() {
    std::string xml;
    // At least 3 MiB, or 12 blocks of 262144. The varying numbers keep the text from being one
    // repeated row. About 79000 rows are made, so i * 7919 stays near 626 million, within int.
    for (int i = 0; xml.size() < 3 * 1048576; ++i)
        xml += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i * 7919 % 100003) + "</v></c></row>";
    return xml;
}

// Stored (level 0) and deflated entries.
class ZipArchiveStreamRoads : public ::testing::TestWithParam<int> {};

TEST_P(ZipArchiveStreamRoads, StreamedReadsKeepEveryRuleOnBothRoads) {
    const std::string sheet = largeSheet();
    const std::string bytes = makeArchive({{"sheet.xml", sheet}}, GetParam());
    const std::size_t record = firstDirectoryRecord(bytes);
    std::string badCrc = bytes;
    // Offset 16 is the declared CRC-32; flipping one bit guarantees a mismatch while the data
    // stays intact.
    badCrc[record + 16] = static_cast<char>(badCrc[record + 16] ^ 1);
    std::string cutData = bytes;  // the data ends early: for Deflate data, before its final block
    // Halves the declared compressed size and leaves the uncompressed one, so the input runs out
    // early.
    patch32(cutData, record + 20, static_cast<std::uint32_t>(bytes.size() / 2));
    std::string declaredShort = bytes;  // inflates past what it declares
    patch32(declaredShort, record + 24, static_cast<std::uint32_t>(sheet.size() - 1000));

    // The archives are held by reference, so the strings above must outlive the cases.
    struct Case {
        const char* name;
        const std::string& archive;
        bool stopEarly;
        bool whole;
        bool damaged;
    };
    // A consumer that stops makes the read false without marking the entry damaged; the three
    // patched archives do both.
    const Case cases[] = {
        {"intact", bytes, false, true, false},
        {"CRC mismatch", badCrc, false, false, true},
        {"truncated data", cutData, false, false, true},
        {"past the declared size", declaredShort, false, false, true},
        {"consumer stops early", bytes, true, false, false},
    };
    for (const InflateRoad road : {InflateRoad::callerThread, InflateRoad::secondThread, InflateRoad::automatic}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on road " + std::to_string(static_cast<int>(road)));
            const auto archive = open(c.archive);
            ASSERT_NE(archive, nullptr);
            archive->setInflateRoad(road);
            std::string joined;
            const bool whole = archive->readStreamed("sheet.xml", [&](std::string_view piece) {
                joined.append(piece);
                // The limit exceeds one block, so the stop comes after at least two pieces, with
                // blocks possibly already inflated ahead on the second thread.
                return !c.stopEarly || joined.size() < 300000;
            });
            EXPECT_EQ(whole, c.whole);
            EXPECT_EQ(archive->isDamaged("sheet.xml"), c.damaged);
            // What counts is what the sink received, including the piece it stopped at, not blocks
            // inflated ahead and never handed over.
            EXPECT_EQ(archive->bytesRead(), joined.size());
            // Even a failing read must have delivered a correct, ordered prefix of the entry.
            EXPECT_EQ(joined, sheet.substr(0, joined.size()));
            if (c.whole) {
                EXPECT_EQ(joined.size(), sheet.size());
            }
            if (c.stopEarly) {
                EXPECT_LT(joined.size(), sheet.size());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StoredAndDeflated, ZipArchiveStreamRoads, ::testing::Values(0, 6));

// The text read keeps the same rules as the streamed one.
TEST(ZipArchiveRoads, WholeReadRefusesDamagedDeflateData) {
    const std::string sheet = largeSheet();
    const std::string bytes = makeArchive({{"sheet.xml", sheet}}, 6);
    const std::size_t record = firstDirectoryRecord(bytes);
    std::string cutData = bytes;
    patch32(cutData, record + 20, static_cast<std::uint32_t>(bytes.size() / 2));
    std::string corrupt = bytes;
    // These bytes lie past the 30-byte local header and the 9-byte name, inside the Deflate data.
    for (std::size_t i = 100; i < 200; ++i) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
    const std::vector<std::pair<const std::string*, bool>> cases = {{&bytes, true}, {&cutData, false}, {&corrupt, false}};
    for (const auto& [archive, intact] : cases) {
        const auto opened = open(*archive);
        EXPECT_EQ(opened->readText("sheet.xml"), intact ? std::optional<std::string>(sheet) : std::nullopt);
        EXPECT_EQ(opened->isDamaged("sheet.xml"), !intact);
    }
}

// An exception from the consumer leaves through the read on either road, and the archive stays usable.
TEST(ZipArchiveRoads, ConsumerExceptionEndsTheRead) {
    const std::string sheet = largeSheet();
    // One archive serves both roads, so a read that ended in an exception must leave nothing
    // behind that disturbs the next.
    const auto archive = open(makeArchive({{"sheet.xml", sheet}}, 6));
    ASSERT_NE(archive, nullptr);
    for (const InflateRoad road : {InflateRoad::callerThread, InflateRoad::secondThread}) {
        archive->setInflateRoad(road);
        EXPECT_THROW(archive->readStreamed("sheet.xml", [](std::string_view) -> bool { throw std::bad_alloc(); }),
                     std::bad_alloc);
        std::size_t size = 0;
        // Reading the full size right after the throw shows that the entry can be inflated again
        // from its start.
        EXPECT_TRUE(archive->readStreamed("sheet.xml", [&](std::string_view piece) {
            size += piece.size();
            return true;
        }));
        EXPECT_EQ(size, sheet.size());
    }
}

}  // namespace
}  // namespace lumicel::io::zip
