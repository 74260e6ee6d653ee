// Runs the built lumicel-cli on texts whose characters the cell's face lacks
// and checks that another installed face prints and paints them: each text's
// ink differs from that of as many characters no face has (the missing-glyph
// boxes they printed as), and the PDF's text layer keeps the characters.
// Also that the text layer of a dense form keeps its words apart.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/program_test_support.h"
#include "core/unicode.h"
#include "io/test_files.h"
#include "render/page_pixels_test_support.h"
#include "render/pdf/pdf_test_support.h"
#include "render/png/png_test_support.h"

namespace {

namespace fs = std::filesystem;
using lumicel::cli::testsupport::runProgram;

// A private-use character of the last plane: no installed face has it.
constexpr const char* kNoFace = "\U0010FFFD";

std::string repeated(const char* text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

struct Printed {
    const char* text;
    std::string boxes;  // the text with each character that needed another face as no face has it
};

const std::vector<Printed>& printedTexts() {
    static const std::vector<Printed> texts{
        {"\u2713 hecho", repeated(kNoFace, 1) + " hecho"},
        {"\u2717", repeated(kNoFace, 1)},
        {"\u05E9\u05DC\u05D5\u05DD", repeated(kNoFace, 4)},
        {"\u65E5\u672C\u8A9E", repeated(kNoFace, 3)},
    };
    return texts;
}

class PrintedCharacters : public testing::Test {
protected:
    void SetUp() override { lumicel::render::test::requireTools({"pdftotext", "pdftoppm"}); }

    // One cell in Calibri (printed in Carlito), 16 pt.
    std::string writeBook(const std::string& name, const std::string& text) {
        std::ofstream(directory / name) << R"({"version":1,"name":"T.xlsx","sheets":[{"id":"s1","name":"Hoja1",)"
                                        << R"("colWidths":{"A":300},"styles":[{},{"font":{"name":"Calibri","size":16}}],)"
                                        << R"("cells":{"A1":{"t":"s","v":")" << text << R"(","s":1}}}]})";
        return name;
    }

    lumicel::render::Pixels pdfPage(const std::string& book) {
        const std::string base = (directory / book).string();
        const auto result = runProgram(directory, {"render", book, book + ".pdf"});
        EXPECT_EQ(result.code, 0) << result.err;
        lumicel::render::test::runTool("pdftoppm -r 96 -f 1 -l 1 -singlefile '" + base + ".pdf' '" + base + "'");
        return lumicel::render::readPpm(base + ".ppm");
    }

    std::vector<std::uint32_t> pngPixels(const std::string& book) {
        const auto result = runProgram(directory, {"render", book, book + ".png"});
        EXPECT_EQ(result.code, 0) << result.err;
        return lumicel::render::testing::decodePngFile(directory / (book + ".png")).pixels;
    }

    std::string pdfText(const std::string& book) {
        return lumicel::render::test::runTool("pdftotext -raw '" + (directory / (book + ".pdf")).string() + "' -");
    }

    lumicel::io::testsupport::ScratchDir scratch;
    const fs::path& directory = scratch.root;
};

TEST_F(PrintedCharacters, AFaceThatHasTheCharacterPrintsIt) {
    if (HasFatalFailure()) return;
    for (std::size_t i = 0; i < printedTexts().size(); ++i) {
        const Printed& c = printedTexts()[i];
        const std::string text = writeBook("t" + std::to_string(i) + ".lumicel", c.text);
        const std::string boxes = writeBook("b" + std::to_string(i) + ".lumicel", c.boxes);
        const lumicel::render::Pixels printed = pdfPage(text);
        const lumicel::render::Pixels boxed = pdfPage(boxes);
        ASSERT_GT(printed.width, 0) << c.text;
        EXPECT_GT(inkIn(printed, 0, 0, printed.width, printed.height), 20) << c.text;
        EXPECT_NE(printed.rgb, boxed.rgb) << c.text;
        EXPECT_NE(pngPixels(text), pngPixels(boxes)) << c.text;
        // The text layer holds the characters, whichever face drew them (in
        // the order extraction gives a right-to-left text).
        const std::string extracted = pdfText(text);
        for (const char32_t character : lumicel::core::utf8ToUtf32(c.text)) {
            if (character == U' ') continue;
            EXPECT_NE(extracted.find(lumicel::core::utf32ToUtf8(std::u32string(1, character))), std::string::npos)
                << c.text << " in " << extracted;
        }
    }
}

TEST_F(PrintedCharacters, ACharacterNoFaceHasStaysABox) {
    if (HasFatalFailure()) return;
    const std::string one = writeBook("uno.lumicel", repeated(kNoFace, 1));
    const std::string two = writeBook("dos.lumicel", repeated(kNoFace, 2));
    const std::string none = writeBook("nada.lumicel", " ");
    const lumicel::render::Pixels blank = pdfPage(none);
    const lumicel::render::Pixels single = pdfPage(one);
    EXPECT_GT(inkIn(single, 0, 0, single.width, single.height), inkIn(blank, 0, 0, blank.width, blank.height));
    EXPECT_NE(single.rgb, pdfPage(two).rgb);
}

// A Czech form in small type, label beside answer, as offices send them.
TEST_F(PrintedCharacters, TheTextLayerKeepsTheWordsOfADenseForm) {
    if (HasFatalFailure()) return;
    // A wide first glyph ("W") once made extraction take the font for twice its size.
    const std::vector<std::string> labels{"WWW — MĚSTSKÝ ÚŘAD", "jméno a příjmení:", "datum a místo narození:", "č. j. 12/2024 ze dne",
                                          "Vyplní úřad — podpis a razítko"};
    std::string cells;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string row = std::to_string(i + 1);
        if (!cells.empty()) cells += ',';
        cells += R"("A)" + row + R"(":{"t":"s","v":")" + labels[i] + R"(","s":1},"B)" + row +
                 R"(":{"t":"s","v":"Novák Jan","s":1})";
    }
    std::ofstream(directory / "formular.lumicel")
        << R"({"version":1,"name":"F.xlsx","sheets":[{"id":"s1","name":"Hoja1","colWidths":{"A":140,"B":60},)"
        << R"("styles":[{},{"font":{"name":"Arial","size":8}}],"cells":{)" << cells << "}}]}";
    const auto result = runProgram(directory, {"render", "formular.lumicel", "formular.lumicel.pdf"});
    ASSERT_EQ(result.code, 0) << result.err;
    const std::string text = pdfText("formular.lumicel");
    for (const std::string& label : labels) EXPECT_NE(text.find(label), std::string::npos) << label << " in " << text;
    EXPECT_NE(text.find("Novák Jan"), std::string::npos) << text;
}

}  // namespace
