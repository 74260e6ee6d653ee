// Every built-in template prints its columns on one page width, as the
// render command lays it out: the cells under its charts included.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "cli/program_test_support.h"
#include "formula/engine.h"
#include "io/test_files.h"
#include "layout/print_model.h"
#include "render/chart/chart_frames.h"
#include "render/pdf/pdf_test_support.h"
#include "templates/template_catalogue.h"

namespace lumicel {
namespace {

TEST(TemplatePrint, EverySheetPrintsOnOnePageWidth) {
    std::size_t fitted = 0;
    const auto templates = templates::listTemplates();
    ASSERT_EQ(templates.size(), 16u);
    for (const templates::TemplateInfo& info : templates) {
        auto built = templates::instantiateTemplate(info.id, {2026, 3, 5});
        ASSERT_TRUE(std::holds_alternative<model::Workbook>(built)) << info.id;
        model::Workbook& workbook = std::get<model::Workbook>(built);
        formula::Engine engine(workbook);
        engine.recalculateAll();
        for (const model::Sheet* sheet : workbook.sheets()) {
            const layout::PrintModel print = layout::buildPrintModel(*sheet, &engine, core::Json::object({}),
                                                                     {render::chartCellAreas(workbook, *sheet), {}});
            const std::string where = info.id + " / " + sheet->name;
            EXPECT_EQ(print.columnBandCount, 1) << where;
            // Only what is wider than the page is shrunk.
            if (print.pageSetup.fitToWidth) ++fitted;
            EXPECT_EQ(print.pageSetup.fitToWidth, print.scale < 1) << where;
        }
    }
    EXPECT_GT(fitted, 0u);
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
