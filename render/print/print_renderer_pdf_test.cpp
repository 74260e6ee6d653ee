/*
 * Renders a small three-row sheet to PDF and to page images, then checks the results with outside
 * programs and by reading pixels. The fixture fills the sheet, recalculates its formula and builds
 * the print model, and renderer() hands out renderers over that shared state. One table of probes
 * serves both the rasterised PDF and the directly rendered image, which holds the two outputs to
 * the same colours at the same places. Further tests cover a sheet with nothing to print and a
 * path that cannot be written.
 */
#include "render/print/print_renderer.h"

#include "model/workbook.h"
#include "render/page_pixels_test_support.h"
#include "render/pdf/pdf_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// Printed pages as the PDF tools of tools/deps.sh read and rasterise them.
namespace lumicel::render {
namespace {

namespace fs = std::filesystem;
using model::Cell;

core::Json json(const std::string& text) { return std::get<core::Json>(core::Json::parse(text)); }

// Compares the three low bytes one by one, so bits 24 to 31, such as an alpha value, do not count.
// The tolerance is inclusive and per channel: with 12, C6 matches BA but not B9.
bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > tolerance)
            return false;
    return true;
}

std::string hex(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", rgb);
    return text;
}

// Where the cells land on A4 with normal margins at 96 dpi: A1 covers x
// 67.28-131.28 and y 72.19-92.19.
struct Probe {
    int x, y;
    std::uint32_t rgb;
    const char* what;
    // A gridline covers most of a pixel, not all of it.
    int tolerance = 12;
};
// The gridline on the edge at x 131.28 spans about 130.61 to 131.94, so pixel 131 is some 94%
// covered and mixes a little white into the line's grey. That is why the two gridline probes allow
// more.
const Probe kProbes[] = {
    {75, 102, 0xFF0000, "A2's own fill left of its number"},
    {139, 102, 0x00B050, "B2's conditional fill"},
    {203, 102, 0x63BE7B, "C2's colour-scale colour"},
    {99, 122, 0xFFFFFF, "the middle of A3"},
    {131, 122, 0xC6C6C6, "the gridline between A3 and B3", 20},
    {195, 122, 0xC6C6C6, "the gridline between B3 and C3", 20},
    {40, 75, 0xF2F2F2, "the heading of row 1"},
    {20, 600, 0xFFFFFF, "the paper"},
};

class PrintedPdf : public ::testing::Test {
protected:
    void SetUp() override {
        test::requireTools({"qpdf", "pdftotext", "pdftoppm", "pdfinfo"});
        // A fatal assertion in a helper returns from that helper alone, so SetUp has to ask for it
        // before going on.
        if (HasFatalFailure()) return;
        base = fs::temp_directory_path() / ("lumicel-print-" + std::to_string(::getpid()));
        const auto style = [&](const char* text) { return static_cast<int>(sheet.styles.intern(json(text))); };
        const int red = style(R"({"fill": {"type": "solid", "color": "#FF0000"}})");
        const int right = style(R"({"align": {"h": "right"}})");
        sheet.setCell(1, 1, Cell::makeString("Málaga", 0));
        sheet.setCell(1, 2, Cell::makeNumber(0.25, 0));
        sheet.setCell(1, 3, Cell::makeBoolean(false, 0));
        // D1 starts as an empty cell with a formula. Its #DIV/0! exists once recalculateAll has
        // run, so that call comes before the print model is built.
        Cell division = Cell::makeEmpty(0);
        division.formula = "=1/0";
        sheet.setCell(1, 4, division);
        sheet.setCell(2, 1, Cell::makeNumber(5, red));
        sheet.setCell(2, 2, Cell::makeNumber(7, 0));
        sheet.setCell(2, 3, Cell::makeNumber(3, right));
        sheet.setCell(2, 4, Cell::makeNumber(1, 0));
        sheet.setCell(3, 4, Cell::makeString("fin", 0));
        // B2 holds 7 and takes the rule's green. C2 holds 3 against D2's 1, which puts it at the
        // top end of the colour scale.
        sheet.conditionalFormatting = json(R"([
            {"type": "cellIs", "operator": "equal", "values": [7], "ranges": ["B2"], "format": {"fill": "#00B050"}},
            {"type": "colorScale", "ranges": ["C2:D2"]}])");
        sheet.pageSetup = json(R"({"gridlines": true, "headerFooter": {"header": "page", "footer": "sheet"}})");
        engine = std::make_unique<formula::Engine>(book);
        engine->recalculateAll();
        model = std::make_unique<layout::PrintModel>(layout::buildPrintModel(sheet, engine.get(), json("{}")));
    }
    void TearDown() override {
        for (const char* suffix : {".pdf", ".ppm"}) fs::remove(base.string() + suffix);
    }

    PrintRenderer renderer(bool headings = true) {
        return PrintRenderer(fonts, *model, sheet, &book, engine.get(), {headings, true, true, 45000});
    }

    fs::path pdf() const { return base.string() + ".pdf"; }

