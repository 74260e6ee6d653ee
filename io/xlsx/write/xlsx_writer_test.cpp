/*
 * Checks the writer at three depths: the text of single parts, the finished archive as stock
 * command-line tools see it, and the model that comes back through the reader. Workbooks are
 * mostly written as native JSON, turned into a model by the support helpers and then exported with
 * a fixed modification time, so that expected texts can be spelled out. Later groups compare whole
 * models, a sheet large enough to be streamed in several pieces, and fixture files that go through
 * writer and reader twice.
 */
#include "io/xlsx/write/xlsx_writer.h"

#include <gtest/gtest.h>

#include "io/save_document.h"
#include "io/xlsx/common/xlsx_formats.h"
#include "io/xlsx/write/xlsx_writer_test_support.h"

namespace lumicel::io::xlsx {
namespace {

using testsupport::expectValidPackage;
using testsupport::packageParts;
using testsupport::partText;
using testsupport::workbookFromNative;

// The J delimiter is needed because the JSON itself contains a closing parenthesis followed by a
// quote, at the end of the SUMA formula, which would end a plain raw string. The data holds one
// case for each check below: a text used twice, a time with an offset, an apostrophe in a sheet
// name, and defined names with an empty key and with a number as value.
constexpr const char* kTwoSheets = R"J({"version":1,"name":"Cuentas & más","createdAt":"2024-05-01T10:00:00+02:00",
  "activeSheetId":"s2","definedNames":{"Total":"==SUMA(Hoja1!A1;Hoja1!A2)","":"A1","Num":3},
  "sheets":[
   {"id":"s1","name":"O'Brien","state":"hidden","cells":{"A1":{"t":"s","v":"uno"},"A2":{"t":"n","v":2}},
    "definedNames":{"_xlnm.print_area":"A1:B2"},"tabColor":"#1f4e79"},
   {"id":"s2","name":"Datos","cells":{"A1":{"t":"s","v":"uno"},"B1":{"t":"d","v":45000}}}]})J";

