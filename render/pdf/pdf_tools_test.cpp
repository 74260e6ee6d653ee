/*
 * Writes a sample PDF and reads it back with qpdf, pdfinfo, pdffonts and pdftotext, so that the
 * output is judged by other programs and not only by string comparison. SetUp writes the file anew
 * for each test, the test runs one tool on it through path, and TearDown deletes it. The cell
 * texts in kCells serve both the writing and the check of the extracted text, so the two cannot
 * drift apart.
 */
#include "render/pdf/pdf_document.h"
#include "render/pdf/pdf_font_test_support.h"
#include "render/pdf/pdf_test_support.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

// The written files as the PDF tools of tools/deps.sh read them.
namespace lumicel::render {
namespace {

namespace fs = std::filesystem;

// The text test finds a row by its first cell, so the first column must hold a different text in
// each row.
const char* const kCells[4][3] = {
    {"Año", "canción", "12,50 €"},
    {"Málaga", "pingüino", "José Núñez"},
    {"árbol", "Ávila", "0,75"},
    {"niño", "acción", "1.234 €"},
};

std::string run(const std::string& command) { return test::runTool(command); }

class PdfTools : public test::FontFixture {
protected:
    void SetUp() override {
        test::requireTools({"qpdf", "pdfinfo", "pdffonts", "pdftotext"});
        // A fatal failure inside a called function returns only from that function, so it has to
        // be asked for here before going on.
        if (HasFatalFailure()) return;
        // The process id keeps test processes that run side by side from writing the same file.
        path = fs::temp_directory_path() / ("lumicel-pdf-tools-" + std::to_string(::getpid()) + ".pdf");
        writeSampleDocument();
    }
    // This also runs after a SetUp that stopped early; removing a path that does not exist just
    // returns false.
    void TearDown() override { fs::remove(path); }

    // Two pages: a grid of clipped cell texts, lines, fills, an image with alpha and a gradient.
    void writeSampleDocument() {
        PdfDocument document(true);
        const juce::Font font("DejaVu Sans", 11.0f, juce::Font::plain);
        for (int page = 0; page < 2; ++page) {
            PdfCanvas* canvas = document.beginPage(793.7007874015749, 1122.5196850393702);
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 3; ++column) {
                    // Row 1, column 2 lies at x 360, y 104 and ends at 510, the right end of the
                    // dashed line below.
                    const juce::Rectangle<float> cell(60.0f + column * 150.0f, 80.0f + row * 24.0f, 150.0f, 24.0f);
                    canvas->saveState();
                    canvas->clipToRectangle(cell);
                    canvas->drawText(kCells[row][column], font, 0xFF202020, cell.getX() + 3, cell.getY() + 17);
                    // A clip can only be narrowed, so it is undone before the next cell. The
                    // bottom line comes after this because it runs along the clip's edge and would
                    // lose part of its width.
                    canvas->restoreState();
                    canvas->drawLine(0xFF808080, {}, cell.getX(), cell.getBottom(), cell.getRight(), cell.getBottom(), 1);
                }
            canvas->drawLine(0xFF0000FF, {4, 2}, 60, 400, 510, 400, 0.75f);
            canvas->fillRect({60, 420, 100, 40}, 0xFFFFCC00);
            // Half-transparent blue overlaps the opaque yellow from 120 to 160 across and 440 to
            // 460 down, so the page blends two fills.
            canvas->fillRect({120, 440, 100, 40}, 0x800000FF);

            juce::Image image(juce::Image::ARGB, 16, 16, true, juce::SoftwareImageType());
            // Alpha grows from 0 in the left column to 15 * 16 = 240 in the right one, so the
            // image needs real transparency.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) image.setPixelAt(x, y, juce::Colour::fromRGBA(255, 0, 0, static_cast<juce::uint8>(x * 16)));
            canvas->drawImage(image, {260, 420, 64, 64}, nullptr, 1);

            juce::Path band;
            band.addRectangle(350, 420, 160, 60);
            canvas->fillPathWithGradient(
                band, juce::ColourGradient(juce::Colour(0xFF00AA00), 350, 0, juce::Colour(0xFFFFFFFF), 510, 0, false));
        }
        // An empty optional means success. A failure here is fatal within SetUp, so the test body
        // does not run.
        ASSERT_EQ(document.writeToFile(path, {"Libro1.xlsx", "Lumicel", "", "es-ES", ""}), std::nullopt);
    }

