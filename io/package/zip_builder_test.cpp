/*
 * Builds archives with buildArchive or ArchiveBuilder and checks them from three sides: read back
 * through openArchive, parsed as raw records and header bytes, and handed to command-line tools.
 * Cases about one header field or one entry work on the bytes directly, while the cases on sorting
 * and format limits go through buildArchive, which takes its parts by value so that one list can
 * serve several calls. TimeZone changes the environment of the whole process for the length of a
 * scope, and runCommand turns a tool's output into text to search.
 */
#include "io/package/zip_builder.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/package/zip_archive.h"
#include "io/package/zip_directory.h"
#include "io/package/zip_part_order.h"
#include "io/package/zip_test_support.h"
#include "io/test_files.h"

namespace lumicel::io::zip {
namespace {

using testsupport::le16At;
using testsupport::makeArchive;

constexpr Limits kNoLimits{UINT64_MAX, UINT64_MAX, 0, 0};
// DOS dates pack the years since 1980 from bit 9, the month from bit 5 and the day below, so
// 2000-01-01 is 20, 1, 1, or 10273.
constexpr std::uint32_t kDosDate2000 = (20u << 9) | (1u << 5) | 1u;

std::string sheet(int n) { return "xl/worksheets/sheet" + std::to_string(n) + ".xml"; }

// Standard error is merged into the result, so a tool that is not installed shows its message in
// the failed expectation. If the pipe cannot be opened the text is empty, and searches for a
// success message fail.
std::string runCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}

// Sets TZ while it is in scope and puts back the earlier value, or the earlier absence of one.
// tzset must follow each change for the C library to take it up.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        // The value is copied because the pointer from getenv may not survive the setenv below.
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (previous_) setenv("TZ", previous_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

TEST(ZipBuilder, SortsPartsIntoTheFixedOrder) {
    std::vector<PackageEntry> parts = {
        {sheet(10), "s10"},          {"xl/comments1.xml", "c"}, {sheet(2), "s2"},
        {"xl/styles.xml", "st"},     {"xl/worksheets/_rels/sheet2.xml.rels", "r"},
        {"[Content_Types].xml", "ct"},
    };
    const auto bytes = buildArchive(std::move(parts), 6);
    ASSERT_TRUE(bytes.has_value());
    const auto archive = openArchive(*bytes, kNoLimits);
    ASSERT_NE(archive, nullptr);
    // Sheet 2 ranks 11 and sheet 10 ranks 19, so they sort by number rather than by text. The
    // comments and the sheet relationships share the last rank and keep their input order.
    EXPECT_EQ(archive->entryNames(),
              (std::vector<std::string>{"[Content_Types].xml", "xl/styles.xml", sheet(2), sheet(10), "xl/comments1.xml",
                                        "xl/worksheets/_rels/sheet2.xml.rels"}));
    EXPECT_EQ(archive->readText(sheet(10)), "s10");
}

TEST(ZipBuilder, EmptyListGivesABareEndRecord) {
    const auto bytes = buildArchive({}, 6);
    ASSERT_TRUE(bytes.has_value());
    // An end record with no entries and no comment is its signature and 18 zero bytes, 22 in all.
    EXPECT_EQ(*bytes, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

TEST(ZipBuilder, LevelsAreClampedAndDeflateUsedAboveZero) {
    const std::vector<PackageEntry> parts = {{"xl/workbook.xml", std::string(5000, 'w')}};
    EXPECT_EQ(buildArchive(parts, -3), buildArchive(parts, 0));
    EXPECT_EQ(buildArchive(parts, 12), buildArchive(parts, 9));
    const std::string stored = *buildArchive(parts, 0);
    const std::string deflated = *buildArchive(parts, 6);
    // Method 0 is stored and 8 is Deflate.
    EXPECT_EQ(readCentralDirectory(stored).at(0).method, 0);
    EXPECT_EQ(readCentralDirectory(deflated).at(0).method, 8);
    EXPECT_LT(deflated.size(), stored.size());
}

TEST(ZipBuilder, EntriesAreDatedMidnightFirstOfJanuary2000InEveryTimeZone) {
    for (const char* zone : {"UTC", "Europe/Madrid", "America/New_York"}) {
        SCOPED_TRACE(zone);
        const TimeZone timeZone(zone);
        const std::string bytes = makeArchive({{"a.xml", "<a/>"}, {"b.xml", "<b/>"}}, 6);
        for (std::size_t pos = bytes.find("PK\x03\x04"); pos != std::string::npos;
             pos = bytes.find("PK\x03\x04", pos + 4)) {
            // A local header has the time at offset 10 and the date at 12. Midnight packs to zero.
            EXPECT_EQ(le16At(bytes, pos + 10), 0u);
            EXPECT_EQ(le16At(bytes, pos + 12), kDosDate2000);
        }
        for (std::size_t pos = bytes.find("PK\x01\x02"); pos != std::string::npos;
             pos = bytes.find("PK\x01\x02", pos + 4)) {
            // Directory records carry one more 16-bit field before these, so both lie two bytes
            // further on.
            EXPECT_EQ(le16At(bytes, pos + 12), 0u);
            EXPECT_EQ(le16At(bytes, pos + 14), kDosDate2000);
        }
    }
}

TEST(ZipBuilder, EntryCopiesItsBytes) {
    std::string content = "original";
    ArchiveBuilder builder;
    builder.addEntry("a.txt", content.data(), content.size(), 0);
    // The new text has the same length, so a builder that kept only the pointer would most likely
    // deliver "changed!".
    content = "changed!";
    const auto bytes = builder.finish();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(openArchive(*bytes, kNoLimits)->readText("a.txt"), "original");
}

TEST(ZipBuilder, RefusesWhatTheFormatCannotHold) {
    // The entries have empty contents, so only their count can reach a limit. The names p0 to
    // p65534 are distinct.
    std::vector<PackageEntry> many(65535);
    for (std::size_t i = 0; i < many.size(); ++i) many[i].first = "p" + std::to_string(i);
    const auto full = buildArchive(many, 0);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(openArchive(*full, kNoLimits)->entryCount(), 65535);
    many.emplace_back("one-too-many", "");
    EXPECT_EQ(buildArchive(std::move(many), 0), std::nullopt);

    // The name length is a 16-bit field, so 65,535 bytes is the longest name it can state.
    EXPECT_TRUE(buildArchive({{std::string(65535, 'n'), "x"}}, 6).has_value());
    EXPECT_EQ(buildArchive({{std::string(65536, 'n'), "x"}}, 6), std::nullopt);
}

TEST(ZipBuilder, OtherReadersAcceptTheArchive) {
    std::vector<PackageEntry> parts;
    for (const std::string& name : expectedPartNames(3, true)) parts.emplace_back(name, "<x>" + name + "</x>");
    parts.emplace_back("xl/media/blob.bin", std::string(100000, '\x7f'));
    const auto bytes = buildArchive(parts, 6);
    ASSERT_TRUE(bytes.has_value());
    const io::testsupport::ScratchDir dir;
    const std::string path = dir.write("package.zip", *bytes).string();

    const std::string tested = runCommand("unzip -t '" + path + "'");
    EXPECT_NE(tested.find("No errors detected"), std::string::npos) << tested;
    const std::string listing = runCommand("zipinfo -T '" + path + "'");
    EXPECT_NE(listing.find("20000101.000000 [Content_Types].xml"), std::string::npos) << listing;
    const std::string python = runCommand("python3 -m zipfile -t '" + path + "'");
    EXPECT_NE(python.find("Done testing"), std::string::npos) << python;
    // Python prints "Done testing" even after it names a corrupted member, so that word must be
    // checked for as well.
    EXPECT_EQ(python.find("corrupted"), std::string::npos) << python;
}

}  // namespace
}  // namespace lumicel::io::zip