TEST(XlsxWriterTest, PartsInOrderWithWorkbookAndRelationships) {
    const auto parts = packageParts(workbookFromNative(kTwoSheets));
    std::vector<std::string> names;
    for (const auto& part : parts) names.push_back(part.first);
    // Nine parts that don't depend on the number of sheets, shared strings among them, and then
    // one worksheet for each of the two sheets.
    EXPECT_EQ(names, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "docProps/core.xml",
                                               "docProps/app.xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                               "xl/styles.xml", "xl/sharedStrings.xml", "xl/theme/theme1.xml",
                                               "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    for (const auto& [name, text] : parts) EXPECT_EQ(text.rfind(kXmlDeclaration, 0), 0u) << name;

    const std::string workbook = partText(parts, "xl/workbook.xml");
    // The active sheet s2 is second, hence tab 1 counted from zero, while sheetId and r:id count
    // from one. The formula of Total loses both equals signs, SUMA becomes SUM and the semicolon
    // becomes a comma.
    for (const char* piece : {R"(<workbookView activeTab="1"/>)",
                              R"(<sheet name="O&apos;Brien" sheetId="1" state="hidden" r:id="rId1"/>)",
                              R"(<sheet name="Datos" sheetId="2" r:id="rId2"/>)",
                              R"(<definedName name="_xlnm.print_area" localSheetId="0">A1:B2</definedName>)",
                              R"(<definedName name="Total">SUM(Hoja1!A1,Hoja1!A2)</definedName>)",
                              R"(<calcPr calcId="191029" fullCalcOnLoad="1"/></workbook>)"}) {
        EXPECT_NE(workbook.find(piece), std::string::npos) << piece << "\n" << workbook;
    }
    // Num has the number 3 where a formula text is expected, so the name must not appear at all.
    EXPECT_EQ(workbook.find("Num"), std::string::npos);

    const std::string rels = partText(parts, "xl/_rels/workbook.xml.rels");
    // The sheets hold rId1 and rId2, so with two sheets the theme gets rId3 and the shared strings
    // rId5. A change in how these ids are numbered shows up here.
    EXPECT_NE(rels.find(R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
                        R"(relationships/theme" Target="theme/theme1.xml"/>)"),
              std::string::npos);
    EXPECT_NE(rels.find(R"(Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/)"
                        R"(sharedStrings" Target="sharedStrings.xml"/>)"),
              std::string::npos);
    const std::string core = partText(parts, "docProps/core.xml");
    EXPECT_NE(core.find("<dc:title>Cuentas &amp; más</dc:title>"), std::string::npos);
    // 10:00 at +02:00 is written as 08:00 in UTC. The modified time comes from fixedTimeOptions
    // and not from the clock.
    EXPECT_NE(core.find(">2024-05-01T08:00:00Z</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">"
                        "2025-01-02T03:04:05Z<"),
              std::string::npos);
    // Both sheets have "uno" in A1: two uses, one stored text.
    EXPECT_NE(partText(parts, "xl/sharedStrings.xml").find(R"(count="2" uniqueCount="1")"), std::string::npos);
    // The six-digit colour is put in upper case and gets FF in front as its alpha.
    EXPECT_NE(partText(parts, "xl/worksheets/sheet1.xml").find(R"(<sheetPr><tabColor rgb="FF1F4E79"/></sheetPr>)"),
              std::string::npos);
    expectValidPackage(workbookFromNative(kTwoSheets));
}

TEST(XlsxWriterTest, NoTextCellsMeansNoSharedStrings) {
    const auto parts = packageParts(workbookFromNative(
        R"({"version":1,"name":"L","sheets":[{"id":"s1","name":"Hoja1","cells":{"A1":{"t":"n","v":1}}}]})"));
    // Seven fixed parts besides the theme and the one worksheet. The two checks below make sure
    // that the absent part isn't mentioned in the content types or the relationships either.
    EXPECT_EQ(parts.size(), 9u);
    EXPECT_EQ(partText(parts, "[Content_Types].xml").find("sharedStrings"), std::string::npos);
    EXPECT_EQ(partText(parts, "xl/_rels/workbook.xml.rels").find("sharedStrings"), std::string::npos);
}

TEST(XlsxWriterTest, SheetNamesBecomePackageNames) {
    std::vector<std::string> warnings;
    // Each name breaks a different rule. The slash isn't allowed and becomes an underscore;
    // "datos" equals "Datos" when case is ignored; the long name loses its outer apostrophes and
    // is cut to 31 characters, counting "á" as one; History is reserved by Excel. Only "Datos"
    // stays as it is.
    const auto parts = packageParts(
        workbookFromNative(R"({"version":1,"name":"L","sheets":[
          {"id":"s1","name":"Q1/Q2","cells":{"A1":{"t":"n","v":1,"f":"='Q1/Q2'!B1+Datos!A1"}}},
          {"id":"s2","name":"Datos","cells":{}},
          {"id":"s3","name":"datos","cells":{}},
          {"id":"s4","name":"'Una hoja con un nombre de más de treinta y un caracteres'","cells":{}},
          {"id":"s5","name":"History","cells":{}}]})"),
        &warnings);
    const std::string workbook = partText(parts, "xl/workbook.xml");
    for (const char* name : {R"(name="Q1_Q2")", R"(name="Datos")", R"J(name="datos (2)")J",
                             R"(name="Una hoja con un nombre de más d")", R"J(name="History (2)")J"}) {
        EXPECT_NE(workbook.find(name), std::string::npos) << name << "\n" << workbook;
    }
    // The reference follows the renamed sheet and loses its quotes, which the new name no longer
    // needs.
    EXPECT_NE(partText(parts, "xl/worksheets/sheet1.xml").find("<f>Q1_Q2!B1+Datos!A1</f>"), std::string::npos);
    // One warning for each of the four renamed sheets, in sheet order, so the slash case is first.
    EXPECT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings.front(), "La hoja \"Q1/Q2\" se exporta con el nombre \"Q1_Q2\"");
}

TEST(XlsxWriterTest, RefusalsAndLevels) {
    model::Workbook empty("Vacio");
    auto refused = writeXlsx(empty, nullptr, {});
    ASSERT_EQ(refused.index(), 1u);
    EXPECT_EQ(std::get<1>(refused), "El libro no tiene hojas");
    // A level below the range, its lower end and one above the range: writeXlsx clamps the outer
    // two, to 0 and 9, instead of refusing them.
    for (int level : {-3, 0, 12}) {
        XlsxExportOptions options = testsupport::fixedTimeOptions();
        options.compressionLevel = level;
        EXPECT_EQ(writeXlsx(workbookFromNative(kTwoSheets), nullptr, options).index(), 0u) << level;
    }
}

