/*
 * Checks the export at three depths: the text of single parts, the validity of the whole package,
 * and the model that returns through the reader. Most workbooks start as native JSON, are turned
 * into a model by workbookFromNative and then go to the writer. Fixed time options keep the dates
 * in the output predictable. Expected fragments are compared as exact text, so a change in
 * attribute order or spacing shows up here too.
 */
#include "io/xlsx/xlsx_writer.h"

#include <gtest/gtest.h>

#include "io/save_document.h"
#include "io/xlsx/xlsx_formats.h"
#include "io/xlsx/xlsx_reader.h"
#include "io/xlsx/xlsx_writer_test_support.h"

namespace lumicel::io::xlsx {
namespace {

using testsupport::expectValidPackage;
using testsupport::packageParts;
using testsupport::partText;
using testsupport::workbookFromNative;

// Packs many cases into one workbook: a title with an accent and an ampersand, a time with an
// offset, a second sheet that is active, a hidden first sheet with an apostrophe, a text used on
// both sheets, and defined names with a doubled equals sign, an empty name and a value that is not
// text.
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
    EXPECT_EQ(names, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "docProps/core.xml",
                                               "docProps/app.xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                               "xl/styles.xml", "xl/sharedStrings.xml", "xl/theme/theme1.xml",
                                               "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}));
    // Searching backwards from position 0 can match only at the start, so this tests that each
    // part begins with the declaration.
    for (const auto& [name, text] : parts) EXPECT_EQ(text.rfind(kXmlDeclaration, 0), 0u) << name;

    const std::string workbook = partText(parts, "xl/workbook.xml");
    // The numbering differs by attribute: activeTab and localSheetId count sheets from 0, sheetId
    // and the relationship ids from 1. The second sheet is therefore tab 1 with sheetId 2.
    for (const char* piece : {R"(<workbookView activeTab="1"/>)",
                              R"(<sheet name="O&apos;Brien" sheetId="1" state="hidden" r:id="rId1"/>)",
                              R"(<sheet name="Datos" sheetId="2" r:id="rId2"/>)",
                              R"(<definedName name="_xlnm.print_area" localSheetId="0">A1:B2</definedName>)",
                              R"(<definedName name="Total">SUM(Hoja1!A1,Hoja1!A2)</definedName>)",
                              R"(<calcPr calcId="191029" fullCalcOnLoad="1"/></workbook>)"}) {
        EXPECT_NE(workbook.find(piece), std::string::npos) << piece << "\n" << workbook;
    }
    // This defined name holds the number 3 instead of a formula text, so it is left out.
    EXPECT_EQ(workbook.find("Num"), std::string::npos);

    // The sheets take the first relationship ids, here rId1 and rId2, and the other parts continue
    // from rId3.
    const std::string rels = partText(parts, "xl/_rels/workbook.xml.rels");
    EXPECT_NE(rels.find(R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
                        R"(relationships/theme" Target="theme/theme1.xml"/>)"),
              std::string::npos);
    EXPECT_NE(rels.find(R"(Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/)"
                        R"(sharedStrings" Target="sharedStrings.xml"/>)"),
              std::string::npos);
    const std::string core = partText(parts, "docProps/core.xml");
    EXPECT_NE(core.find("<dc:title>Cuentas &amp; más</dc:title>"), std::string::npos);
    // 10:00 at two hours ahead of UTC is written as 08:00Z. The modified time comes from the fixed
    // clock.
    EXPECT_NE(core.find(">2024-05-01T08:00:00Z</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">"
                        "2025-01-02T03:04:05Z<"),
              std::string::npos);
    // The count is the number of uses and uniqueCount the number of distinct texts: "uno" stands
    // on both sheets, which gives 2 and 1.
    EXPECT_NE(partText(parts, "xl/sharedStrings.xml").find(R"(count="2" uniqueCount="1")"), std::string::npos);
    // The six-digit colour gains an opaque alpha, FF, in front.
    EXPECT_NE(partText(parts, "xl/worksheets/sheet1.xml").find(R"(<sheetPr><tabColor rgb="FF1F4E79"/></sheetPr>)"),
              std::string::npos);
    expectValidPackage(workbookFromNative(kTwoSheets));
}

TEST(XlsxWriterTest, NoTextCellsMeansNoSharedStrings) {
    const auto parts = packageParts(workbookFromNative(
        R"({"version":1,"name":"L","sheets":[{"id":"s1","name":"Hoja1","cells":{"A1":{"t":"n","v":1}}}]})"));
    // The eleven parts of the two-sheet workbook, less one worksheet and less the shared strings,
    // leave nine.
    EXPECT_EQ(parts.size(), 9u);
    EXPECT_EQ(partText(parts, "[Content_Types].xml").find("sharedStrings"), std::string::npos);
    EXPECT_EQ(partText(parts, "xl/_rels/workbook.xml.rels").find("sharedStrings"), std::string::npos);
}

// Each sheet stands for one case: a forbidden character, a plain name, a name equal to another
// except for case, one that is too long, and one that spreadsheet programs reserve.
TEST(XlsxWriterTest, SheetNamesBecomePackageNames) {
    std::vector<std::string> warnings;
    const auto parts = packageParts(
        workbookFromNative(R"({"version":1,"name":"L","sheets":[
          {"id":"s1","name":"Q1/Q2","cells":{"A1":{"t":"n","v":1,"f":"='Q1/Q2'!B1+Datos!A1"}}},
          {"id":"s2","name":"Datos","cells":{}},
          {"id":"s3","name":"datos","cells":{}},
          {"id":"s4","name":"'Una hoja con un nombre de más de treinta y un caracteres'","cells":{}},
          {"id":"s5","name":"History","cells":{}}]})"),
        &warnings);
    const std::string workbook = partText(parts, "xl/workbook.xml");
    // The limit is 31 characters, not bytes: the shortened name ends at its 31st character
    // although the accented letter takes two bytes.
    for (const char* name : {R"(name="Q1_Q2")", R"(name="Datos")", R"J(name="datos (2)")J",
                             R"(name="Una hoja con un nombre de más d")", R"J(name="History (2)")J"}) {
        EXPECT_NE(workbook.find(name), std::string::npos) << name << "\n" << workbook;
    }
    // The formula has to follow its sheet's new name, and the quotes go because the new name no
    // longer needs them.
    EXPECT_NE(partText(parts, "xl/worksheets/sheet1.xml").find("<f>Q1_Q2!B1+Datos!A1</f>"), std::string::npos);
    // One warning for each renamed sheet; "Datos" is the only one that keeps its name.
    EXPECT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings.front(), "La hoja \"Q1/Q2\" se exporta con el nombre \"Q1_Q2\"");
}

