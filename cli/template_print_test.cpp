// Every built-in template prints its columns on one page width, as the
// render command lays it out: the cells under its charts included, and every
// text and value whole in its cell.

#include <gtest/gtest.h>

#include <functional>

#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "cli/program_test_support.h"
#include "formula/engine.h"
#include "io/test_files.h"
#include "layout/print_model.h"
#include "layout/print_pages.h"
#include "render/chart/chart_frames.h"
#include "render/pdf/pdf_test_support.h"
#include "render/print/print_cell_text.h"
#include "render/text/text_layout.h"
#include "templates/style_presets.h"
#include "templates/template_catalogue.h"

namespace lumicel {
namespace {

// What of a line its clip cuts off, in words; empty when it shows whole.
// Across, the line's advance counts; up and down, its font's ascent and descent.
std::string cutOf(const render::TextLayout& layout, const render::TextLine& line) {
    constexpr float slack = 0.5f;
    const juce::Rectangle<float>& clip = layout.clip;
    std::string cut;
    if (line.x < clip.getX() - slack) cut += " left";
    if (line.x + line.width > clip.getRight() + slack) cut += " right";
    if (line.baseline - layout.font.getAscent() < clip.getY() - slack) cut += " top";
    if (line.baseline + layout.font.getDescent() > clip.getBottom() + slack) cut += " bottom";
    return cut;
}

// A cell of a table's header row or of a row of dates over a grid: bold on
// the header fill.
bool isHeader(const layout::PrintCell& cell) {
    if (!cell.styleJson || cell.styleJson->get("font").get("bold") != core::Json(true)) return false;
    for (const char* preset : {"cabecera", "cabeceraFecha"})
        if (cell.styleJson->get("fill") == templates::stylePreset(preset).get("fill")) return true;
    return false;
}

// The print model of every sheet of every template, built on the day the tests use.
void forEachTemplateSheet(
    const std::function<void(const std::string& id, const model::Sheet&, const layout::PrintModel&)>& visit) {
    const auto templates = templates::listTemplates();
    ASSERT_EQ(templates.size(), 16u);
    for (const templates::TemplateInfo& info : templates) {
        auto built = templates::instantiateTemplate(info.id, {2026, 3, 5});
        ASSERT_TRUE(std::holds_alternative<model::Workbook>(built)) << info.id;
        model::Workbook& workbook = std::get<model::Workbook>(built);
        formula::Engine engine(workbook);
        engine.recalculateAll();
        for (const model::Sheet* sheet : workbook.sheets()) {
            visit(info.id, *sheet,
                  layout::buildPrintModel(*sheet, &engine, core::Json::object({}),
                                          {render::chartCellAreas(workbook, *sheet), {}}));
        }
    }
}

TEST(TemplatePrint, EverySheetPrintsOnOnePageWidth) {
    std::size_t fitted = 0;
    forEachTemplateSheet([&](const std::string& id, const model::Sheet& sheet, const layout::PrintModel& print) {
        const std::string where = id + " / " + sheet.name;
        EXPECT_EQ(print.columnBandCount, 1) << where;
        // Only what is wider than the page is shrunk.
        if (print.pageSetup.fitToWidth) ++fitted;
        EXPECT_EQ(print.pageSetup.fitToWidth, print.scale < 1) << where;
    });
    EXPECT_GT(fitted, 0u);
}

// Every header prints whole: no line reaches past its cell, no date turns to "#".
TEST(TemplatePrint, EveryHeaderPrintsWholeInItsCell) {
    render::FontCache fonts = render::FontCache::loadSystemFamilies();
    const render::TextRenderer texts(fonts);
    std::size_t headers = 0;
    forEachTemplateSheet([&](const std::string& id, const model::Sheet& sheet, const layout::PrintModel& print) {
        const model::MergedRangeIndex merged(sheet.mergedRanges());
        const render::PrintTextScope scope{&print, &sheet, &merged};
        for (const layout::PrintPage& page : layout::buildPageList(print))
            for (const layout::PlacedCell& placed : layout::pageCells(print, page)) {
                if (placed.cell->text.empty() || !isHeader(*placed.cell)) continue;
                ++headers;
                const juce::Rectangle<float> rect{static_cast<float>(placed.x), static_cast<float>(placed.y),
                                                  static_cast<float>(placed.width), static_cast<float>(placed.height)};
                const render::TextLayout layout =
                    texts.layoutText(render::printTextRequest(scope, *placed.cell, rect, std::nullopt));
                const std::string where = id + " / " + sheet.name + " " + placed.cell->address + ": ";
                EXPECT_FALSE(layout.hashes) << where << placed.cell->text;
                for (const render::TextLine& line : layout.lines) {
                    if (line.text.trim().isEmpty()) continue;
                    EXPECT_EQ(cutOf(layout, line), "") << where << line.text;
                }
            }
    });
    EXPECT_GT(headers, 0u);
}

// The text layer of every printed template holds no word made only of "#".
TEST(TemplatePrint, NoPrintedWordIsHashesOnly) {
    render::test::requireTools({"pdftotext"});
    if (HasFatalFailure()) return;
    const io::testsupport::ScratchDir scratch;
    using cli::testsupport::runProgram;
    for (const templates::TemplateInfo& info : templates::listTemplates()) {
        const std::string book = info.id + ".lumicel", pdf = info.id + ".pdf";
        ASSERT_EQ(runProgram(scratch.root, {"new", book, "--template", info.id, "--date", "2026-03-05"}).code, 0)
            << info.id;
        const auto printed = runProgram(scratch.root, {"render", book, pdf});
        ASSERT_EQ(printed.code, 0) << info.id << ": " << printed.err;
        std::istringstream words(render::test::runTool("pdftotext '" + scratch.path(pdf).string() + "' -"));
        for (std::string word; words >> word;)
            EXPECT_NE(word.find_first_not_of('#'), std::string::npos) << info.id << ": " << word;
    }
}

// The invoice's last columns hold its amounts, its dates and its total.
TEST(TemplatePrint, TheInvoicePrintsItsTotalOnPageOne) {
    render::test::requireTools({"pdftotext"});
    if (HasFatalFailure()) return;
    const io::testsupport::ScratchDir scratch;
    using cli::testsupport::runProgram;
    ASSERT_EQ(runProgram(scratch.root, {"new", "factura.lumicel", "--template", "factura"}).code, 0);
    const auto printed = runProgram(scratch.root, {"render", "factura.lumicel", "f.pdf"});
    ASSERT_EQ(printed.out, "f.pdf: 1 page\n") << printed.err;
    const std::string text =
        render::test::runTool("pdftotext -layout -f 1 -l 1 '" + scratch.path("f.pdf").string() + "' -");
    for (const char* shown : {"Importe", "$ 450,00", "Vencimiento", "TOTAL", "$ 1.195,95"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

}  // namespace
}  // namespace lumicel
