#include "render/print/print_renderer.h"

#include "render/print/printed_sheet_test_support.h"

#include "edit/session.h"
#include "render/page_pixels_test_support.h"
#include "render/pdf/pdf_test_support.h"
#include "render/png/png_export.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

// Wide numbers and long texts as the PDF tools see a printed page, and the
// same cells on the grid's PNG, so that both roads show them alike.
namespace lumicel::render {
namespace {

namespace fs = std::filesystem;
using model::Cell;

constexpr const char* kTitle = "Presupuesto de la comunidad de vecinos 2024";
// Column A is 40 px wide; B to D are 64 px.
constexpr int kColumnA = 40;

struct WideCase {
    int row;
    const char* what;
    // What a reader must find and must not find in the extracted text.
    const char* shown;
    const char* hidden;
    // The text is expected to reach into column B.
    bool spills;
};

const WideCase kCases[] = {
    {1, "a title wider than its column", kTitle, nullptr, true},
    {2, "an amount in euros", "###", "765,43", false},
    {3, "a number with many decimals", "###", "765,4321", false},
    {4, "a date in a narrow column", "###", "02-10", false},
    {5, "right-aligned text in the last column", "una nota final que llega hasta el margen", nullptr, true},
};

class WideCellsPrinted : public testing::PrintedSheetTest {
protected:
    void SetUp() override {
        if (!start("wide")) return;
        sheet.colWidths["1"] = kColumnA;
        sheet.setCell(1, 1, Cell::makeString(kTitle, style(R"({"font": {"bold": true}})")));
        sheet.setCell(2, 1, Cell::makeNumber(1765.43, style(R"({"numFmt": "#,##0.00 \"€\""})")));
        sheet.setCell(3, 1, Cell::makeNumber(98765.4321, 0));
        sheet.setCell(4, 1, Cell::makeDate(45332, style(R"({"numFmt": "yyyy-mm-dd"})")));
        sheet.setCell(5, 4, Cell::makeString("una nota final que llega hasta el margen", style(R"({"align": {"h": "right"}})")));
        buildModel();
    }
};

// Ink in column B of a row, for pages with A1's top-left corner at (x, y).
int inkInColumnB(const Pixels& pixels, double x, double y, int row) {
    return inkIn(pixels, static_cast<int>(x) + kColumnA + 2, static_cast<int>(y) + 20 * (row - 1) + 2, 60, 16);
}

TEST_F(WideCellsPrinted, NumbersPrintAsHashesAndTextsWhole) {
    ASSERT_EQ(renderer().writePdf(base.string() + ".pdf", {"Libro", "Lumicel", "", "es-ES", ""}), std::nullopt);
    const std::string text = test::runTool("pdftotext -layout '" + base.string() + ".pdf' -");
    for (const WideCase& c : kCases) {
        EXPECT_NE(text.find(c.shown), std::string::npos) << c.what << "\n" << text;
        if (c.hidden) {
            EXPECT_EQ(text.find(c.hidden), std::string::npos) << c.what << "\n" << text;
        }
    }

    // pdftotext ignores clipping: what the clip hides shows on the rasterised page.
    test::runTool("pdftoppm -r 96 -singlefile '" + base.string() + ".pdf' '" + base.string() + "'");
    const Pixels pdf = readPpm(base.string() + ".ppm");
    const Pixels image = pixelsOf(renderer().renderPageImage(0, 1));
    const auto [left, top] = renderer().marginOffsetPx();
    for (const WideCase& c : kCases)
        for (const auto& [road, pixels] : {std::pair{"pdf", &pdf}, {"page image", &image}}) {
            const int ink = inkInColumnB(*pixels, left, top, c.row);
            EXPECT_EQ(ink > 20, c.spills) << c.what << " on the " << road << ": " << ink;
            if (!c.spills) {
                EXPECT_EQ(ink, 0) << c.what << " on the " << road;
            }
        }
}

TEST_F(WideCellsPrinted, TheGridPngShowsTheSameCells) {
    PngExportInfo info;
    std::variant<juce::Image, std::string> grid = renderRangeImage(session, sheet, {}, fonts, &info);
    ASSERT_TRUE(std::holds_alternative<juce::Image>(grid)) << std::get<std::string>(grid);
    const Pixels pixels = pixelsOf(std::get<juce::Image>(grid));
    for (const WideCase& c : kCases) {
        const int ink = inkInColumnB(pixels, 0, 0, c.row);
        EXPECT_EQ(ink > 20, c.spills) << c.what << ": " << ink;
        if (!c.spills) {
            EXPECT_EQ(ink, 0) << c.what;
        }
    }
}

}  // namespace
}  // namespace lumicel::render
