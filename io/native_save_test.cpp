/*
 * Checks the choice between plain and gzip, the UTC text, the stamp when a save works, fails or is
 * told to leave it alone, and that streaming changes nothing in the stored bytes. The save tests
 * write into a scratch directory and compare the file or the workbook afterwards. largeWorkbook
 * exists to pass the 4 MiB threshold at which an unset compress option turns to gzip.
 */
#include "io/native_save.h"

#include <gtest/gtest.h>

#include "io/gzip.h"
#include "io/native_document.h"
#include "io/native_file.h"
#include "io/test_files.h"

namespace lumicel::io {
namespace {

using std::chrono::system_clock;

// The stamp "antes" looks like no timestamp, so a test can tell a stamp that was kept or restored
// from one that was set.
model::Workbook smallWorkbook() {
    model::Workbook workbook = model::Workbook::createDefault("Libro1.xlsx");
    workbook.modifiedAt = "antes";
    return workbook;
}

TEST(NativeSave, CompressionThreshold) {
    const std::string atLimit(kCompressAbove, 'a');
    const std::string aboveLimit(kCompressAbove + 1, 'a');
    NativeSaveOptions automatic;
    EXPECT_FALSE(isGzip(encodeNativeText(atLimit, automatic)));
    EXPECT_TRUE(isGzip(encodeNativeText(aboveLimit, automatic)));
    // A set option overrides the size both ways: false keeps a text over the limit plain, and true
    // packs one of two bytes.
    NativeSaveOptions never;
    never.compress = false;
    EXPECT_EQ(encodeNativeText(aboveLimit, never), aboveLimit);
    NativeSaveOptions always;
    always.compress = true;
    const std::string packed = encodeNativeText("{}", always);
    ASSERT_TRUE(isGzip(packed));
    EXPECT_EQ(std::get<0>(gunzip(packed)), "{}");
}

TEST(NativeSave, UtcTimestampText) {
    const auto at = [](long long milliseconds) {
        return formatUtcTime(system_clock::time_point(std::chrono::milliseconds(milliseconds)));
    };
    EXPECT_EQ(at(1709622489000), "2024-03-05T07:08:09+00:00");
    // The 999 ms are dropped, not rounded up; below zero, flooring takes -500 ms to the second
    // before the epoch.
    EXPECT_EQ(at(1709622489999), "2024-03-05T07:08:09+00:00");
    EXPECT_EQ(at(-500), "1969-12-31T23:59:59+00:00");
    EXPECT_EQ(at(0), "1970-01-01T00:00:00+00:00");
    const std::string now = nowUtcText();
    EXPECT_EQ(now.size(), 25u);
    EXPECT_EQ(now.substr(19), "+00:00");
}

TEST(NativeSave, StampIsKeptOnSuccess) {
    testsupport::ScratchDir dir;
    model::Workbook workbook = smallWorkbook();
    NativeSaveOptions options;
    options.modifiedAt = "2020-01-01";
    ASSERT_EQ(saveNative(workbook, dir.path("libro.lumicel"), options), std::nullopt);
    EXPECT_EQ(workbook.modifiedAt, "2020-01-01");
    const auto loaded = loadNative(dir.path("libro.lumicel"));
    ASSERT_EQ(loaded.index(), 0u);
    EXPECT_EQ(std::get<0>(loaded).modifiedAt, "2020-01-01");
    EXPECT_EQ(std::get<0>(loaded).ownedSheets.size(), 3u);

    // An empty modifiedAt asks for the current time, whose text has 25 characters.
    options.modifiedAt.clear();
    ASSERT_EQ(saveNative(workbook, dir.path("libro.lumicel"), options), std::nullopt);
    EXPECT_EQ(workbook.modifiedAt.size(), 25u);
}

TEST(NativeSave, FailedSaveRestoresTheStamp) {
    testsupport::ScratchDir dir;
    model::Workbook workbook = smallWorkbook();
    // The folder falta has not been made in the scratch directory, so the write fails after the
    // workbook was stamped.
    const auto failure = saveNative(workbook, dir.path("falta/libro.lumicel"), NativeSaveOptions{});
    ASSERT_TRUE(failure);
    // rfind from position 0 can match only at the start, so a result of 0 means the message begins
    // with this text; what follows is left open.
    EXPECT_EQ(failure->rfind("No se pudo guardar el archivo: " + dir.path("falta/libro.lumicel").string(), 0), 0u);
    EXPECT_EQ(workbook.modifiedAt, "antes");
}

TEST(NativeSave, WithoutStampTheTimestampIsWrittenUnchanged) {
    testsupport::ScratchDir dir;
    model::Workbook workbook = smallWorkbook();
    NativeSaveOptions options;
    options.stampModified = false;
    options.indent = 2;
    ASSERT_EQ(saveNative(workbook, dir.path("libro.json"), options), std::nullopt);
    EXPECT_EQ(workbook.modifiedAt, "antes");
    const std::string text = testsupport::readBytes(dir.path("libro.json"));
    EXPECT_NE(text.find("\n  \"modifiedAt\": \"antes\","), std::string::npos);
}

// Over 4 MiB of text, in many blocks: styles and cells past the first ones.
model::Workbook largeWorkbook() {
    model::Workbook workbook = smallWorkbook();
    model::Sheet& sheet = *workbook.ownedSheets.front();
    for (int i = 0; i < 12000; ++i) {
        core::Json patch(core::Json::Type::Object);
        // Gives each cell a number format of its own: for i = 10 it is "0,", then 10 % 9 + 1 = 2
        // zeros, then 10, so "0,0010".
        patch.set("numFmt", core::Json("0," + std::string(static_cast<std::size_t>(i % 9 + 1), '0') + std::to_string(i)));
        const std::size_t style = sheet.styles.intern(patch);
        sheet.setCell(i + 1, 1, model::Cell::makeNumber(i, static_cast<int>(style)));
    }
    return workbook;
}

// The file is written as it is serialised: its bytes are those of the whole text encoded at once.
TEST(NativeSave, StreamedFileHoldsTheBytesOfTheWholeText) {
    testsupport::ScratchDir dir;
    model::Workbook small = smallWorkbook();
    model::Workbook large = largeWorkbook();
    // A smaller workbook would leave the switch to gzip in mid-stream untested.
    ASSERT_GT(workbookToText(large, -1).size(), kCompressAbove);
    for (model::Workbook* workbook : {&small, &large})
        for (const int indent : {-1, 2}) {
            const std::string text = workbookToText(*workbook, indent);
            for (const std::optional<bool> compress : {std::optional<bool>(), std::optional<bool>(true), std::optional<bool>(false)}) {
                NativeSaveOptions options;
                options.compress = compress;
                options.indent = indent;
                // A new stamp would make the file differ from text, which was taken before the
                // save.
                options.stampModified = false;
                ASSERT_EQ(saveNative(*workbook, dir.path("libro.lumicel"), options), std::nullopt);
                // encodeNativeText gets the text as one block and the save passes it on as it is
                // written, so equal bytes also show that the way the text is cut does not change
                // the gzip output.
                EXPECT_EQ(testsupport::readBytes(dir.path("libro.lumicel")), encodeNativeText(text, options))
                    << (workbook == &large ? "large" : "small") << " compress " << compress.value_or(-1) << " indent " << indent;
            }
        }
}

// Two saves of one workbook, each deflated anew, are the same file.
TEST(NativeSave, TwoSavesOfTheSameWorkbookAreTheSameBytes) {
    testsupport::ScratchDir dir;
    model::Workbook workbook = largeWorkbook();
    NativeSaveOptions options;
    options.compress = true;
    // With the stamp left alone both saves serialise the same workbook state, so the files must
    // agree byte for byte.
    options.stampModified = false;
    ASSERT_EQ(saveNative(workbook, dir.path("uno.lumicel"), options), std::nullopt);
    ASSERT_EQ(saveNative(workbook, dir.path("dos.lumicel"), options), std::nullopt);
    const std::string first = testsupport::readBytes(dir.path("uno.lumicel"));
    ASSERT_TRUE(isGzip(first));
    // Compared as a bool so that a failure does not print the binary contents.
    EXPECT_TRUE(first == testsupport::readBytes(dir.path("dos.lumicel")));
}

}  // namespace
}  // namespace lumicel::io
