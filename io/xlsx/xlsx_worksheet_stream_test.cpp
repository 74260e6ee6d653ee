// Worksheets and shared strings read streamed: the markup means what it
// meant to the element tree, and the streamed road keeps its own bounds.

#include "io/xlsx/xlsx_worksheet_stream.h"

#include <gtest/gtest.h>

#include "io/xlsx/xlsx_shared_strings.h"
#include "io/xlsx/xlsx_test_support.h"

namespace lumicel::io::xlsx {
namespace {

using testsupport::importParts;
using testsupport::rowsXml;
using testsupport::sheetXml;
using testsupport::workbookParts;

const ImportedWorkbook& imported(const ImportResult& result) {
    if (const auto* error = std::get_if<std::string>(&result)) ADD_FAILURE() << *error;
    return std::get<ImportedWorkbook>(result);
}

std::string cellJson(const model::Sheet& sheet, std::string_view address) {
    const model::Cell* cell = sheet.findCellAt(address);
    return cell != nullptr ? model::cellToJson(*cell).dump(-1) : "none";
}

TEST(XlsxWorksheetStreamTest, MarkupMeansWhatItMeantToTheTree) {
    const std::string prefixed =
        R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetViews>)"
        R"(<x:sheetView zoomScale="150"/></x:sheetViews><x:sheetData><x:row r="1"><x:c r="A1" t="inlineStr">)"
        R"(<x:is><x:t>hola</x:t></x:is></x:c><x:c r="B1"><x:v>2</x:v></x:c></x:row></x:sheetData>)"
        R"(<x:mergeCells><x:mergeCell ref="&#65;1:B1"/></x:mergeCells></x:worksheet>)";
    const std::string plain = rowsXml(
        R"(<row r="1"><c r="A1"><v>1</v><f>2+3</f><v>9</v></c><c r="B1"><v> </v></c><c r="C1" t="str"><v>a<!--x-->b</v></c>)"
        R"(<c r="D1"><f><![CDATA[1<2]]></f></c><c r="E1" t="inlineStr"><is><t xml:space="preserve">  </t></is></c>)"
        R"(<extra><c r="F1"><v>5</v></c></extra></row><row r="2" customHeight="1" ht="30" hidden="true"><c><v>7</v></c></row>)");
    const ImportResult result = importParts(workbookParts({{"P", prefixed}, {"Q", plain}}));
    const ImportedWorkbook& book = imported(result);
    const model::Sheet& p = book.workbook.sheetAt(0);
    EXPECT_EQ(cellJson(p, "A1"), R"({"t":"s","v":"hola","f":null,"s":0})");
    EXPECT_EQ(cellJson(p, "B1"), R"({"t":"n","v":2,"f":null,"s":0})");
    EXPECT_EQ(p.merged.items(), std::vector<std::string>{"A1:B1"});
    EXPECT_DOUBLE_EQ(p.zoom, 1.5);
    const model::Sheet& q = book.workbook.sheetAt(1);
    EXPECT_EQ(cellJson(q, "A1"), R"({"t":"n","v":1,"f":"=2+3","s":0})");  // the first "v" counts
    EXPECT_EQ(cellJson(q, "B1"), R"({"t":"n","v":0,"f":null,"s":0})");
    EXPECT_EQ(cellJson(q, "C1"), R"({"t":"s","v":"ab","f":null,"s":0})");
    EXPECT_EQ(cellJson(q, "D1"), R"({"t":null,"v":null,"f":"=1<2","s":0})");
    EXPECT_EQ(cellJson(q, "E1"), R"({"t":"s","v":"  ","f":null,"s":0})");
    EXPECT_EQ(cellJson(q, "F1"), "none");  // only the cells of a row are its cells
    EXPECT_EQ(cellJson(q, "A2"), R"({"t":"n","v":7,"f":null,"s":0})");
    EXPECT_TRUE(q.hiddenRows.contains(2));
    EXPECT_EQ(q.rowHeights.at("2"), 40);
    EXPECT_TRUE(book.warnings.empty()) << book.warnings.front();
}

TEST(XlsxWorksheetStreamTest, ElementsOutsideTheCellsStopAtTheirBudget) {
    const std::string text = sheetXml(
        R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData><mergeCells><mergeCell ref="A1:B1"/>)"
        R"(<mergeCell ref="A2:B2"/><mergeCell ref="A3:B3"/></mergeCells><autoFilter ref="A1:B3"/>)");
    const std::string bytes = testsupport::package({{"s.xml", text}});
    auto archive = zip::openArchive(bytes, zip::Limits{1u << 20, 1u << 30, 0, 0});
    ASSERT_NE(archive, nullptr);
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
    ASSERT_EQ(part.outcome, StreamedWorksheet::Outcome::Read);
    readWorksheetLayout(*part.rest.root, sheet, context, warnings);
    EXPECT_EQ(sheet.merged.items(), (std::vector<std::string>{"A1:B1", "A2:B2"}));
    EXPECT_TRUE(sheet.autofilter.isNull());
    EXPECT_EQ(sheet.findCell(1, 1)->value, model::CellValue(1.0));
    EXPECT_EQ(warnings.release(),
              std::vector<std::string>{"Hoja \"Hoja\": más de 3 elementos fuera de las celdas; el resto se descarta"});
}

TEST(XlsxWorksheetStreamTest, PartsInManyPiecesAndInUtf16ReadWhole) {
    // Stored, so the pieces fall where the bytes say: a two-byte letter straddles the first cut.
    std::string rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>";
    const std::size_t before = rowsXml("").find("</sheetData>") + rows.size();
    rows += std::string(16383 - before, 'a') + "ñ</t></is></c></row>";
    for (int r = 2; r <= 3000; ++r) rows += "<row r=\"" + std::to_string(r) + "\"><c><v>" + std::to_string(r) + "</v></c></row>";
    const std::string large = rowsXml(rows);
    ASSERT_EQ(large.substr(16383, 2), "ñ");
    std::string utf16 = "\xFF\xFE";
    for (const char c : rowsXml(R"(<row r="1"><c r="A1"><v>42</v></c></row>)")) {
        utf16 += c;
        utf16 += '\0';
    }
    const ImportResult result = readXlsxBytes(testsupport::package(workbookParts({{"L", large}, {"U", utf16}}), 0), {});
    const ImportedWorkbook& book = imported(result);
    const model::Sheet& sheet = book.workbook.sheetAt(0);
    const model::Cell* first = sheet.findCell(1, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(std::get<std::string>(first->value).ends_with("aañ"));
    EXPECT_EQ(sheet.cells.size(), 3000u);
    EXPECT_EQ(cellJson(sheet, "A3000"), R"({"t":"n","v":3000,"f":null,"s":0})");
    EXPECT_EQ(cellJson(book.workbook.sheetAt(1), "A1"), R"({"t":"n","v":42,"f":null,"s":0})");
}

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
