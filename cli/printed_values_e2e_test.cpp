// Runs the built lumicel-cli on values too wide for their cells: a General
// number shortens to what fits, anything else turns to "#" fill, in the PDF
// and in the PNG alike.

#include <filesystem>
#include <fstream>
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
    const char* cell;   // the value of column A, a native cell object
    const char* shows;  // empty: "#" fill
    int alignStyle;     // where the value sits: 1 right, 2 centre
};

// Each cell leaves 58 px for its text: "98765,43" fits and "98765,432" does not.
constexpr int kColumnWidth = 62;
constexpr int kRowHeight = 20;
constexpr Case kCases[] = {
    {R"({"t":"n","v":98765.4321})", "98765,43", 1},
    {R"({"t":"n","v":123456789012})", "1,23E+11", 1},
    {R"({"t":"n","v":-0.000123456789})", "-0,00012", 1},
    {R"({"t":"n","v":12345})", "12345", 1},
    // A format of its own keeps every digit it asks for, or none.
    {R"({"t":"n","v":98765.4321,"s":3})", "", 1},
    {R"({"t":"b","v":true})", "", 2},
    {R"({"t":"b","v":false})", "FALSO", 2},
    {R"({"t":"e","v":"#¿NOMBRE?"})", "", 2},
};

std::string trimmed(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? "" : line.substr(first, line.find_last_not_of(' ') - first + 1);
}

class PrintedValues : public testing::Test {
protected:
    void SetUp() override { lumicel::render::test::requireTools({"pdftotext"}); }

    // Column A holds the cases; column B, when given, a text per row.
    void writeBook(const std::string& name, const std::vector<std::string>& texts) {
        std::string cells;
        for (std::size_t i = 0; i < std::size(kCases); ++i) {
            const std::string row = std::to_string(i + 1);
            if (!cells.empty()) cells += ',';
            cells += "\"A" + row + "\":" + kCases[i].cell;
            if (i < texts.size())
                cells += ",\"B" + row + R"(":{"t":"s","v":")" + texts[i] + R"(","s":)" +
                         std::to_string(kCases[i].alignStyle) + "}";
        }
        std::ofstream(directory / name)
            << R"({"version":1,"name":"Valores.xlsx","sheets":[{"id":"s1","name":"Hoja1",)"
            << R"("colWidths":{"A":)" << kColumnWidth << R"(,"B":)" << kColumnWidth << "},"
            << R"("styles":[{},{"align":{"h":"right"}},{"align":{"h":"center"}},{"numFmt":"0,0000"}],)"
            << R"("cells":{)" << cells << "}}]}";
    }

    lumicel::io::testsupport::ScratchDir scratch;
    const fs::path& directory = scratch.root;
};

TEST_F(PrintedValues, TooWideValuesShortenOrFillWithHashes) {
    if (HasFatalFailure()) return;
    writeBook("valores.lumicel", {});
    const auto printed = runProgram(directory, {"render", "valores.lumicel", "valores.pdf"});
    ASSERT_EQ(printed.out, "valores.pdf: 1 page\n") << printed.err;
    std::istringstream lines(
        lumicel::render::test::runTool("pdftotext -layout '" + (directory / "valores.pdf").string() + "' -"));
    std::vector<std::string> shown;
    for (std::string line; std::getline(lines, line) && shown.size() < std::size(kCases);)
        if (!trimmed(line).empty()) shown.push_back(trimmed(line));
    ASSERT_EQ(shown.size(), std::size(kCases));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (*kCases[i].shows) {
            EXPECT_EQ(shown[i], kCases[i].shows) << kCases[i].cell;
        } else {
            EXPECT_GE(shown[i].size(), 5u) << kCases[i].cell;
            EXPECT_EQ(shown[i].find_first_not_of('#'), std::string::npos) << kCases[i].cell << ": " << shown[i];
        }
    }

    // Painted, each value looks as the text the page shows set in a cell of
    // the same width and alignment.
    writeBook("pintados.lumicel", shown);
    const auto painted = runProgram(directory, {"render", "pintados.lumicel", "pintados.png"});
    ASSERT_EQ(painted.code, 0) << painted.err;
    const auto png = lumicel::render::testing::decodePngFile(directory / "pintados.png");
    ASSERT_EQ(png.height, kRowHeight * static_cast<int>(std::size(kCases)));
    const auto cellPixels = [&](int row, int column) {
        std::vector<std::uint32_t> pixels;
        for (int y = row * kRowHeight + 1; y < (row + 1) * kRowHeight - 1; ++y)
            for (int x = column * kColumnWidth + 1; x < (column + 1) * kColumnWidth - 1; ++x)
                pixels.push_back(png.at(x, y));
        return pixels;
    };
    for (int row = 0; row < static_cast<int>(std::size(kCases)); ++row)
        EXPECT_TRUE(cellPixels(row, 0) == cellPixels(row, 1)) << kCases[row].cell;
}

}  // namespace
