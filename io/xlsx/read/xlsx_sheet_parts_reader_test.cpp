/*
 * Covers how a sheet's relationships lead to its tables and notes. The first test calls the path
 * functions directly; the others build small packages from XML parts, import them whole and look
 * at the resulting sheets and warnings. The helpers below write the relationship and comment
 * parts, so each test shows only the ids, types and targets that matter to it.
 */
#include "io/xlsx/read/xlsx_sheet_parts_reader.h"

#include <gtest/gtest.h>

#include "io/xlsx/read/xlsx_test_support.h"

namespace lumicel::io::xlsx {
namespace {

using testsupport::importParts;
using testsupport::sheetXml;
using testsupport::workbookParts;

constexpr std::string_view kTableWarning = "Una tabla de Excel no se pudo leer y se importa como rango plano";
constexpr std::string_view kNotesWarning = "Las notas de una hoja no se pudieron leer y se descartan";

std::string relationships(std::string_view inside) {
    return R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
           std::string(inside) + "</Relationships>";
}

// `type` is only the last segment of the relationship type, and `extra` takes further attributes
// such as TargetMode.
std::string relationship(std::string_view id, std::string_view type, std::string_view target,
                         std::string_view extra = "") {
    return "<Relationship Id=\"" + std::string(id) +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + std::string(type) +
           "\" Target=\"" + std::string(target) + "\" " + std::string(extra) + "/>";
}

std::string comments(std::string_view ref, std::string_view text) {
    return R"(<comments><authors><author>Ana</author></authors><commentList><comment ref=")" + std::string(ref) +
           R"(" authorId="0"><text><t>)" + std::string(text) + "</t></text></comment></commentList></comments>";
}

TEST(XlsxSheetPartsReaderTest, TargetsResolveAgainstTheWorksheetFolder) {
    // Each case is part, target and expected name. A rooted target keeps its "..", a "./" is kept
    // as written, and "../t.xml" beside a part without a folder has nothing to climb out of, so it
    // stays.
    const std::vector<std::tuple<std::string_view, std::string_view, std::string_view>> cases = {
        {"xl/worksheets/sheet1.xml", "../tables/table1.xml", "xl/tables/table1.xml"},
        {"xl/worksheets/sheet1.xml", "/xl/tables/table2.xml", "xl/tables/table2.xml"},
        {"xl/worksheets/sheet1.xml", "/xl/../x.xml", "xl/../x.xml"},
        {"xl/worksheets/sheet1.xml", "../../x.xml", "x.xml"},
        {"xl/worksheets/sheet1.xml", "./a/../b.xml", "xl/worksheets/./b.xml"},
        {"sheet1.xml", "../t.xml", "../t.xml"},
        {"sheet1.xml", "a/../t.xml", "t.xml"},
        {"xl/worksheets/sheet1.xml", "", "xl/worksheets/"},
    };
    for (const auto& [part, target, resolved] : cases) EXPECT_EQ(resolveSheetTarget(part, target), resolved) << target;

    for (std::string_view consumed : {"xl/tables/table1.xml", "xl/comments1.xml", "xl/drawings/vmlDrawing1.vml", "xl/tables/"})
        EXPECT_TRUE(isSheetPartEntry(consumed)) << consumed;
    // A plain drawing lacks "vmlDrawing", "threadedComments" does not begin with "comments", and
    // "xl/table" stops short of "tables/".
    for (std::string_view other : {"xl/drawings/drawing1.xml", "xl/threadedComments/threadedComment1.xml", "xl/table"})
        EXPECT_FALSE(isSheetPartEntry(other)) << other;
}