TEST(XlsxWriterTest, SaveDispatchWritesThePackage) {
    // Installed before the save, which is given a path ending in .xlsx and no other hint of the
    // format.
    installXlsxFormats();
    testsupport::ScratchDir dir;
    model::Workbook workbook = workbookFromNative(kTwoSheets);
    auto saved = saveDocument(workbook, dir.path("libro.xlsx"), {});
    // The message after the assertion is evaluated only when it fails, so reading alternative 1
    // doesn't throw after a successful save.
    ASSERT_EQ(saved.index(), 0u) << std::get<1>(saved);
    // Zip archives start with the letters PK.
    EXPECT_EQ(testsupport::readBytes(dir.path("libro.xlsx")).rfind("PK", 0), 0u);
    EXPECT_EQ(testsupport::run("unzip -t '" + dir.path("libro.xlsx").string() + "'"), 0);
}

TEST(XlsxWriterTest, StyledCellsMakeAValidPackage) {
    // Values that are hard to put into XML: text that looks like an OOXML character escape, a
    // carriage return, a control character that XML 1.0 can't contain, a localized error on a
    // formula that refers to itself, and a numeric cell that holds text. Only the validity of the
    // package is checked here, not how each value is written.
    expectValidPackage(workbookFromNative(R"({"version":1,"name":"L","sheets":[{"id":"s1","name":"Hoja1",
      "merged":["A3:B4"],"freeze":{"rows":1,"cols":1},"cells":{
       "A1":{"t":"s","v":"_x0041_\r\u0001","s":1},"B1":{"t":"e","v":"#¡CIRCULAR!","f":"=B1"},"C1":{"t":"n","v":"hola"}},
      "styles":[{},{"align":{"v":"middle"},"border":{"top":{"style":"solid"}},"numFmt":"#.##0,00 €"}]}]})"));
}

// The two sheets are built to collide with the writer's rules. "Tabla" is already a defined name
// when the unnamed table needs one, the headers "Importe" and "importe" differ only in case, C1
// has no cell although the table covers it, and the filter C1:D9 shares column C with the table
// A1:C3.
constexpr const char* kExtras = R"J({"version":1,"name":"L","definedNames":{"Tabla":"'Q1/Q2'!A1","Suma":"SUMA('Q1/Q2'!A1:A3)"},
  "sheets":[
   {"id":"s1","name":"Q1/Q2","cells":{"A1":{"t":"s","v":"Importe","s":1},"B1":{"t":"s","v":"importe"},
      "A2":{"t":"n","v":1},"B2":{"t":"n","v":2},"C2":{"t":"n","v":3}},
    "styles":[{},{"font":{"bold":true}}],
    "tables":[{"range":"A1:C3"}],
    "autofilters":[{"range":"C1:D9"}],
    "conditionalFormatting":[{"ranges":["A2:A3"],"type":"formula","formula":"='Q1/Q2'!A2>Hoja3!B1","format":{"bold":true}}],
    "dataValidations":[{"ranges":["B2"],"rule":{"type":"list","list":"='Q1/Q2'!$A$1:$A$3"}}],
    "comments":{"A2":{"text":"uno"}},
    "pageSetup":{"fitToWidth":true,"printArea":"A1:C3"},"tabColor":"#FF0000"},
   {"id":"s2","name":"Filtro","cells":{"A1":{"t":"s","v":"k"}},"autofilters":[{"range":"A1:B5"}],
    "comments":{"B2":{"text":"dos"}}},
   {"id":"s3","name":"Hoja3","cells":{}}]})J";

