/*
 * Pins down the XML data writer from three sides: exact text for small workbooks, acceptance by
 * the external xmllint for names and texts that are awkward in XML, and a return trip through the
 * importer. A test builds its workbook in memory through addSheet, then calls the whole-text or
 * the streaming writer. The streaming tests use the whole-text result as their reference, so a
 * change to the layout has to reach both writers. Element names and warnings are compared as
 * literal Spanish text.
 */
#include "io/text/xml_export.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "io/test_files.h"
#include "io/text/import_sheet.h"
#include "io/text/xml_data_import.h"

namespace lumicel::io {
namespace {

// The exit status alone decides, because --noout drops the document copy and stderr is discarded.
// A machine without xmllint therefore returns false too, and the calling test fails instead of
// being skipped. The scratch directory stays in scope until the command has finished.
bool xmllintAccepts(const std::string& text) {
    testsupport::ScratchDir dir;
    const std::filesystem::path file = dir.write("export.xml", text);
    const std::string command = "xmllint --noout '" + file.string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// The workbook takes ownership, so the returned reference must not outlive it.
model::Sheet& addSheet(model::Workbook& workbook, std::string name) {
    auto sheet = std::make_unique<model::Sheet>("", std::move(name));
    return *workbook.adoptSheet(std::move(sheet));
}

TEST(XmlElementName, CleanedNamesThatParsersAccept) {
    struct Case {
        std::string text;
        bool strip;
        std::string name;
    };
    // One unusable character gives one underscore, however many bytes it takes: in "Precio (€)"
    // the space, both brackets and the three-byte euro sign make four. A leading digit, a hyphen
    // or "xml" gets an underscore in front. A text that leaves nothing but underscores, such as
    // "½", yields the fallback. The extension goes only when the flag asks for it, so "datos.xml"
    // stays whole.
    const Case cases[] = {
        {"ventas.XLSX", true, "ventas"}, {".xlsx", true, "libro"},      {"", true, "libro"},
        {"123", true, "_123"},           {"xmlData", true, "_xmlData"}, {"Informe 2024", true, "Informe_2024"},
        {"Precio (€)", false, "Precio____"}, {"1er trimestre", false, "_1er_trimestre"},
        {"Nº", false, "N_"},             {"1º", false, "_1_"},          {"m²", false, "m_"},
        {"½", false, "libro"},           {"a b", false, "a_b"},         {"-x", false, "_-x"},
        {"ªµ①x", false, "___x"},         {" \t ", false, "libro"},      {"datos.xml", false, "datos.xml"},
    };
    for (const Case& c : cases) EXPECT_EQ(xmlElementName(c.text, "libro", c.strip), c.name) << c.text;
}

TEST(WriteXmlData, HeaderRowNamesTheCells) {
    model::Workbook workbook("clientes.xlsx");
    model::Sheet& sheet = addSheet(workbook, "Clientes");
    sheet.styles = defaultImportStyles();
    sheet.setCell(1, 1, model::Cell::makeString("Nombre", 0));
    // Differs from the first header only in case, which already counts as a duplicate: the
    // expected element is nombre_2.
    sheet.setCell(1, 2, model::Cell::makeString("nombre", 0));
    sheet.setCell(1, 3, model::Cell::makeString("Alta", 0));
    sheet.setCell(2, 1, model::Cell::makeString("norte <&>", 0));
    sheet.setCell(2, 2, model::Cell::makeNumber(3, 0));
    sheet.setCell(2, 3, model::Cell::makeDate(45306, 2));
    // The only cell of row 3 is an empty text, so the expected output goes straight from row 2 to
    // row 4.
    sheet.setCell(3, 2, model::Cell::makeString("", 0));
    // A plain number with the same style as the date in row 2 is also written as a date; the half
    // day becomes T12:00:00.
    sheet.setCell(4, 1, model::Cell::makeNumber(45306.5, 2));
    // Text that looks like a number keeps its surrounding blanks and is not turned into a date.
    sheet.setCell(4, 2, model::Cell::makeString(" 45306 ", 0));
    sheet.setCell(4, 3, model::Cell::makeBoolean(true, 0));
    const TextExport exported = writeXmlData(workbook);
    EXPECT_EQ(exported.text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<clientes>\n"
              "  <Clientes>\n    <Nombre>norte &lt;&amp;&gt;</Nombre>\n    <nombre_2>3</nombre_2>\n"
              "    <Alta>2024-01-15</Alta>\n  </Clientes>\n"
              "  <Clientes>\n    <Nombre>2024-01-15T12:00:00</Nombre>\n    <nombre_2> 45306 </nombre_2>\n"
              "    <Alta>true</Alta>\n  </Clientes>\n</clientes>\n");
    EXPECT_TRUE(exported.warnings.empty());

    // With a number in A1 the first row no longer serves as header. Columns are then named by
    // letter, and the old header row is written out as data, which is why "Alta" turns up inside
    // columnaC.
    sheet.setCell(1, 1, model::Cell::makeNumber(1, 0));
    const std::string noHeader = writeXmlDataText(workbook);
    EXPECT_NE(noHeader.find("<columnaA>1</columnaA>"), std::string::npos);
    EXPECT_NE(noHeader.find("<columnaC>Alta</columnaC>"), std::string::npos);
}

// A lone row of text is taken as the header, which leaves no data rows: only the root is written,
// with a warning.
TEST(WriteXmlData, EmptyWorkbookAndSingleTextRow) {
    model::Workbook workbook("");
    addSheet(workbook, "Hoja1").setCell(1, 1, model::Cell::makeString("solo cabecera", 0));
    const TextExport exported = writeXmlData(workbook);
    EXPECT_EQ(exported.text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<libro>\n</libro>\n");
    EXPECT_EQ(exported.warnings,
              std::vector<std::string>{"El libro no tiene ninguna celda con datos: el XML generado está vacío"});
}

TEST(WriteXmlData, HostileNamesAndTextsStayWellFormed) {
    model::Workbook workbook("xml…");
    model::Sheet& sheet = addSheet(workbook, "1º datos");
    // "Nº" and "N°" both clean to N_, so the second has to be told apart as N__2.
    const std::vector<std::string> headers{"Nº", "N°", "m²", "Precio (€)", "xml…", "2024", "a b", "<&"};
    for (std::size_t c = 0; c < headers.size(); ++c) {
        sheet.setCell(1, static_cast<int>(c) + 1, model::Cell::makeString(headers[c], 0));
        // Mixes characters XML 1.0 forbids (U+FFFF, U+FFFE, control 1) with markup characters and
        // a byte that is never valid in UTF-8. The column number at the end keeps the values
        // distinct.
        sheet.setCell(2, static_cast<int>(c) + 1,
                      model::Cell::makeString("x\xEF\xBF\xBF\xEF\xBF\xBE\x01\x7F<&\xFF" + std::to_string(c), 0));
    }
    const std::string text = writeXmlDataText(workbook);
    EXPECT_TRUE(xmllintAccepts(text)) << text;
    EXPECT_NE(text.find("<N_>"), std::string::npos);
    EXPECT_NE(text.find("<N__2>"), std::string::npos);
    EXPECT_EQ(text.find("\xEF\xBF\xBF"), std::string::npos);
}

// Long column names make the XML many times larger than the cells: streamed,
// it comes in pieces of about 1 MiB that each end after a cell, and join into
// the whole text.
TEST(StreamXmlData, PiecesEndAfterACellAndJoinIntoTheWholeText) {
    model::Workbook workbook("largo");
    model::Sheet& sheet = addSheet(workbook, "Datos");
    const std::string header(3000, 'h');
    for (int c = 1; c <= 3; ++c) sheet.setCell(1, c, model::Cell::makeString(header + std::to_string(c), 0));
    // Every 50th row holds only empty texts and must leave no element, not even an empty pair of
    // row tags. The other 391 rows give 1173 cells of about 6.5 KB, some 7 MiB in all, enough for
    // several pieces.
    for (int r = 2; r <= 400; ++r)
        for (int c = 1; c <= 3; ++c)
            sheet.setCell(r, c, model::Cell::makeString(r % 50 == 0 ? std::string() : std::string(500, 'a'), 0));
    // A sheet with just a header adds nothing to the output and, since the other sheet has data,
    // causes no warning.
    addSheet(workbook, "Vacia").setCell(1, 1, model::Cell::makeString("solo cabecera", 0));

    std::vector<std::string> pieces;
    const std::vector<std::string> warnings =
        streamXmlData(workbook, [&](std::string_view piece) { pieces.emplace_back(piece); });
    const TextExport whole = writeXmlData(workbook);
    ASSERT_GT(pieces.size(), 3u);
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        joined += pieces[i];
        // The last piece carries whatever remains plus the closing tags, so neither the size
        // limits nor the cell ending apply to it.
        if (i + 1 == pieces.size()) continue;
        EXPECT_GE(pieces[i].size(), 1048576u) << i;
        // A piece may overshoot by the cell that crosses the limit. One cell line takes 4 + 3003 +
        // 500 + 3004 + 1 = 6512 bytes, and 21 more when row tags come before it, which stays under
        // the 6600 allowed here.
        EXPECT_LT(pieces[i].size(), 1048576u + 2 * header.size() + 600) << i;
        const std::string& piece = pieces[i];
        // Searching from the second-to-last byte skips the piece's final newline and finds the one
        // before the last line.
        const std::string lastLine = piece.substr(piece.rfind('\n', piece.size() - 2) + 1);
        EXPECT_EQ(lastLine.rfind("    <hhh", 0), 0u) << i;
        EXPECT_NE(lastLine.find("</hhh"), std::string::npos) << i;
        EXPECT_EQ(piece.back(), '\n') << i;
    }
    EXPECT_EQ(joined, whole.text);
    EXPECT_EQ(warnings, whole.warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(whole.text.find("<Datos>\n  </Datos>"), std::string::npos);
}

TEST(StreamXmlData, AnEmptyWorkbookStreamsItsRootAndWarns) {
    model::Workbook workbook("");
    // The cell exists but its text is empty, so the workbook still counts as having no data.
    addSheet(workbook, "Hoja1").setCell(2, 1, model::Cell::makeString("", 0));
    std::string joined;
    const std::vector<std::string> warnings = streamXmlData(workbook, [&](std::string_view piece) { joined += piece; });
    EXPECT_EQ(joined, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<libro>\n</libro>\n");
    EXPECT_EQ(warnings, writeXmlData(workbook).warnings);
    EXPECT_EQ(warnings.size(), 1u);
}

// A formula of any sheet is written as its value, and the export says so once.
TEST(WriteXmlData, FormulasBecomeValuesWithAWarning) {
    const std::string formulas = "Las fórmulas se exportan como valores: un archivo XML no guarda fórmulas";
    // The number 4 is the stored result, and it is what must be written whether or not a formula
    // is attached.
    const auto withFormula = [](std::string formula) {
        model::Cell cell = model::Cell::makeNumber(4, 0);
        cell.formula = std::move(formula);
        return cell;
    };
    const struct {
        const char* name;
        std::vector<model::Cell> second;  // the second sheet's A2 and B2
        std::vector<std::string> warnings;
    } cases[] = {
        {"values", {model::Cell::makeNumber(4, 0)}, {}},
        {"empty formula text", {withFormula("")}, {}},
        {"one formula", {withFormula("=2*2")}, {formulas}},
        {"two formulas", {withFormula("=2*2"), withFormula("=A2")}, {formulas}},
    };
    for (const auto& c : cases) {
        model::Workbook workbook("libro");
        // The first sheet never has a formula, so the warning can only come from looking at the
        // second one too. Row 1 stays unused in both sheets, hence the lettered column names.
        addSheet(workbook, "Uno").setCell(2, 1, model::Cell::makeNumber(1, 0));
        model::Sheet& second = addSheet(workbook, "Dos");
        for (std::size_t i = 0; i < c.second.size(); ++i) second.setCell(2, static_cast<int>(i) + 1, c.second[i]);
        const TextExport whole = writeXmlData(workbook);
        EXPECT_EQ(whole.warnings, c.warnings) << c.name;
        EXPECT_NE(whole.text.find("<columnaA>4</columnaA>"), std::string::npos) << c.name;
        EXPECT_EQ(streamXmlData(workbook, [](std::string_view) {}), c.warnings) << c.name;
    }
}

TEST(WriteXmlData, RoundTripGivesBackTheCells) {
    model::Workbook workbook("ida.xlsx");
    model::Sheet& sheet = addSheet(workbook, "Ventas");
    sheet.styles = defaultImportStyles();
    const std::vector<std::string> headers{"Fecha", "Importe", "Cliente", "Activo"};
    for (std::size_t c = 0; c < headers.size(); ++c)
        sheet.setCell(1, static_cast<int>(c) + 1, model::Cell::makeString(headers[c], 1));
    for (int row = 2; row <= 4; ++row) {
        sheet.setCell(row, 1, model::Cell::makeDate(45300 + row, 2));
        // Multiples of 1.25 are exact in binary, so the value read back can be compared for
        // equality.
        sheet.setCell(row, 2, model::Cell::makeNumber(row * 1.25, 0));
        sheet.setCell(row, 3, model::Cell::makeString("Cliente <" + std::to_string(row) + ">", 0));
        sheet.setCell(row, 4, model::Cell::makeBoolean(row % 2 == 0, 0));
    }
    const std::string text = writeXmlDataText(workbook);
    ASSERT_TRUE(xmllintAccepts(text));
    XmlDataResult back = importXmlInMemory(text, "ida.xml", {});
    // The second alternative is read only when the assertion fails; on success that std::get would
    // throw.
    ASSERT_EQ(back.index(), 0u) << std::get<1>(back);
    const model::Sheet& read = *std::get<0>(back).workbook.sheets().front();
    EXPECT_EQ(read.name, "Ventas");
    for (int row = 1; row <= 4; ++row) {
        for (int col = 1; col <= 4; ++col) {
            const model::Cell* original = sheet.findCell(row, col);
            const model::Cell* copy = read.findCell(row, col);
            ASSERT_NE(copy, nullptr) << row << "," << col;
            // Kind and value must survive the trip; styles are not compared.
            EXPECT_EQ(copy->kind, original->kind) << row << "," << col;
            EXPECT_EQ(copy->value, original->value) << row << "," << col;
        }
    }
}

}  // namespace
}  // namespace lumicel::io