TEST(XlsxWriterTest, RefusalsAndLevels) {
    model::Workbook empty("Vacio");
    // A workbook with no sheets gives a message instead of a package, and the null warnings
    // pointer is accepted.
    auto refused = writeXlsx(empty, nullptr, {});
    ASSERT_EQ(refused.index(), 1u);
    EXPECT_EQ(std::get<1>(refused), "El libro no tiene hojas");
    // A level below the range must not make the export fail, so it is tried beside both ends of
    // it.
    for (int level : {-3, 0, 12}) {
        XlsxExportOptions options = testsupport::fixedTimeOptions();
        options.compressionLevel = level;
        EXPECT_EQ(writeXlsx(workbookFromNative(kTwoSheets), nullptr, options).index(), 0u) << level;
    }
}

TEST(XlsxWriterTest, SaveDispatchWritesThePackage) {
    // The formats must be registered first, since saveDocument picks the writer from them.
    installXlsxFormats();
    testsupport::ScratchDir dir;
    model::Workbook workbook = workbookFromNative(kTwoSheets);
    auto saved = saveDocument(workbook, dir.path("libro.xlsx"), {});
    ASSERT_EQ(saved.index(), 0u) << std::get<1>(saved);
    // Zip archives begin with the letters PK; the unzip run below then tests every entry against
    // its checksum.
    EXPECT_EQ(testsupport::readBytes(dir.path("libro.xlsx")).rfind("PK", 0), 0u);
    EXPECT_EQ(testsupport::run("unzip -t '" + dir.path("libro.xlsx").string() + "'"), 0);
}

