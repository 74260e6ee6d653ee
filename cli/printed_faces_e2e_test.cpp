// Runs the built lumicel-cli on cells set in families this system does not
// have, and checks that each prints and paints in the installed face made to
// its metrics: the same word is as wide, and paints the same pixels, as in
// that face named outright.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/program_test_support.h"
#include "io/test_files.h"
#include "render/pdf/pdf_test_support.h"
#include "render/png/png_test_support.h"

namespace {

namespace fs = std::filesystem;
using lumicel::cli::testsupport::runProgram;

struct Word {
    std::string text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double width() const { return xMax - xMin; }
};

// pdftotext's word boxes, in reading order.
std::vector<Word> pdfWords(const fs::path& pdf) {
    const std::string html = lumicel::render::test::runTool("pdftotext -bbox '" + pdf.string() + "' -");
    static const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
    std::vector<Word> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[4], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
    return words;
}

struct Substitution {
    const char* requested;
    const char* installed;
};

// Families a Linux system lacks beside the face it ships for each.
constexpr Substitution kSubstitutions[] = {
    {"Times New Roman", "Liberation Serif"}, {"Times", "Liberation Serif"},  {"Georgia", "Caladea"},
    {"Cambria", "Caladea"},                  {"Courier New", "Liberation Mono"}, {"Courier", "Liberation Mono"},
    {"Arial", "Liberation Sans"},            {"Helvetica", "Liberation Sans"}, {"Calibri", "Carlito"},
    {"Aptos", "Carlito"},
    // Families of no listed stand-in print in the default sans, a code page's suffix aside.
    {"Arial CE", "Liberation Sans"},         {"Times New Roman CE", "Liberation Serif"},
    {"Verdana", "Liberation Sans"},          {"Tahoma", "Liberation Sans"},   {"Segoe UI", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
};
constexpr int kRowHeight = 20;

class PrintedFaces : public testing::Test {
protected:
    void SetUp() override { lumicel::render::test::requireTools({"pdftotext"}); }

    // Row 2i+1 holds the word in the requested family, row 2i+2 in the
    // installed one; the last row in "Liberation Sans", 9 pt, beside the
    // sheet's name in the header.
    void writeBook() {
        std::string styles = "{}";
        std::string cells;
        int row = 0;
        const auto add = [&](const std::string& font) {
            styles += R"(,{"font":)" + font + "}";
            const int style = ++row;
            if (!cells.empty()) cells += ',';
            cells += "\"A" + std::to_string(row) + R"(":{"t":"s","v":"Hamburgefonstiv","s":)" + std::to_string(style) + "}";
        };
        for (const Substitution& s : kSubstitutions) {
            add(std::string(R"({"name":")") + s.requested + "\"}");
            add(std::string(R"({"name":")") + s.installed + "\"}");
        }
        add(R"({"name":"Carlito","size":9})");
        std::ofstream(directory / "caras.lumicel")
            << R"({"version":1,"name":"Caras.xlsx","sheets":[{"id":"s1","name":"Hamburgefonstiv",)"
            << R"("colWidths":{"A":300},"pageSetup":{"headerFooter":{"header":"sheet"}},"styles":[)" << styles
            << R"(],"cells":{)" << cells << "}}]}";
    }

    lumicel::io::testsupport::ScratchDir scratch;
    const fs::path& directory = scratch.root;
};

TEST_F(PrintedFaces, MissingFamiliesPrintInTheirMetricCompatibleFace) {
    if (HasFatalFailure()) return;
    writeBook();
    const auto result = runProgram(directory, {"render", "caras.lumicel", "caras.pdf"});
    ASSERT_EQ(result.out, "caras.pdf: 1 page\n") << result.err;
    const std::vector<Word> words = pdfWords(directory / "caras.pdf");
    const std::size_t rows = 2 * std::size(kSubstitutions) + 1;
    // The header first, then one word a row.
    ASSERT_EQ(words.size(), rows + 1);
    for (const Word& word : words) ASSERT_EQ(word.text, "Hamburgefonstiv");
    const Word& header = words[0];
    EXPECT_LT(header.yMin, words[1].yMin);
    for (std::size_t i = 0; i < std::size(kSubstitutions); ++i) {
        const Word& requested = words[1 + 2 * i];
        const Word& installed = words[2 + 2 * i];
        EXPECT_NEAR(requested.width(), installed.width(), 0.05) << kSubstitutions[i].requested;
    }
    // Serif, monospaced and sans faces set the word at different widths, so
    // the equalities above tell them apart.
    EXPECT_GT(std::abs(words[1].width() - words[13].width()), 5);
    EXPECT_GT(std::abs(words[9].width() - words[13].width()), 5);
    EXPECT_GT(std::abs(words[1].width() - words[9].width()), 5);
    // The header is set in the default family, 9 pt.
    EXPECT_NEAR(header.width(), words[rows].width(), 0.05);
}

TEST_F(PrintedFaces, MissingFamiliesPaintInTheirMetricCompatibleFace) {
    if (HasFatalFailure()) return;
    writeBook();
    const auto result = runProgram(directory, {"render", "caras.lumicel", "caras.png"});
    ASSERT_EQ(result.code, 0) << result.err;
    const auto png = lumicel::render::testing::decodePngFile(directory / "caras.png");
    ASSERT_EQ(png.height, kRowHeight * static_cast<int>(2 * std::size(kSubstitutions) + 1));
    const auto rowPixels = [&](int row) {
        const auto first = png.pixels.begin() + static_cast<std::ptrdiff_t>(row) * kRowHeight * png.width;
        return std::vector<std::uint32_t>(first, first + kRowHeight * png.width);
    };
    for (std::size_t i = 0; i < std::size(kSubstitutions); ++i) {
        const int row = 2 * static_cast<int>(i);
        EXPECT_TRUE(rowPixels(row) == rowPixels(row + 1)) << kSubstitutions[i].requested;
    }
    EXPECT_FALSE(rowPixels(0) == rowPixels(12)) << "Times New Roman paints as Arial";
}

}  // namespace