    fs::path path;
};

TEST_F(PdfTools, QpdfFindsNoSyntaxOrStreamErrors) {
    EXPECT_NE(run("qpdf --check '" + path.string() + "'").find("No syntax or stream encoding errors found"),
              std::string::npos);
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    test::expectSoundStructure(bytes.str());
}

TEST_F(PdfTools, PdfinfoReadsPagesSizeAndDocumentInformation) {
    const std::string info = run("pdfinfo '" + path.string() + "'");
    // The lines match pdfinfo's column padding to the space. The page size is the canvas size
    // times 0.75: 793.7008 becomes 595.276 and 1122.5197 becomes 841.89.
    for (const char* line : {"Title:           Libro1.xlsx", "Author:          Lumicel",
                             "Producer:        Lumicel 0.1.0", "Pages:           2",
                             "Page size:       595.276 x 841.89 pts (A4)", "PDF version:     1.7"})
        EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
}

TEST_F(PdfTools, FontsAreType3WithUnicodeMapsAndNothingEmbedded) {
    std::istringstream lines(run("pdffonts '" + path.string() + "'"));
    std::string line;
    int fonts = 0;
    for (int number = 0; std::getline(lines, line); ++number) {
        if (number < 2) continue;  // the heading and its rule
        ++fonts;
        EXPECT_NE(line.find("Type 3"), std::string::npos) << line;
        // "Type 3" contains a space, so reading the line word by word would shift the columns; the
        // fields are counted from just after its six characters.
        std::istringstream fields(line.substr(line.find("Type 3") + 6));
        std::string encoding, embedded, subset, unicode;  // pdffonts' columns
        fields >> encoding >> embedded >> subset >> unicode;
        EXPECT_EQ(unicode, "yes") << line;
    }
    // Without this, an empty font list would pass, as the loop would check nothing.
    EXPECT_GE(fonts, 1);
    // Poppler calls every Type3 font embedded, for its procedures; no font file is.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The search also catches /FontFile2 and /FontFile3, which begin the same way.
    EXPECT_EQ(bytes.str().find("/FontFile"), std::string::npos);
}

TEST_F(PdfTools, TextComesOutUprightRowByRowAndCellByCell) {
    // With -layout the cells of one row stay on one line, which the search by row and column
    // relies on.
    const std::string text = run("pdftotext -layout '" + path.string() + "' -");
    std::istringstream lines(text);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    for (int page = 0; page < 2; ++page) {
        std::size_t previousLine = 0;
        for (int row = 0; row < 4; ++row) {
            // The search starts below the row found last, so rows that come out in the wrong order
            // fail.
            std::size_t at = previousLine;
            while (at < all.size() && all[at].find(kCells[row][0]) == std::string::npos) ++at;
            ASSERT_LT(at, all.size()) << kCells[row][0] << " on page " << page + 1 << "\n" << text;
            std::size_t column = 0;
            for (const char* cell : kCells[row]) {
                const std::size_t found = all[at].find(cell, column);
                EXPECT_NE(found, std::string::npos) << cell << " in: " << all[at];
                // The next cell must start to the right of this one. After a miss the column stays
                // put, so the remaining cells are still checked.
                column = found == std::string::npos ? column : found + 1;
            }
            previousLine = at + 1;
        }
        // The second page follows the first.
        all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(previousLine));
    }
}

}  // namespace
}  // namespace lumicel::render