TEST(XlsxWriterTest, SheetPartsAndExtrasInThePackage) {
    std::vector<std::string> warnings;
    const model::Workbook workbook = workbookFromNative(kExtras);
    const auto parts = packageParts(workbook, &warnings);
    std::vector<std::string> names;
    for (const auto& part : parts) names.push_back(part.first);
    // Twelve parts come first: nine that don't depend on the sheets and three worksheets. After
    // them each sheet's relationships stand directly before its own parts, and Hoja3, which has no
    // extras, adds nothing.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 12, names.end()),
              (std::vector<std::string>{"xl/worksheets/_rels/sheet1.xml.rels", "xl/comments1.xml",
                                        "xl/drawings/vmlDrawing1.vml", "xl/tables/table1.xml",
                                        "xl/worksheets/_rels/sheet2.xml.rels", "xl/comments2.xml",
                                        "xl/drawings/vmlDrawing2.vml"}));
    const std::string types = partText(parts, "[Content_Types].xml");
    // First and last match are the same place when the extension isn't declared a second time for
    // the second drawing.
    EXPECT_EQ(types.find("Extension=\"vml\""), types.rfind("Extension=\"vml\""));
    EXPECT_NE(types.find(R"(<Override PartName="/xl/tables/table1.xml" ContentType="application/)"
                         R"(vnd.openxmlformats-officedocument.spreadsheetml.table+xml"/>)"),
              std::string::npos);

    const std::string sheet = partText(parts, "xl/worksheets/sheet1.xml");
    // Each search starts where the previous element was found, so this checks the order of the
    // elements, which the worksheet schema fixes, and not just their presence. A miss leaves the
    // position alone, so the remaining elements are still checked.
    std::size_t last = 0;
    for (const char* element : {"<sheetPr><tabColor rgb=\"FFFF0000\"/><pageSetUpPr fitToPage=\"1\"/></sheetPr>",
                                "<dimension", "<sheetViews", "<sheetFormatPr", "<sheetData>", "<conditionalFormatting",
                                "<dataValidations", "<pageMargins", "<pageSetup ", "<legacyDrawing r:id=\"rId2\"/>",
                                "<tableParts count=\"1\"><tablePart r:id=\"rId3\"/></tableParts></worksheet>"}) {
        const std::size_t at = sheet.find(element, last);
        EXPECT_NE(at, std::string::npos) << element << "\n" << sheet;
        if (at != std::string::npos) last = at;
    }
    // The filter over the table is dropped; the header row shows the column names.
    EXPECT_EQ(sheet.find("<autoFilter"), std::string::npos);
    EXPECT_NE(partText(parts, "xl/worksheets/sheet2.xml").find(R"(<autoFilter ref="A1:B5"/>)"), std::string::npos);
    // Indexes 0, 1 and 2 stand for Importe, importe2 and Columna3. C1 is written although the
    // model has no such cell, because a table's header cells must match its column names.
    EXPECT_NE(sheet.find(R"(<c r="A1" s="1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>)"),
              std::string::npos)
        << sheet;
    // A repeated or an empty header cell shows its column's name, made unique or given.
    EXPECT_NE(partText(parts, "xl/sharedStrings.xml").find("<si><t>importe2</t></si><si><t>Columna3</t></si>"),
              std::string::npos);
    // The cell's own text is replaced before it reaches the string table, so it leaves no unused
    // entry behind.
    EXPECT_EQ(partText(parts, "xl/sharedStrings.xml").find("<si><t>importe</t></si>"), std::string::npos);
    EXPECT_NE(partText(parts, "xl/tables/table1.xml").find(R"(<tableColumn id="2" name="importe2"/>)"),
              std::string::npos);
    EXPECT_NE(partText(parts, "xl/tables/table1.xml").find(R"(name="Tabla_2")"), std::string::npos);
    // References to the renamed sheet follow it everywhere.
    EXPECT_NE(sheet.find("<formula>Q1_Q2!A2&gt;Hoja3!B1</formula>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<formula1>Q1_Q2!$A$1:$A$3</formula1>"), std::string::npos) << sheet;
    const std::string book = partText(parts, "xl/workbook.xml");
    // The filter on Filtro also needs a hidden defined name, whose localSheetId is the sheet's
    // position counted from zero.
    EXPECT_NE(book.find(R"(<definedName name="_xlnm._FilterDatabase" localSheetId="1" hidden="1">)"
                        R"(&apos;Filtro&apos;!$A$1:$B$5</definedName>)"),
              std::string::npos)
        << book;
    // The first sheet's filter was dropped, so it must not have a hidden name either.
    EXPECT_EQ(book.find("localSheetId=\"0\" hidden"), std::string::npos);
    EXPECT_NE(book.find(R"(<definedName name="_xlnm.Print_Area" localSheetId="0">&apos;Q1_Q2&apos;!$A$1:$C$3</definedName>)"),
              std::string::npos);
    EXPECT_NE(book.find(R"(<definedName name="Suma">SUM(Q1_Q2!A1:A3)</definedName>)"), std::string::npos) << book;
    // Comparing the whole list fixes the order as well and rules out further messages. Sheets are
    // named before their tables are written, so the renamed sheet leads.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "La hoja \"Q1/Q2\" se exporta con el nombre \"Q1_Q2\"",
                            "La tabla \"Tabla\" se exporta con el nombre \"Tabla_2\"",
                            "El autofiltro de la hoja se superpone a una tabla; se exporta solo el de la tabla"}));
    expectValidPackage(workbook);
}

}  // namespace
}  // namespace lumicel::io::xlsx