    FontCache fonts = FontCache::loadSystemFamilies();
    model::Workbook book = model::Workbook::createDefault("Libro1.xlsx");
    // Refers into book, so book must be declared first. The engine and the print model come later
    // and are therefore destroyed before the workbook they were built from.
    model::Sheet& sheet = book.sheetAt(0);
    std::unique_ptr<formula::Engine> engine;
    std::unique_ptr<layout::PrintModel> model;
    fs::path base;
};

TEST_F(PrintedPdf, ToolsReadTheTextsAndSeeFillsAndGridlines) {
    ASSERT_EQ(renderer().writePdf(pdf(), {"Libro1.xlsx", "Lumicel", "", "es-ES", ""}), std::nullopt);
    EXPECT_NE(test::runTool("qpdf --check '" + pdf().string() + "'").find("No syntax or stream encoding errors found"),
              std::string::npos);
    // The newline after the 1 keeps a count such as 10 from matching.
    EXPECT_NE(test::runTool("pdfinfo '" + pdf().string() + "'").find("Pages:           1\n"), std::string::npos);

    const std::string text = test::runTool("pdftotext -layout '" + pdf().string() + "' -");
    for (const std::string expected : {"Málaga", "0,25", "FALSO", "#DIV/0!", "fin", "Página 1", sheet.name.c_str()})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    // At 96 dpi an image pixel equals a layout pixel, so the probes apply unscaled. With
    // -singlefile no page number is added to the output name.
    test::runTool("pdftoppm -r 96 -singlefile '" + pdf().string() + "' '" + base.string() + "'");
    const Pixels page = readPpm(base.string() + ".ppm");
    ASSERT_EQ(page.width, 794);
    ASSERT_EQ(page.height, 1123);
    for (const Probe& probe : kProbes)
        EXPECT_TRUE(near(page.at(probe.x, probe.y), probe.rgb, probe.tolerance))
            << probe.what << ": " << hex(page.at(probe.x, probe.y)) << " instead of " << hex(probe.rgb);
}

TEST_F(PrintedPdf, PageImagesShowWhatThePdfShows) {
    PrintRenderer pages = renderer();
    // A scale of NaN has to act as scale 1 and give the size of the rasterised PDF.
    const juce::Image image = pages.renderPageImage(0, std::nan(""));
    ASSERT_EQ(image.getWidth(), 794);
    ASSERT_EQ(image.getHeight(), 1123);
    const Pixels page = pixelsOf(image);
    for (const Probe& probe : kProbes)
        EXPECT_TRUE(near(page.at(probe.x, probe.y), probe.rgb, probe.tolerance))
            << probe.what << ": " << hex(page.at(probe.x, probe.y)) << " instead of " << hex(probe.rgb);

    const std::vector<std::uint8_t> png = pages.renderPagePng(0, 0.5);
    juce::MemoryInputStream stream(png.data(), png.size(), false);
    const juce::Image decoded = juce::PNGImageFormat().decodeImage(stream);
    EXPECT_EQ(decoded.getWidth(), 397);
    EXPECT_EQ(decoded.getHeight(), 561);

    // Outside the page list, and past 32768 px a side or 10^8 px in all, there is no image.
    for (const auto& [index, scale] : {std::pair{1, 1.0}, {-1, 1.0}, {0, 42.0}, {0, 12.0}}) {
        // Index 1 is past the single page. Scale 42 makes the page about 47146 px high, over the
        // side limit; scale 12 gives about 9524 x 13470 px, within that limit but some 128 million
        // px in all.
        EXPECT_FALSE(pages.renderPageImage(index, scale).isValid()) << index << " " << scale;
        EXPECT_TRUE(pages.renderPagePng(index, scale).empty()) << index << " " << scale;
    }
    // At this scale the page measures about 0.8 x 1.1 px, which must still yield an image.
    EXPECT_TRUE(pages.renderPageImage(0, 0.001).isValid());
}

TEST_F(PrintedPdf, AModelWithoutPagesStillGivesOneBlankPage) {
    model::Sheet empty("s9", "Vacía");
    const layout::PrintModel none = layout::buildPrintModel(empty, nullptr, json("{}"));
    PrintRenderer blank(fonts, none, empty, &book, nullptr, {true, true, true, 45000});
    EXPECT_TRUE(blank.pageList().empty());
    const std::vector<std::uint8_t> bytes = blank.renderPdfBytes({"Vacía", "Lumicel", "", "es-ES", ""});
    std::ofstream(pdf(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
    EXPECT_NE(test::runTool("pdfinfo '" + pdf().string() + "'").find("Pages:           1\n"), std::string::npos);
    EXPECT_EQ(test::runTool("pdftotext '" + pdf().string() + "' -").find_first_not_of("\n\f "), std::string::npos);
    // Nothing drawn: the content holds the page transform alone.
    EXPECT_EQ(test::streamText(test::objectBody(test::asText(bytes), 4)).find("re"), std::string::npos);
}

TEST_F(PrintedPdf, WriteFailuresComeBackAsTheWritersText) {
    // Nothing creates base as a directory, so the parent folder is missing. The write must report
    // that and not create the folders itself.
    const fs::path missing = base / "no" / "x.pdf";
    const std::optional<std::string> error = renderer().writePdf(missing, {"x", "", "", "", ""});
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->empty());
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace lumicel::render
