/*
 * Pins down the XML and the numbering produced for page setup, notes, tables and whole sheets. The
 * first tests call each writer directly and compare exact fragments, since element order, escaping
 * and attribute presence all matter to the format. The table tests pass a UniqueNames along from
 * call to call, so their cases depend on the ones before them. The last test runs writeSheetParts
 * over three sheets with shared counters, names and warnings to show what carries over and what
 * starts afresh.
 */
#include "io/xlsx/write/xlsx_sheet_parts_writer.h"

#include <gtest/gtest.h>

#include "io/xlsx/write/xlsx_comments_export.h"
#include "io/xlsx/write/xlsx_page_setup_export.h"
#include "io/xlsx/write/xlsx_table_export.h"
#include "io/xlsx/write/xlsx_writer_test_support.h"

namespace lumicel::io::xlsx {
namespace {

core::Json json(std::string_view text) { return testsupport::parseJson(text); }

// Each case pairs a page-setup object with the full output. "null" is not an object and gives
// nothing, whereas "{}" gives the defaults. The header cases show the ampersand of the format
// codes escaped and an empty header left out.
TEST(XlsxPageSetupWriterTest, Elements) {
    const struct {
        const char* setup;
        const char* xml;
    } cases[] = {
        {"null", ""},
        {"{}",
         R"(<pageMargins left="0.7008" right="0.7008" top="0.752" bottom="0.752" header="0.3" footer="0.3"/>)"
         R"(<pageSetup paperSize="9" orientation="portrait"/>)"},
        {R"({"margins":"wide","paperSize":"A5"})",
         R"(<pageMargins left="1" right="1" top="1" bottom="1" header="0.3" footer="0.3"/>)"
         R"(<pageSetup paperSize="11" orientation="portrait"/>)"},
        {R"({"margins":"narrow","paperSize":"legal"})",
         R"(<pageMargins left="0.252" right="0.252" top="0.752" bottom="0.752" header="0.3" footer="0.3"/>)"
         R"(<pageSetup paperSize="5" orientation="portrait"/>)"},
        {R"({"paperSize":"letter","orientation":"landscape","scale":80,"fitToWidth":true,"gridlines":true})",
         R"(<printOptions gridLines="1"/><pageMargins left="0.7008" right="0.7008" top="0.752" bottom="0.752" )"
         R"(header="0.3" footer="0.3"/><pageSetup paperSize="1" scale="80" fitToWidth="1" fitToHeight="0" )"
         R"(orientation="landscape"/>)"},
        {R"({"headerFooter":{"header":"page","footer":"sheet"}})",
         R"(<pageMargins left="0.7008" right="0.7008" top="0.752" bottom="0.752" header="0.3" footer="0.3"/>)"
         R"(<pageSetup paperSize="9" orientation="portrait"/><headerFooter><oddHeader>&amp;CPágina &amp;P)"
         R"(</oddHeader><oddFooter>&amp;C&amp;A</oddFooter></headerFooter>)"},
        {R"({"headerFooter":{"footer":"page"}})",
         R"(<pageMargins left="0.7008" right="0.7008" top="0.752" bottom="0.752" header="0.3" footer="0.3"/>)"
         R"(<pageSetup paperSize="9" orientation="portrait"/><headerFooter><oddFooter>&amp;CPágina &amp;P)"
         R"(</oddFooter></headerFooter>)"},
    };
    for (const auto& c : cases) {
        model::Sheet sheet("s1", "Hoja1");
        sheet.pageSetup = json(c.setup);
        EXPECT_EQ(writePageSetup(sheet), c.xml) << c.setup;
    }
    // Keys are case-sensitive, so the capital letter makes this an unknown key.
    EXPECT_EQ(paperSizeCode("Letter"), 9);
}

// Covers which entries count as notes, in what order they are written and how authors are
// numbered.
TEST(XlsxCommentsWriterTest, NotesSortedAuthorsNumberedOncePerCell) {
    // Of the seven members three become notes. "Total" is no cell, the value of "A2" is no object,
    // and " a1" and "$A$1" name A1 again, so the first text for A1 stays.
    const core::Json comments = json(
        R"({"C5":{"author":"Revisor","text":" inicio"},"A1":{"author":"Contable","text":"<&>"},)"
        R"("B1":{"text":"Total","replies":[{"author":"Contable","text":"Revisado"},{"text":"ok"}]},)"
        R"("Total":{"text":"no"},"A2":"texto"," a1":{"text":"repetida"},"$A$1":{"text":"otra"}})");
    bool folded = false;
    const std::string part = testsupport::producedText(commentsPartProducer(comments, &folded));
    EXPECT_TRUE(folded);
    // Notes are sorted by cell, unlike the members, which start with C5. B1 has no author and gets
    // the default one, as does its second reply. Replies are folded into the text as "author:
    // text" lines, and the line breaks or the leading space call for xml:space.
    EXPECT_EQ(part.substr(part.find("<authors>")),
              "<authors><author>Contable</author><author>Lumicel</author><author>Revisor</author></authors>"
              "<commentList>"
              "<comment ref=\"A1\" authorId=\"0\"><text><r><rPr><sz val=\"9\"/><rFont val=\"Tahoma\"/></rPr>"
              "<t>&lt;&amp;&gt;</t></r></text></comment>"
              "<comment ref=\"B1\" authorId=\"1\"><text><r><rPr><sz val=\"9\"/><rFont val=\"Tahoma\"/></rPr>"
              "<t xml:space=\"preserve\">Total\nContable: Revisado\nLumicel: ok</t></r></text></comment>"
              "<comment ref=\"C5\" authorId=\"2\"><text><r><rPr><sz val=\"9\"/><rFont val=\"Tahoma\"/></rPr>"
              "<t xml:space=\"preserve\"> inicio</t></r></text></comment></commentList></comments>");

    // The 2 is the drawing's number. It shows up in the idmap and sets the range of the shape ids
    // checked below.
    const std::string drawing = testsupport::producedText(noteDrawingProducer(comments, 2));
    EXPECT_EQ(drawing.find("<?xml"), std::string::npos);
    EXPECT_NE(drawing.find("<o:idmap v:ext=\"edit\" data=\"2\"/>"), std::string::npos);
    // Member order, one shape per cell: C5, A1, B1.
    std::vector<std::string> anchors;
    // The opening tag is 10 characters long, so at + 10 is where the anchor's text starts.
    for (std::size_t at = drawing.find("<x:Anchor>"); at != std::string::npos; at = drawing.find("<x:Anchor>", at + 1)) {
        anchors.push_back(drawing.substr(at + 10, drawing.find('<', at + 10) - at - 10));
    }
    // The numbers are left column, offset, top row, offset, then the same for right and bottom,
    // with columns and rows from 0. C5 is column 2, row 4: its box starts one column to the right
    // and one row up, at 3 and 3. A1 has no row above, so its box starts at row 0.
    EXPECT_EQ(anchors, (std::vector<std::string>{"3, 15, 3, 2, 5, 15, 7, 16", "1, 15, 0, 2, 3, 15, 3, 16",
                                                 "2, 15, 0, 2, 4, 15, 3, 16"}));
    // Ids start at 2 * 1024 + 1 = 2049, so three notes end at 2051 and 2052 must not appear.
    EXPECT_NE(drawing.find("id=\"_x0000_s2049\""), std::string::npos);
    EXPECT_NE(drawing.find("id=\"_x0000_s2051\""), std::string::npos);
    EXPECT_EQ(drawing.find("id=\"_x0000_s2052\""), std::string::npos);
    // The shape names its cell counting from 0, so C5 is row 4, column 2.
    EXPECT_NE(drawing.find("<x:Row>4</x:Row><x:Column>2</x:Column>"), std::string::npos);

    // With no usable key the part still has both lists, empty, and the folded flag is left false.
    bool none = false;
    const core::Json invalid = json(R"({"x":{}})");
    EXPECT_NE(testsupport::producedText(commentsPartProducer(invalid, &none))
                  .find("<authors></authors><commentList></commentList>"),
              std::string::npos);
    EXPECT_FALSE(none);
}

// Writes a table with the fixed id 7. The caller passes the names, because the clashes between
// successive calls are part of what is tested.
std::optional<TablePart> table(const model::Sheet& sheet, const char* json_, UniqueNames& names,
                               WarningList* warnings = nullptr) {
    return writeTablePart(sheet, json(json_), 7, names, warnings);
}

// Row 1 mixes texts, a blank at C1, a number and a boolean, so one table shows how a column name
// comes from each kind of cell.
TEST(XlsxTableWriterTest, RangesColumnsAndNames) {
    model::Sheet sheet("s1", "Hoja1");
    sheet.setCell(1, 1, model::Cell::makeString("Importe", 0));
    sheet.setCell(1, 2, model::Cell::makeString("IMPORTE", 0));
    sheet.setCell(1, 4, model::Cell::makeNumber(2024, 0));
    sheet.setCell(1, 5, model::Cell::makeBoolean(true, 0));
    sheet.setCell(1, 6, model::Cell::makeString("Año", 0));
    sheet.setCell(1, 7, model::Cell::makeString("AÑO", 0));
    UniqueNames names;

    const auto full = table(sheet, R"({"range":"A1:G5","totalRow":true,"name":"Ventas 2024"})", names);
    ASSERT_TRUE(full);
    // The total row counts in ref but not in the filter, hence A1:G5 against A1:G4. IMPORTE
    // clashes with Importe regardless of case and becomes IMPORTE2, and AÑO2 shows the same beyond
    // ASCII. The blank third cell becomes Columna3.
    EXPECT_NE(full->xml.find(R"(id="7" name="Ventas_2024" displayName="Ventas_2024" ref="A1:G5" totalsRowCount="1">)"
                             R"(<autoFilter ref="A1:G4"/><tableColumns count="7"><tableColumn id="1" name="Importe"/>)"
                             R"(<tableColumn id="2" name="IMPORTE2"/><tableColumn id="3" name="Columna3"/>)"
                             R"(<tableColumn id="4" name="2024"/><tableColumn id="5" name="VERDADERO"/>)"
                             R"(<tableColumn id="6" name="Año"/><tableColumn id="7" name="AÑO2"/></tableColumns>)"
                             R"(<tableStyleInfo name="TableStyleMedium2" showFirstColumn="0" showLastColumn="0" )"
                             R"(showRowStripes="1" showColumnStripes="0"/></table>)"),
              std::string::npos)
        << full->xml;
    ASSERT_EQ(full->headers.size(), 7u);
    EXPECT_EQ(full->headers[1].name, "IMPORTE2");
    // Headers carry the sheet position, counted from 1, even for the blank cell whose name was
    // made up.
    EXPECT_EQ(full->headers[2].row, 1);
    EXPECT_EQ(full->headers[2].col, 3);

    // The order matters, as names still holds Ventas_2024 from above. A name may not start with a
    // digit or look like a cell reference, "ventas_2024" clashes despite its case, and the second
    // unnamed table gets a suffix.
    const struct {
        const char* table;
        const char* name;
    } cases[] = {{R"({"range":"A1:B2","name":"2024"})", "Tabla2024"},
                 {R"({"range":"A1:B2","name":"A1"})", "_A1"},
                 {R"({"range":"A1:B2","name":"¡Total!"})", "¡Total"},
                 {R"({"range":"A1:B2","name":"ventas_2024"})", "ventas_2024_2"},
                 {R"({"range":"A1:B2"})", "Tabla"},
                 {R"({"range":"A1:B2"})", "Tabla_2"}};
    for (const auto& c : cases) {
        const auto written = table(sheet, c.table, names);
        ASSERT_TRUE(written) << c.table;
        EXPECT_NE(written->xml.find(std::string("name=\"") + c.name + "\" displayName=\"" + c.name + "\""),
                  std::string::npos)
            << c.table << "\n" << written->xml;
    }
}

// The header cells name the columns; a name kept from the file only fills a cell without text.
TEST(XlsxTableWriterTest, HeaderCellsNameTheirColumns) {
    model::Sheet sheet("s1", "Hoja1");
    // The line break must be written as &#10;, because a reader would turn a raw one in an
    // attribute into a space.
    sheet.setCell(1, 1, model::Cell::makeString("Room/\narea", 0));
    // Text that already looks like an escape has its underscore escaped as _x005F_, or it would be
    // read back as "A literal".
    sheet.setCell(1, 2, model::Cell::makeString("_x0041_ literal", 0));
    sheet.setCell(1, 3, model::Cell::makeString("Nuevo", 0));
    UniqueNames names;
    // The kept names "B" and "Viejo" lose to the cells B1 and C1. D1 is empty, so "Guardado" is
    // used.
    const auto written =
        table(sheet, R"({"range":"A1:D3","name":"T","cols":["Room/_x000a_area","B","Viejo","Guardado"]})", names);
    ASSERT_TRUE(written);
    EXPECT_NE(written->xml.find(R"(<tableColumn id="1" name="Room/&#10;area"/><tableColumn id="2" )"
                                R"(name="_x005F_x0041_ literal"/><tableColumn id="3" name="Nuevo"/>)"
                                R"(<tableColumn id="4" name="Guardado"/>)"),
              std::string::npos)
        << written->xml;
    ASSERT_EQ(written->headers.size(), 4u);
    // The header holds the plain text with a real line break; escaping belongs to the XML alone.
    EXPECT_EQ(written->headers[0].name, "Room/\narea");
    EXPECT_EQ(written->headers[3].name, "Guardado");
}

// Shows what happens as the range gets too small for header, data and total rows.
TEST(XlsxTableWriterTest, RowsThatDoNotFit) {
    model::Sheet sheet("s1", "Hoja1");
    UniqueNames names;
    WarningList warnings;
    EXPECT_FALSE(table(sheet, R"({"range":"nada"})", names));
    // The single row would be the total row, leaving none for data, so the table is refused.
    EXPECT_FALSE(table(sheet, R"({"range":"A1:C1","headerRow":false,"totalRow":true})", names));
    // A lone header row is accepted, and the filter then covers just that row.
    const auto headerOnly = table(sheet, R"({"range":"A1:C1","name":"T"})", names, &warnings);
    ASSERT_TRUE(headerOnly);
    EXPECT_NE(headerOnly->xml.find(R"(ref="A1:C1"><autoFilter ref="A1:C1"/>)"), std::string::npos);
    EXPECT_TRUE(warnings.texts().empty());
    // Header and total would use up both rows, so the total row is dropped with a warning and the
    // table is kept. The style name here is a built-in one and is written as given.
    const auto squeezed = table(sheet, R"({"range":"A1:C2","name":"U","totalRow":true,"bandedRows":false,)"
                                       R"("style":"TableStyleLight9","firstCol":true})",
                                names, &warnings);
    ASSERT_TRUE(squeezed);
    EXPECT_EQ(squeezed->xml.find("totalsRowCount"), std::string::npos);
    EXPECT_NE(squeezed->xml.find(R"(<tableStyleInfo name="TableStyleLight9" showFirstColumn="1" showLastColumn="0" )"
                                 R"(showRowStripes="0")"),
              std::string::npos);
    EXPECT_EQ(warnings.texts(), std::vector<std::string>{
                            "La fila de totales de la tabla \"U\" no cabe en su rango: se exporta sin ella"});
    // Without a header there is no autoFilter and no header cells, and three rows leave room for
    // the total. The unknown style name falls back to the default.
    const auto noHeader = table(sheet, R"({"range":"A1:B3","name":"V","headerRow":false,"totalRow":true,)"
                                       R"("style":"Mi estilo"})",
                                names);
    ASSERT_TRUE(noHeader);
    EXPECT_NE(noHeader->xml.find(R"(ref="A1:B3" headerRowCount="0" totalsRowCount="1"><tableColumns)"),
              std::string::npos);
    EXPECT_NE(noHeader->xml.find(R"(name="TableStyleMedium2")"), std::string::npos);
    EXPECT_TRUE(noHeader->headers.empty());
}

// Guards against searching suffixes from the start for each repeated name, which would make this
// test very slow instead of failing it.
TEST(XlsxTableWriterTest, ManyEqualNamesStayLinear) {
    model::Sheet sheet("s1", "Hoja1");
    // A1:XFD2 spans the full 16,384 columns, and with no cells set the names come from cols.
    std::string cols = R"({"range":"A1:XFD2","cols":[)";
    for (int i = 0; i < 16384; ++i) cols += i ? ",\"x\"" : "\"x\"";
    cols += "]}";
    UniqueNames names;
    const auto wide = writeTablePart(sheet, json(cols), 1, names, nullptr);
    ASSERT_TRUE(wide);
    // The first column keeps "x" and the second is "x2", so the last one is "x16384".
    EXPECT_EQ(wide->headers.back().name, "x16384");
    UniqueNames tables;
    // The claims take "Tabla" and "Tabla_2" to "Tabla_30000". The next claim differs in case
    // alone, so it continues with 30001 but keeps its own spelling.
    for (int i = 0; i < 30000; ++i) tables.claimUnique("Tabla", "_");
    EXPECT_EQ(tables.claimUnique("tabla", "_"), "tabla_30001");
}

// Runs an empty sheet, a full one and one with page setup alone through the same counters.
TEST(XlsxSheetPartsWriterTest, NumberingAcrossSheets) {
    PartCounters counters;
    UniqueNames names;
    WarningList warnings;
    model::Sheet plain("s1", "Hoja1");
    // A sheet with nothing extra uses no numbers, so the second sheet's parts still start at 1.
    const SheetParts empty = writeSheetParts(plain, counters, warnings, names);
    EXPECT_TRUE(empty.relationshipsXml.empty() && empty.parts.empty() && empty.pageSetupXml.empty());
    EXPECT_FALSE(empty.printArea || empty.printTitles || empty.usesVml);

    model::Sheet notes("s2", "Hoja2");
    notes.comments = json(R"({"A1":{"text":"x","replies":[]}})");
    // Two entries are valid. The second has a bad range and the third is not an object, so both
    // are skipped with a warning.
    notes.tables = json(R"([{"range":"A1:B3"},{"range":"no es un rango","name":"Mala"},7,{"range":"D1:E3","id":"t9"}])");
    notes.pageSetup = json(R"({"fitToWidth":true,"printArea":"A:C","titleRows":"1:2"})");
    const SheetParts parts = writeSheetParts(notes, counters, warnings, names);
    std::vector<std::string> names_;
    for (const auto& part : parts.parts) names_.push_back(part.name);
    EXPECT_EQ(names_, (std::vector<std::string>{"xl/comments1.xml", "xl/drawings/vmlDrawing1.vml",
                                                "xl/tables/table1.xml", "xl/tables/table2.xml"}));
    // Three overrides for four parts: the drawing has none and is signalled through usesVml.
    EXPECT_EQ(parts.contentTypeOverrides.size(), 3u);
    EXPECT_EQ(parts.contentTypeOverrides[2].first, "/xl/tables/table2.xml");
    EXPECT_TRUE(parts.usesVml);
    // The comments relationship took rId1, so the drawing has rId2 and the tables follow with rId3
    // and rId4.
    EXPECT_EQ(parts.legacyDrawing, R"(<legacyDrawing r:id="rId2"/>)");
    EXPECT_EQ(parts.tableParts, R"(<tableParts count="2"><tablePart r:id="rId3"/><tablePart r:id="rId4"/></tableParts>)");
    EXPECT_EQ(parts.tableRanges, (std::vector<std::string>{"A1:B3", "D1:E3"}));
    EXPECT_EQ(parts.pageSetUpPr, R"(<pageSetUpPr fitToPage="1"/>)");
    // Whole columns are written out to the last row, 1048576.
    EXPECT_EQ(parts.printArea, "$A$1:$C$1048576");
    EXPECT_EQ(parts.printTitles, "$1:$2");
    EXPECT_NE(parts.relationshipsXml.find(R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/)"
                                          R"(officeDocument/2006/relationships/comments" Target="../comments1.xml"/>)"),
              std::string::npos);
    EXPECT_NE(parts.relationshipsXml.find(R"(Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/)"
                                          R"(2006/relationships/table" Target="../tables/table2.xml"/>)"),
              std::string::npos);
    // Both tables lack a name, so the second gets a suffix. The id "t9" plays no part in the name.
    EXPECT_NE(parts.parts[3].text.find(R"(id="2" name="Tabla_2")"), std::string::npos);
    // The number 7 has neither name nor id and is reported as "?". Warnings follow the order of
    // the entries, so the renaming comes last.
    EXPECT_EQ(warnings.texts(), (std::vector<std::string>{"Una tabla con un rango no válido no se exporta: Mala",
                                                  "Una tabla con un rango no válido no se exporta: ?",
                                                  "La tabla \"Tabla\" se exporta con el nombre \"Tabla_2\""}));
    // Two tables written from a start of 1 give 3; the skipped entries used no id.
    EXPECT_EQ(counters.nextTableId, 3);
    EXPECT_EQ(counters.nextCommentsNumber, 2);

    model::Sheet single("s3", "Hoja3");
    // "x" is no row range, so printTitles stays unset while the valid area is still written.
    single.pageSetup = json(R"({"printArea":"B2","titleRows":"x"})");
    const SheetParts third = writeSheetParts(single, counters, warnings, names);
    EXPECT_EQ(third.printArea, "$B$2");
    EXPECT_FALSE(third.printTitles);
    EXPECT_EQ(absoluteCellRef(3, 2), "$B$3");
}

}  // namespace
}  // namespace lumicel::io::xlsx