namespace lumicel::io::xlsx {
namespace {

TEST(XlsxWriterRoundTripTest, ModelComesBackThroughTheReader) {
    // Chosen for what can get lost on the way: the escape-like text would come back as "A" if
    // written unprotected, a bare carriage return would be read as a line feed, and the formula
    // has a decimal comma beside the semicolon separator.
    const model::Workbook original = testsupport::workbookFromNative(R"J({"version":1,"name":"L","sheets":[
      {"id":"s1","name":"Q1/Q2","merged":["A3:B4"],"freeze":{"rows":1,"cols":0},"colWidths":{"B":100},
       "cells":{"A1":{"t":"s","v":"_x0041_ y\rz"},"B1":{"t":"n","v":2.5,"s":1},"C1":{"t":"n","v":5,"f":"=SUMA(B1;2,5)"},
        "D1":{"t":"b","v":false},"E1":{"t":"e","v":"#N/D"},"F1":{"t":"d","v":45000}},
       "styles":[{},{"font":{"bold":true},"align":{"v":"middle"},"numFmt":"0,00"}]}]})J");
    const model::Workbook back = testsupport::writtenAndReadBack(original);
    ASSERT_EQ(back.ownedSheets.size(), 1u);
    const model::Sheet& sheet = back.sheetAt(0);
    // The package holds only the new name, so the slash doesn't come back.
    EXPECT_EQ(sheet.name, "Q1_Q2");
    EXPECT_EQ(model::cellValueOf(sheet.findCell(1, 1)), model::CellValue(std::string("_x0041_ y\rz")));
    EXPECT_EQ(model::cellValueOf(sheet.findCell(1, 2)), model::CellValue(2.5));
    // Both the cell and its formula are confirmed first, since the next line dereferences them.
    ASSERT_TRUE(sheet.findCell(1, 3) && sheet.findCell(1, 3)->formula);
    // Written with English names and separators, the formula must return in the model's own
    // notation.
    EXPECT_EQ(*sheet.findCell(1, 3)->formula, "=SUMA(B1;2,5)");
    EXPECT_EQ(sheet.findCell(1, 4)->kind, model::CellKind::Boolean);
    EXPECT_EQ(sheet.findCell(1, 5)->kind, model::CellKind::Error);
    EXPECT_EQ(sheet.findCell(1, 6)->kind, model::CellKind::Date);
    // The style is looked up through the index of the cell that was read, so the test doesn't
    // depend on how styles are renumbered.
    const core::Json& style = sheet.styles.style(static_cast<std::size_t>(sheet.findCell(1, 2)->style));
    EXPECT_TRUE(style.get("font").get("bold").asBool(false));
    EXPECT_EQ(style.get("numFmt").asString(), "0,00");
    EXPECT_EQ(sheet.merged.items(), std::vector<std::string>{"A3:B4"});
    EXPECT_EQ(sheet.freezeRows, 1);
    EXPECT_EQ(sheet.colWidths.at("B"), 100);
}