TEST(XlsxWriterTest, StyledCellsMakeAValidPackage) {
    // Gathers content that can break the XML: text that looks like an escape sequence, control
    // characters, a circular error with a formula, text in a number cell, and a style with a
    // border and a currency format.
    expectValidPackage(workbookFromNative(R"({"version":1,"name":"L","sheets":[{"id":"s1","name":"Hoja1",
      "merged":["A3:B4"],"freeze":{"rows":1,"cols":1},"cells":{
       "A1":{"t":"s","v":"_x0041_\r\u0001","s":1},"B1":{"t":"e","v":"#¡CIRCULAR!","f":"=B1"},"C1":{"t":"n","v":"hola"}},
      "styles":[{},{"align":{"v":"middle"},"border":{"top":{"style":"solid"}},"numFmt":"#.##0,00 €"}]}]})"));
}

}  // namespace
}  // namespace lumicel::io::xlsx

namespace lumicel::io::xlsx {
namespace {

// Writes and reads back in memory, then compares the models, so writer and reader have to agree on
// each feature used here.
TEST(XlsxWriterRoundTripTest, ModelComesBackThroughTheReader) {
    const model::Workbook original = testsupport::workbookFromNative(R"J({"version":1,"name":"L","sheets":[
      {"id":"s1","name":"Q1/Q2","merged":["A3:B4"],"freeze":{"rows":1,"cols":0},"colWidths":{"B":100},
       "cells":{"A1":{"t":"s","v":"_x0041_ y\rz"},"B1":{"t":"n","v":2.5,"s":1},"C1":{"t":"n","v":5,"f":"=SUMA(B1;2,5)"},
        "D1":{"t":"b","v":false},"E1":{"t":"e","v":"#N/D"},"F1":{"t":"d","v":45000}},
       "styles":[{},{"font":{"bold":true},"align":{"v":"middle"},"numFmt":"0,00"}]}]})J");
    auto bytes = writeXlsx(original, nullptr, testsupport::fixedTimeOptions());
    ASSERT_EQ(bytes.index(), 0u);
    const std::vector<uint8_t>& data = std::get<0>(bytes);
    auto read = readXlsxBytes(std::string(data.begin(), data.end()), {});
    ASSERT_EQ(read.index(), 0u) << std::get<1>(read);
    const model::Workbook& back = std::get<0>(read).workbook;
    ASSERT_EQ(back.ownedSheets.size(), 1u);
    const model::Sheet& sheet = back.sheetAt(0);
    // The name does not return as it was: the export replaced the slash, and the reader sees only
    // the new name.
    EXPECT_EQ(sheet.name, "Q1_Q2");
    // Text that looks like an escape must come back literally, and the carriage return must
    // survive XML's line-end handling.
    EXPECT_EQ(model::cellValueOf(sheet.findCell(1, 1)), model::CellValue(std::string("_x0041_ y\rz")));
    EXPECT_EQ(model::cellValueOf(sheet.findCell(1, 2)), model::CellValue(2.5));
    ASSERT_TRUE(sheet.findCell(1, 3) && sheet.findCell(1, 3)->formula);
    // Function name, separators and decimal comma return to the native dialect after passing
    // through the file's own.
    EXPECT_EQ(*sheet.findCell(1, 3)->formula, "=SUMA(B1;2,5)");
    EXPECT_EQ(sheet.findCell(1, 4)->kind, model::CellKind::Boolean);
    EXPECT_EQ(sheet.findCell(1, 5)->kind, model::CellKind::Error);
    // A date is stored as a plain number, so its kind can be recovered only through the style
    // written for date cells.
    EXPECT_EQ(sheet.findCell(1, 6)->kind, model::CellKind::Date);
    // Looked up through the cell's style number as read, because numbering need not match the
    // original.
    const core::Json& style = sheet.styles.style(static_cast<std::size_t>(sheet.findCell(1, 2)->style));
    EXPECT_TRUE(style.get("font").get("bold").asBool(false));
    EXPECT_EQ(style.get("numFmt").asString(), "0,00");
    EXPECT_EQ(sheet.merged.items(), std::vector<std::string>{"A3:B4"});
    EXPECT_EQ(sheet.freezeRows, 1);
    EXPECT_EQ(sheet.colWidths.at("B"), 100);
}

}  // namespace
}  // namespace lumicel::io::xlsx
