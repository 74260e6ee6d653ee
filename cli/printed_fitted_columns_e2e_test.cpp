// Runs the built lumicel-cli on values in columns another program fitted to
// them (tools/fixtures/make_fitted_fixtures.py): each prints whole in its
// fitted column and one pixel narrower turns to "#" fill, or wraps, in the
// PDF and in the PNG alike.

#include <filesystem>
#include <sstream>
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

struct Case {
    const char* sheet;
    const char* shown;
    int fittedPx;  // column A; column B is a pixel narrower
    bool wraps;    // a text in a wrapping cell, not a value
};

constexpr Case kCases[] = {
    {"Fecha", "09/04/2007", 75, false},  {"Importe", "12.345,67", 64, false}, {"Moneda", "$ 1.234,50", 67, false},
    {"Siete", "1003991", 57, false},     {"Ajustado", "1003991", 57, true},
};
constexpr int kRowHeight = 20;

std::vector<std::string> nonEmptyLines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos) lines.push_back(line.substr(first, line.find_last_not_of(' ') - first + 1));
    }
    return lines;
}

std::size_t occurrences(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++count;
    return count;
}

class PrintedFittedColumns : public testing::Test {
protected:
    void SetUp() override {
        lumicel::render::test::requireTools({"pdftotext"});
        fs::copy_file(fs::path(__FILE__).parent_path() / "testdata" / "fitted.xlsx", directory / "ajustadas.xlsx");
    }

    lumicel::io::testsupport::ScratchDir scratch;
    const fs::path& directory = scratch.root;
};

TEST_F(PrintedFittedColumns, AValuePrintsWholeInTheColumnFittedToIt) {
    if (HasFatalFailure()) return;
    const auto printed = runProgram(directory, {"render", "ajustadas.xlsx", "ajustadas.pdf"});
    ASSERT_EQ(printed.out, "ajustadas.pdf: " + std::to_string(std::size(kCases)) + " pages\n") << printed.err;
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        const std::string page = std::to_string(i + 1);
        const std::string text = lumicel::render::test::runTool("pdftotext -layout -f " + page + " -l " + page + " '" +
                                                                (directory / "ajustadas.pdf").string() + "' -");
        const std::vector<std::string> lines = nonEmptyLines(text);
        ASSERT_FALSE(lines.empty()) << c.sheet;
        if (c.wraps) {
            // Whole in A, broken in B; row 2 holds the text twice more.
            EXPECT_EQ(occurrences(text, c.shown), 3u) << c.sheet << "\n" << text;
            continue;
        }
        const std::string& first = lines[0];
        const std::string whole = c.shown;
        ASSERT_TRUE(first.starts_with(whole + " ")) << c.sheet << ": " << first;
        const std::string rest = first.substr(first.find_first_not_of(' ', whole.size()));
        EXPECT_GE(rest.size(), 3u) << c.sheet << ": " << first;
        EXPECT_EQ(rest.find_first_not_of('#'), std::string::npos) << c.sheet << ": " << first;
    }
}

// Painted, a value shows as its text set in a cell of the same width does,
// and one pixel narrower it does not.
TEST_F(PrintedFittedColumns, AValuePaintsWholeInTheColumnFittedToIt) {
    if (HasFatalFailure()) return;
    for (const Case& c : kCases) {
        const std::string out = std::string(c.sheet) + ".png";
        const auto painted = runProgram(directory, {"render", "ajustadas.xlsx", out, "--sheet", c.sheet});
        ASSERT_EQ(painted.code, 0) << painted.err;
        const auto png = lumicel::render::testing::decodePngFile(directory / out);
        ASSERT_EQ(png.width, 2 * c.fittedPx - 1) << c.sheet;
        ASSERT_EQ(png.height, 2 * kRowHeight) << c.sheet;
        const auto cellPixels = [&](int row, int left, int width) {
            std::vector<std::uint32_t> pixels;
            for (int y = row * kRowHeight + 1; y < (row + 1) * kRowHeight - 1; ++y)
                for (int x = left + 1; x < left + width - 1; ++x) pixels.push_back(png.at(x, y));
            return pixels;
        };
        EXPECT_TRUE(cellPixels(0, 0, c.fittedPx) == cellPixels(1, 0, c.fittedPx)) << c.sheet;
        EXPECT_FALSE(cellPixels(0, c.fittedPx, c.fittedPx - 1) == cellPixels(1, c.fittedPx, c.fittedPx - 1))
            << c.sheet;
    }
}

}  // namespace