// Many pieces of worksheet text: the store walked as it is when in row
// order, sorted otherwise, with the shared-string indexes of the first pass.
TEST(XlsxWriterRoundTripTest, LargeSheetStreamsTheSameInAnyStoredOrder) {
    constexpr int kRows = 4000;
    const auto bookOf = [](bool rowOrder) {
        model::Workbook workbook("Grande");
        auto sheet = std::make_unique<model::Sheet>("s1", "Datos");
        for (int i = 0; i < kRows; ++i) {
            // Gives 1 to 4000 or 4000 down to 1. Cell contents depend on the row alone, so both
            // books hold the same cells and differ only in the order of insertion.
            const int row = rowOrder ? i + 1 : kRows - i;
            // The first column repeats seven texts and the third has a new one in each row, so the
            // string table gets both shared and single entries.
            sheet->setCell(row, 1, model::Cell::makeString("ciudad" + std::to_string(row % 7), 0));
            sheet->setCell(row, 2, model::Cell::makeNumber(row * 1.5, 0));
            sheet->setCell(row, 3, model::Cell::makeString("código " + std::to_string(row), 0));
        }
        workbook.adoptSheet(std::move(sheet));
        return workbook;
    };
    const model::Workbook ordered = bookOf(true);
    const std::string text = partText(packageParts(ordered), "xl/worksheets/sheet1.xml");
    // Makes sure that the sheet is long enough to take several pieces; a shorter one would not
    // test how they join.
    EXPECT_GT(text.size(), 3 * kStreamPieceBytes);
    // Text cells are written as string indexes, so equal XML also shows that the indexes don't
    // depend on the stored order.
    EXPECT_EQ(partText(packageParts(bookOf(false)), "xl/worksheets/sheet1.xml"), text);
    expectValidPackage(ordered);

    const model::Workbook read = testsupport::writtenAndReadBack(ordered);
    ASSERT_EQ(read.ownedSheets.size(), 1u);
    const model::Sheet& back = read.sheetAt(0);
    EXPECT_EQ(back.cells.size(), static_cast<std::size_t>(3 * kRows));
    // The first row, one from the middle and the last. Row 1234 holds "ciudad2", as 1234 leaves 2
    // when divided by 7, and the number 1851.
    for (int row : {1, 1234, kRows}) {
        EXPECT_EQ(model::cellValueOf(back.findCell(row, 1)), model::CellValue("ciudad" + std::to_string(row % 7)));
        EXPECT_EQ(model::cellValueOf(back.findCell(row, 2)), model::CellValue(row * 1.5));
        EXPECT_EQ(model::cellValueOf(back.findCell(row, 3)), model::CellValue("código " + std::to_string(row)));
    }
}

}  // namespace
}  // namespace lumicel::io::xlsx

namespace lumicel::io::xlsx {
namespace {

// The workbooks other programs were given by hand (tests/data/xlsx_writer/
// peer-checks.md): each package passes the stock tools and reads back.
class XlsxWriterFixtureTest : public ::testing::TestWithParam<const char*> {};

// The repeat comparison starts from the workbook already read back, not from the fixture, because
// the first export may change things such as sheet names. From then on another round must change
// nothing.
TEST_P(XlsxWriterFixtureTest, PackageIsValidAndReadsBack) {
    const std::string text = testsupport::readBytes(std::string(LUMICEL_TEST_DATA) + "/xlsx_writer/" + GetParam());
    const model::Workbook workbook = testsupport::workbookFromNative(text);
    expectValidPackage(workbook);
    const model::Workbook read = testsupport::writtenAndReadBack(workbook);
    EXPECT_EQ(read.ownedSheets.size(), workbook.ownedSheets.size());
    // A package taken through the reader and the writer again comes out the same.
    const auto first = packageParts(read);
    const auto twice = packageParts(testsupport::writtenAndReadBack(read));
    // Stops here when the counts differ, as the loop uses one index for both lists.
    ASSERT_EQ(first.size(), twice.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].first, twice[i].first);
        // For the core properties only the name is compared, not the text.
        if (first[i].first != "docProps/core.xml") {
            EXPECT_EQ(first[i].second, twice[i].second) << first[i].first;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, XlsxWriterFixtureTest, ::testing::Values("cells.json", "names.json", "extras.json"));

}  // namespace
}  // namespace lumicel::io::xlsx