TEST(XlsxSheetPartsReaderTest, TablesNotesAndPageSetupOfOneSheet) {
    // Five table references: rId1 and rId3 lead to readable tables, while rId9 is not defined, one
    // has no id and rId4 leads to a table with an unusable range.
    auto parts = workbookParts({{"Datos", sheetXml(
        R"(<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Mes</t></is></c></row></sheetData>)"
        R"(<pageSetup orientation="landscape"/><tableParts count="4"><tablePart r:id="rId1"/><tablePart r:id="rId9"/>)"
        R"(<tablePart/><tablePart r:id="rId3"/><tablePart r:id="rId4"/></tableParts>)")}});
    // rId1 is given twice and the later target must win, as table9.xml is not in the package. rId3
    // has the type of a hyperlink and still serves as a table, because tables are found by id
    // alone. The external rId5 must be passed over without a warning.
    parts.emplace_back("xl/worksheets/_rels/sheet1.xml.rels",
                       relationships(relationship("rId1", "table", "../tables/table9.xml") +
                                     relationship("rId1", "table", "../tables/table1.xml") +
                                     relationship("rId3", "hyperlink", "/xl/tables/table2.xml") +
                                     relationship("rId4", "table", "../tables/broken.xml") +
                                     relationship("rId10", "comments", "../comments1.xml") +
                                     relationship("rId2", "comments", "../comments2.xml") +
                                     relationship("rId5", "comments", "../nowhere.xml", R"(TargetMode="External")")));
    parts.emplace_back("xl/tables/table1.xml",
                       R"(<table displayName="Ventas" ref="A1:B3"><tableColumns><tableColumn name="Mes"/></tableColumns></table>)");
    parts.emplace_back("xl/tables/table2.xml", R"(<table name="Ventas" ref="D1:E2"/>)");
    parts.emplace_back("xl/tables/broken.xml", R"(<table ref="nada"/>)");
    parts.emplace_back("xl/comments1.xml", comments("A1", "de rId10") );
    // The lower-case reference names the same cell as the A1 of comments1.xml, so the two notes
    // compete for one key.
    parts.emplace_back("xl/comments2.xml", comments("a1", "de rId2"));
    const ImportResult result = importParts(parts);
    ASSERT_TRUE(std::holds_alternative<ImportedWorkbook>(result)) << std::get<std::string>(result);
    const ImportedWorkbook& book = std::get<ImportedWorkbook>(result);
    const model::Sheet& sheet = book.workbook.sheetAt(0);
    EXPECT_EQ(sheet.pageSetup.get("orientation").asString(), "landscape");
    ASSERT_EQ(sheet.tables.size(), 2u);
    EXPECT_EQ(sheet.tables.at(0).get("name").asString(), "Ventas");
    EXPECT_EQ(sheet.tables.at(0).get("id").asString(), "t1");
    // Both parts call their table Ventas, one by displayName and one by name, so the second is
    // given a suffix.
    EXPECT_EQ(sheet.tables.at(1).get("name").asString(), "Ventas_2");
    EXPECT_EQ(sheet.tables.at(1).get("range").asString(), "D1:E2");
    // Row 3, column 2 is B3, the last cell of A1:B3, for which the sheet data has no entry.
    EXPECT_NE(sheet.findCell(3, 2), nullptr);  // the style was laid on the empty positions
    // Ids are ordered as text, so rId10 is read first and the note of rId2 replaces it.
    EXPECT_EQ(sheet.comments.dump(-1), R"({"A1":{"author":"Ana","text":"de rId2","resolved":false,"kind":"note"}})");
    // Three table references fail with the same text, and the list shows it once.
    EXPECT_EQ(book.warnings, std::vector<std::string>{std::string(kTableWarning)});
    // A table that is lost warns but does not mark the workbook incomplete.
    EXPECT_FALSE(book.incomplete);
}

// In the first sheet the table id has no relationship and the notes part has a DOCTYPE, which
// leaves it without a tree. The second sheet's relationships do not parse, but it refers to no
// table.
TEST(XlsxSheetPartsReaderTest, UnreadablePartsWarnAndMissingRelationshipsAreOrdinary) {
    auto parts = workbookParts({{"Uno", sheetXml(R"(<sheetData/><tableParts><tablePart r:id="rId1"/></tableParts>)")},
                                {"Dos", sheetXml("<sheetData/>")}});
    parts.emplace_back("xl/worksheets/_rels/sheet1.xml.rels",
                       relationships(relationship("rId2", "comments", "../comments1.xml")));
    parts.emplace_back("xl/comments1.xml", "<!DOCTYPE x>" + comments("A1", "x"));
    parts.emplace_back("xl/worksheets/_rels/sheet2.xml.rels", "<Relationships>");
    const ImportResult result = importParts(parts);
    ASSERT_TRUE(std::holds_alternative<ImportedWorkbook>(result)) << std::get<std::string>(result);
    const ImportedWorkbook& book = std::get<ImportedWorkbook>(result);
    // Both warnings come from the first sheet, in this order because tables are read before notes;
    // the second sheet adds none.
    EXPECT_EQ(book.warnings, (std::vector<std::string>{std::string(kTableWarning), std::string(kNotesWarning)}));
    EXPECT_EQ(book.workbook.sheetAt(0).comments.size(), 0u);
    EXPECT_EQ(book.workbook.sheetAt(1).tables.size(), 0u);
    // A worksheet without page setup leaves the field null rather than an empty object.
    EXPECT_EQ(book.workbook.sheetAt(1).pageSetup.type(), core::Json::Type::Null);
}

}  // namespace
}  // namespace lumicel::io::xlsx
