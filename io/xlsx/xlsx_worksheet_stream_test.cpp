// The bounds of the streamed road: elements outside a worksheet's cells and
// items of the shared strings.

#include "io/xlsx/xlsx_worksheet_stream.h"

#include <gtest/gtest.h>

#include "io/xlsx/xlsx_shared_strings.h"
#include "io/xlsx/xlsx_test_support.h"

namespace lumicel::io::xlsx {
namespace {

using testsupport::sheetXml;

// With a budget of 3, mergeCells and its first two children use it up; the third merge and the
// filter after it are dropped.
TEST(XlsxWorksheetStreamTest, ElementsOutsideTheCellsStopAtTheirBudget) {
    const std::string text = sheetXml(
        R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData><mergeCells><mergeCell ref="A1:B1"/>)"
        R"(<mergeCell ref="A2:B2"/><mergeCell ref="A3:B3"/></mergeCells><autoFilter ref="A1:B3"/>)");
    const std::string bytes = testsupport::package({{"s.xml", text}});
    auto archive = zip::openArchive(bytes, zip::Limits{1u << 20, 1u << 30, 0, 0});
    ASSERT_NE(archive, nullptr);
    // The context keeps pointers to these locals, so they must live until the layout has been
    // read.
    const StyleSheet styles;
    const std::vector<std::string> strings;
    WorksheetContext context;
    context.sharedStrings = &strings;
    context.styles = &styles;
    context.themeColors = &defaultThemeColors();
    context.maxOutsideElements = 3;
    model::Sheet sheet("s1", "Hoja");
    ImportTotals totals;
    WarningList warnings;
    StreamedWorksheet part = streamWorksheet(*archive, "s.xml", sheet, context, totals, warnings, 0);
    // Running out of budget trims the part but doesn't fail it.
    ASSERT_EQ(part.outcome, StreamedWorksheet::Outcome::Read);
    // The layout is a second step, applied from the small tree that streaming leaves for the
    // elements outside the cells.
    readWorksheetLayout(*part.rest.root, sheet, context, warnings);
    EXPECT_EQ(sheet.merged.items(), (std::vector<std::string>{"A1:B1", "A2:B2"}));
    EXPECT_TRUE(sheet.autofilter.isNull());
    // The cell isn't charged to the budget and arrives whole.
    EXPECT_EQ(sheet.findCell(1, 1)->value, model::CellValue(1.0));
    // Two elements were dropped, yet one warning is expected for the sheet.
    EXPECT_EQ(warnings.release(),
              std::vector<std::string>{"Hoja \"Hoja\": más de 3 elementos fuera de las celdas; el resto se descarta"});
}

// The cap is inclusive: three items pass with a cap of 3. With a cap of 2 the outcome is TooMany,
// unlike the worksheet budget above, which keeps what fits and reports Read.
TEST(XlsxWorksheetStreamTest, SharedStringsStopAtTheirCap) {
    const std::string bytes =
        testsupport::package({{"sst.xml", "<sst><si><t>a</t></si><si><t>b</t></si><si><t>c</t></si></sst>"}});
    auto archive = zip::openArchive(bytes, zip::Limits{1u << 20, 1u << 30, 0, 0});
    ASSERT_NE(archive, nullptr);
    const SharedStrings within = readSharedStrings(*archive, "sst.xml", 3);
    EXPECT_EQ(within.outcome, SharedStrings::Outcome::Read);
    EXPECT_EQ(within.strings, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(readSharedStrings(*archive, "sst.xml", 2).outcome, SharedStrings::Outcome::TooMany);
}

}  // namespace
}  // namespace lumicel::io::xlsx
