/*
 * Checks whole PDF files as text: object numbers and bodies, filtered metadata, page sizes and
 * what reaches the disk. Most tests build a document, finish it and look up single objects by the
 * number they must have. Those that write use a folder of their own, removed afterwards, and one
 * swaps in a failing write call to see that the old file survives.
 */
#include "render/pdf/pdf_document.h"

#include "render/pdf/pdf_file.h"
#include "render/pdf/pdf_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <limits>

namespace lumicel::render {
namespace {

namespace fs = std::filesystem;
using test::asText;
using test::objectBody;

// Found from this source file's path, so the tests do not depend on the folder they are started
// in.
const fs::path kTestData = fs::path(__FILE__).parent_path() / "testdata";
constexpr double kA4Width = 793.7007874015749;
constexpr double kA4Height = 1122.5196850393702;

// Reads in binary so that compressed bytes arrive unchanged. A file that cannot be opened gives an
// empty string, which then fails the comparison.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The creation date is left empty so that the output is the same on every run, as the golden file
// and the twin document need.
PdfDocumentInfo spanishWorkbook() { return {"Libro1.xlsx", "Lumicel", "", "es-ES", ""}; }

class TemporaryFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Process number and test name together keep tests that run at the same time out of each
        // other's folder.
        folder = fs::temp_directory_path() / ("lumicel-pdf-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process number may have left behind.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST(PdfDocument, ThreeBlankPagesMatchTheGoldenFile) {
    PdfDocument document(true);
    for (int i = 0; i < 3; ++i) document.beginPage(kA4Width, kA4Height);
    const std::string file = asText(document.finish(spanishWorkbook()));
    // The bytes include the Producer entry with the version, so a new version changes the golden
    // file as well.
    EXPECT_EQ(file, readFile(kTestData / "blank_three_pages.pdf"));
    test::expectSoundStructure(file);
}

TEST(PdfDocument, NumbersCatalogPagesAndResourcesFirstAndInformationLast) {
    PdfDocument document(true);
    document.beginPage(100, 200);
    document.beginPage(300, 400);
    const std::string file = asText(document.finish({"T", "", "", "es-ES", ""}));
    EXPECT_EQ(objectBody(file, 1),
              "<< /Type /Catalog /Pages 2 0 R /Lang (es-ES) /ViewerPreferences << /DisplayDocTitle true >> >>");
    // Pages are 5 and 7 because each content stream takes the number just before its page.
    EXPECT_EQ(objectBody(file, 2), "<< /Type /Pages /Kids [5 0 R 7 0 R ] /Count 2 >>");
    // Nothing was drawn, so the shared resources hold no fonts, images or shadings.
    EXPECT_EQ(objectBody(file, 3), "<< /ProcSet [/PDF /Text /ImageB /ImageC] >>");
    // 100 by 200 pixels times 0.75 is 75 by 150 points.
    EXPECT_EQ(objectBody(file, 5),
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 75 150] /Resources 3 0 R /Contents 4 0 R >>");
    EXPECT_EQ(objectBody(file, 7),
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 225 300] /Resources 3 0 R /Contents 6 0 R >>");
    // Texts are UTF-16 in hexadecimal after the byte order mark FEFF, so "T" is 0054. Author and
    // Subject are empty and must be absent.
    EXPECT_EQ(objectBody(file, 8), "<< /Title <FEFF0054> /Creator <FEFF004C0075006D006900630065006C> /Producer "
                                   "<FEFF004C0075006D006900630065006C00200030002E0031002E0030> >>");
    EXPECT_NE(file.find("/Root 1 0 R /Info 8 0 R"), std::string::npos);
}

TEST(PdfDocument, WithoutPagesStillWritesACompleteFile) {
    PdfDocument document(false);
    const std::string file = asText(document.finish({}));
    EXPECT_EQ(objectBody(file, 2), "<< /Type /Pages /Kids [] /Count 0 >>");
    EXPECT_EQ(objectBody(file, 1), "<< /Type /Catalog /Pages 2 0 R /ViewerPreferences << /DisplayDocTitle true >> >>");
    test::expectSoundStructure(file);
}

TEST(PdfDocument, InvalidPageSizesBecomeA4) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each pair has one usable length, which shows that a single bad one replaces both.
    const std::pair<double, double> sizes[] = {{0, 500}, {nan, 800}, {600, -1}, {inf, 300}, {300, nan}};
    for (const auto& [width, height] : sizes) {
        PdfDocument document(true);
        const PdfCanvas* canvas = document.beginPage(width, height);
        EXPECT_EQ(canvas->contentText(), "0.75 0 0 -0.75 0 841.8898 cm\n");
        const std::string file = asText(document.finish({}));
        // Object 5 is the page, since 1 to 3 are reserved and 4 is its content.
        EXPECT_NE(objectBody(file, 5).find("/MediaBox [0 0 595.2756 841.8898]"), std::string::npos) << width;
    }
}

TEST(PdfDocument, FiltersLanguageAndDateAndEscapesNothingElse) {
    // Characters outside the permitted set are dropped, not escaped: "es-ES) /Evil (" must end up
    // as "es-ESEvil", and "hoy" has no permitted character, so its whole entry goes.
    const struct {
        std::string language;
        std::string date;
        std::string expectedLanguage;  // empty: no /Lang
        std::string expectedDate;      // empty: no /CreationDate
    } cases[] = {
        {"es_ES", "D:20240131235959+01'00'", "esES", "D:20240131235959+01'00'"},
        {"()\\", "D:20240131Z", "", "D:20240131Z"},
        {"es-ES) /Evil (", "hoy", "es-ESEvil", ""},
        {"", "(\\)\n", "", ""},
    };
    for (const auto& c : cases) {
        PdfDocument document(true);
        const std::string file = asText(document.finish({"", "", "", c.language, c.date}));
        const std::string catalog = objectBody(file, 1);
        // With no pages, the information object follows the three reserved ones directly.
        const std::string info = objectBody(file, 4);
        // Compares absence with expected absence, so both a lost entry and an unwanted one fail.
        EXPECT_EQ(catalog.find("/Lang") == std::string::npos, c.expectedLanguage.empty()) << catalog;
        if (!c.expectedLanguage.empty()) {
            // The closing parenthesis is part of the search, so extra characters after the
            // expected tag would fail too.
            EXPECT_NE(catalog.find("/Lang (" + c.expectedLanguage + ")"), std::string::npos);
        }
        EXPECT_EQ(info.find("/CreationDate") == std::string::npos, c.expectedDate.empty()) << info;
        if (!c.expectedDate.empty()) {
            EXPECT_NE(info.find("/CreationDate (" + c.expectedDate + ")"), std::string::npos);
        }
        EXPECT_EQ(info.find("/Title"), std::string::npos);
        EXPECT_EQ(info.find("/Author"), std::string::npos);
        EXPECT_EQ(info.find("/Subject"), std::string::npos);
    }
}

TEST(PdfDocument, HostileTitlesStayInsideTheirHexadecimalString) {
    PdfDocument document(true);
    // The length is given because the title contains a zero byte, where a plain literal would end.
    // The lone \xC3 at the end is incomplete UTF-8 and must come out as FFFD.
    const std::string title("a(b)c\\d\ne\r\0f\xC3", 13);
    const std::string file = asText(document.finish({title, "x)", "y\\", "", ""}));
    // Searching backwards from position 0 can match just at the start, so this is a starts-with
    // test that leaves the version in Producer out.
    EXPECT_EQ(objectBody(file, 4).rfind("<< /Title <FEFF00610028006200290063005C0064000A0065000D00000066FFFD> "
                                        "/Author <FEFF00780029> /Subject <FEFF0079005C> /Creator",
                                        0),
              0u);
    test::expectSoundStructure(file);
}

TEST(PdfDocument, FinishesOnlyOnce) {
    PdfDocument document(true);
    document.beginPage(100, 100);
    EXPECT_FALSE(document.finish({}).empty());
    EXPECT_TRUE(document.finish({}).empty());
    // The message comes back before the path is used, so no file is created there.
    EXPECT_EQ(document.writeToFile("/tmp/never-written.pdf", {}), std::string(kPdfAlreadyWritten));
}

TEST_F(TemporaryFolder, WritesTheFinishedBytes) {
    PdfDocument document(true);
    document.beginPage(kA4Width, kA4Height);
    const fs::path target = folder / "libro.pdf";
    EXPECT_EQ(document.writeToFile(target, spanishWorkbook()), std::nullopt);
    // A document gives its bytes once, so a second one drawn the same way supplies the expected
    // content.
    PdfDocument twin(true);
    twin.beginPage(kA4Width, kA4Height);
    EXPECT_EQ(readFile(target), asText(twin.finish(spanishWorkbook())));
    EXPECT_EQ(document.writeToFile(target, spanishWorkbook()), std::string(kPdfAlreadyWritten));
}

TEST_F(TemporaryFolder, AFolderThatDoesNotExistCannotTakeTheFile) {
    PdfDocument document(true);
    EXPECT_EQ(document.writeToFile(folder / "missing" / "libro.pdf", {}),
              "No se pudo guardar el archivo: " + (folder / "missing" / "libro.pdf").string() + " (la carpeta no existe)");
    // The failed attempt has used the document up, so the retry reports that instead of the
    // missing folder.
    EXPECT_EQ(document.writeToFile(folder / "missing" / "libro.pdf", {}), std::string(kPdfAlreadyWritten));
}

// Takes the place of the system's write and fails as a full disk does, with -1 and errno set to
// ENOSPC.
ssize_t diskFull(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}

TEST_F(TemporaryFolder, AFailedWriteKeepsTheOldFileAndItsPermissions) {
    const fs::path target = folder / "libro.pdf";
    // The temporary stream closes at the end of the statement, so "old" is in the file before the
    // next step.
    std::ofstream(target) << "old";
    ::chmod(target.c_str(), 0640);
    EXPECT_EQ(writePdfBytes(target, "%PDF-new", &diskFull),
              "No se pudo guardar el archivo: " + target.string() + " (no queda espacio en el disco)");
    EXPECT_EQ(readFile(target), "old");
    // The half-made file beside the target must be gone after the failure.
    EXPECT_FALSE(fs::exists(folder / "libro.pdf.tmp"));

    // The same target with the real write call: the content is replaced, yet the mode set above
    // must survive.
    EXPECT_EQ(writePdfBytes(target, "%PDF-new"), std::nullopt);
    EXPECT_EQ(readFile(target), "%PDF-new");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace lumicel::render
