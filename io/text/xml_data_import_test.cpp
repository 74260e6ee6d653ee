/*
 * Pins how XML documents become sheets: which elements turn into rows, how columns are named,
 * which warnings appear and where the limits cut. Each mapping and sheet test builds a document,
 * imports it in memory and compares the unwrapped result with short texts or single cells. The
 * last test goes through real files and checks the read errors as well. Two of the tests use very
 * large inputs to keep the mapping's cost from growing with the square of the size.
 */
#include "io/text/xml_data_import.h"

#include <gtest/gtest.h>

#include "io/test_files.h"
#include "io/text/xml_import_test_support.h"
#include "io/text/xml_sheets.h"
#include "model/sheet_name.h"

namespace lumicel::io {
namespace {

using testsupport::importOf;
using testsupport::sheetTexts;
using testsupport::valueText;

// Goes with the fallback in which the whole document becomes a single row under its headers.
const std::string kNoList = "El XML no contiene ninguna lista de elementos repetidos: se ha volcado como una única fila";

TEST(XmlDataMapping, DocumentsToSheets) {
    struct Case {
        std::string xml;
        std::vector<std::string> sheets;
        std::vector<std::string> warnings;
    };
    // A sheet is written as its name, a colon, the header and then the rows, parted by slashes,
    // with bars between cells: `item: item / a / b` is a header `item` over two rows. Enclosing
    // attributes are repeated on each row under a path such as `p/@k`. Prefixes are dropped, so
    // a:item and b:item share one table, and xmlns declarations give no column. Two empty <x/>
    // leave only the header `valor`.
    const Case cases[] = {
        {"<lista><item>a</item><item>b</item></lista>", {"item: item / a / b"}, {}},
        {"<r><a>1</a><b>2</b></r>", {"r: a|b / 1|2"}, {kNoList}},
        {"<doc><datos><fila><x>1</x></fila><fila><x>2</x></fila></datos></doc>", {"fila: x / 1 / 2"}, {}},
        {"<pedidos><pedido id=\"1\"><linea>a</linea></pedido><pedido id=\"2\"><linea q=\"1\"/><linea q=\"2\"/>"
         "</pedido></pedidos>",
         {"linea: pedido/@id|@q / 2|1 / 2|2"},
         {}},
        {"<r><p n='1'><tel>1</tel></p><p n='2'><tel>2</tel><tel>3</tel></p></r>",
         {"p: @n|tel[1]|tel[2] / 1|1| / 2|2|3"},
         {}},
        {"<r xmlns:a='urn:a' xmlns:b='urn:b'><a:item a:id='1'/><b:item xmlns='urn:c' id='2'/></r>",
         {"item: @id / 1 / 2"},
         {}},
        {"<r><x/><x/></r>", {"x: valor"}, {}},
        {"<r><p k='a'><item v='1'/><item v='2'/></p><p k='b'><item v='3'/><item v='4'/></p></r>",
         {"item: p/@k|@v / a|1 / a|2 / b|3 / b|4"},
         {}},
        {"<r><a><b>x</b></a><c id='1'/><c id='2'/></r>", {"c: @id / 1 / 2"}, {}},
        {"<r a='1'><s b='2'><t><u>x</u></t></s></r>", {"t: @a|@b|u / 1|2|x"}, {kNoList}},
        // More distinct children than a record usually has, one of them repeated after the others.
        {"<r><p><a>1</a><b>2</b><c>3</c><d>4</d><e>5</e><f>6</f><g>7</g><h>8</h><i>9</i><a>x</a><j>10</j></p>"
         "<p><j>y</j><k>z</k></p></r>",
         {"p: a[1]|a[2]|b|c|d|e|f|g|h|i|j|k / 1|x|2|3|4|5|6|7|8|9|10| / ||||||||||y|z"},
         {}},
    };
    for (const Case& c : cases) {
        const XmlDataImport imported = importOf(importXmlInMemory(c.xml, "datos.xml", {}));
        EXPECT_EQ(sheetTexts(imported), c.sheets) << c.xml;
        EXPECT_EQ(imported.warnings, c.warnings) << c.xml;
    }
}

TEST(XmlDataMapping, NestingAndRepetitionWarnings) {
    std::string deep = "<r><i>";
    // Nine nested elements, n0 to n8, each with an attribute, go one level past the limit. The
    // attributes of n0 to n7 fill columns 1 to 8, the one of n8 is dropped, and `v` follows in
    // column 9.
    for (int i = 0; i < 9; ++i) deep += "<n" + std::to_string(i) + " a='1'>";
    for (int i = 8; i >= 0; --i) deep += "</n" + std::to_string(i) + ">";
    deep += "<v>ok</v></i><i><v>2</v></i></r>";
    const XmlDataImport nested = importOf(importXmlInMemory(deep, "x.xml", {}));
    EXPECT_EQ(nested.warnings,
              std::vector<std::string>{"Anidamiento de más de 8 niveles: las ramas más profundas se han omitido"});
    const model::Sheet& sheet = *nested.workbook.sheets().front();
    EXPECT_EQ(valueText(sheet.valueAt(1, 1)), "n0/@a");
    EXPECT_EQ(valueText(sheet.valueAt(1, 8)), "n0/n1/n2/n3/n4/n5/n6/n7/@a");
    EXPECT_EQ(valueText(sheet.valueAt(1, 9)), "v");

    std::string repeated = "<r><i>";
    // Numbers 0 to 100 make 101 repetitions, one more than a row takes: x[100] is the last column
    // and column 101 has no cell.
    for (int i = 0; i < 101; ++i) repeated += "<x>" + std::to_string(i) + "</x>";
    repeated += "</i><i/></r>";
    const XmlDataImport many = importOf(importXmlInMemory(repeated, "x.xml", {}));
    EXPECT_EQ(many.warnings, std::vector<std::string>{"El elemento <x> se repite más de 100 veces dentro de una fila: "
                                                      "se han omitido las repeticiones sobrantes"});
    EXPECT_EQ(valueText(many.workbook.sheets().front()->valueAt(1, 100)), "x[100]");
    EXPECT_EQ(many.workbook.sheets().front()->findCell(1, 101), nullptr);
}

TEST(XmlDataSheets, CapsAndTheirWarnings) {
    std::string rows = "<r>";
    for (int i = 0; i < 5; ++i) rows += "<f a='" + std::to_string(i) + "' b='x' c='y'/>";
    rows += "</r>";
    DataImportLimits limits;
    // The columns are cut first, from three to two, and the cells are then shared out among rows:
    // 9 / 2 gives 4 whole rows, so the fifth record is lost. The header is not counted, as with it
    // the sheet holds 10 cells.
    limits.maxCellsPerSheet = 9;
    limits.maxColumnsPerSheet = 2;
    const XmlDataImport capped = importOf(importXmlInMemory(rows, "x.xml", limits));
    EXPECT_EQ(sheetTexts(capped), std::vector<std::string>{"f: @a|@b / 0|x / 1|x / 2|x / 3|x"});
    EXPECT_EQ(capped.warnings,
              (std::vector<std::string>{"Alguna tabla supera las 2 columnas: las sobrantes se han descartado",
                                        "La tabla «f» supera el límite de la hoja: se han importado las primeras 4 filas"}));

    DataImportLimits noSheets;
    // Even with no table allowed the workbook gets one sheet, empty and named after the root
    // element.
    noSheets.maxSheetsPerBook = 0;
    const XmlDataImport none = importOf(importXmlInMemory(rows, "x.xml", noSheets));
    EXPECT_EQ(sheetTexts(none), std::vector<std::string>{"r:"});
    EXPECT_EQ(none.warnings, std::vector<std::string>{"El XML contiene más de 0 tablas: solo se importan las primeras"});
    // Called directly, since a real table of this size would be slow to build; it shows the count
    // grouped with dots, as in Spanish.
    EXPECT_EQ(rowLimitWarning("t", 1048575), "La tabla «t» supera el límite de la hoja: se han importado las primeras "
                                             "1.048.575 filas");
}

TEST(XmlDataSheets, HeaderStyleWidthsFrozenRowAndTypedCells) {
    const std::string longText(40, 'a');
    const XmlDataImport imported = importOf(importXmlInMemory(
        "<r><p><n>" + longText + "</n><d>2024-01-15</d><v>1.5</v></p><p><n>b</n><v>x</v></p></r>", "libro.xml",
        {}));
    const model::Sheet& sheet = *imported.workbook.sheets().front();
    EXPECT_EQ(imported.workbook.name, "libro.xml");
    EXPECT_EQ(sheet.id, "s1");
    EXPECT_EQ(imported.workbook.activeSheetId, std::optional<std::string>("s1"));
    EXPECT_EQ(sheet.freezeRows, 1);
    EXPECT_EQ(sheet.freezeCols, 0);
    EXPECT_EQ(sheet.findCell(1, 1)->style, 1);
    // Widths are keyed by column letters and set only where needed: the long text widens A, while
    // C has no entry and keeps the default.
    EXPECT_EQ(sheet.colWidths.at("A"), 296);
    EXPECT_EQ(sheet.colWidths.count("C"), 0u);
    EXPECT_EQ(sheet.findCell(2, 2)->kind, model::CellKind::Date);
    EXPECT_EQ(sheet.findCell(2, 3)->kind, model::CellKind::Number);
    // The second record has no <d>, so its place holds no cell at all, not an empty one.
    EXPECT_EQ(sheet.findCell(3, 2), nullptr);
}

TEST(XmlDataSheets, SheetNamesStayUnique) {
    // The tables `A` and `a` differ only in case, which sheet names do not tell apart, so the keys
    // are compared and not the names.
    const XmlDataImport imported =
        importOf(importXmlInMemory("<r><g><A x='1'/><A x='2'/></g><g><a y='1'/><a y='2'/></g></r>", "x.xml", {}));
    const auto sheets = imported.workbook.sheets();
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_NE(model::sheetNameKey(sheets[0]->name), model::sheetNameKey(sheets[1]->name));
    EXPECT_EQ(sheets[1]->id, "s2");
}

TEST(XmlDataMapping, ManyDistinctChildrenStayLinear) {
    std::string distinct = "<r>";
    // Finding each new name by a scan of the earlier ones would take about five thousand million
    // comparisons here. No time is asserted: a slow mapping shows up as a test that hardly ends.
    for (int i = 0; i < 100000; ++i) distinct += "<a" + std::to_string(i) + "/>";
    distinct += "</r>";
    const XmlDataImport wide = importOf(importXmlInMemory(distinct, "x.xml", {}));
    // Only the header in column 1024 is checked, far short of the 100000 distinct names given.
    EXPECT_EQ(wide.workbook.sheets().front()->findCell(1, 1024) != nullptr, true);
}

TEST(XmlDataMapping, SharedInheritedFieldsStayLinear) {
    // Two enclosing elements with many attributes over many records: the
    // records share the inherited fields instead of copying them.
    std::string shared = "<r>";
    // Two groups of 20000 records with 1000 inherited attributes each would mean 40 million copied
    // fields.
    for (int g = 0; g < 2; ++g) {
        shared += "<g";
        for (int a = 0; a < 1000; ++a) shared += " a" + std::to_string(a) + "='" + std::to_string(g) + "'";
        shared += ">";
        for (int i = 0; i < 20000; ++i) shared += "<i v='1'/>";
        shared += "</g>";
    }
    shared += "</r>";
    const XmlDataImport rows = importOf(importXmlInMemory(shared, "x.xml", {}));
    const model::Sheet& sheet = *rows.workbook.sheets().front();
    EXPECT_EQ(valueText(sheet.valueAt(1, 1)), "g/@a0");
    // Each row has 1001 cells, the 1000 inherited ones and @v. A cap of 3000000 cells therefore
    // leaves 2997 of the 40000 records, and the header makes the last row 2998.
    EXPECT_EQ(sheet.usedRange()->row2, 3000000 / 1001 + 1);
}

TEST(ReadXmlData, FilesAndReadErrors) {
    testsupport::ScratchDir dir;
    // The threshold is far above the size of these documents, so they are read whole and not
    // streamed.
    const XmlDataImport imported = importOf(readXmlData(dir.write("v.xml", "<r><i>1</i><i>2</i></r>"), {}, 4194304));
    EXPECT_EQ(imported.workbook.name, "v.xml");
    // The error quotes the file name alone, without its folder.
    EXPECT_EQ(std::get<1>(readXmlData(dir.path("falta") / "datos.xml", {}, 4194304)),
              "No se pudo leer el archivo: datos.xml");
    // A folder with an .xml name exists and may even open as a stream on some systems, yet it has
    // to end in the same read error as a missing file.
    std::filesystem::create_directory(dir.path("carpeta.xml"));
    EXPECT_EQ(std::get<1>(readXmlData(dir.path("carpeta.xml"), {}, 4194304)), "No se pudo leer el archivo: carpeta.xml");
    // The DOCTYPE is refused for being there, even though this one declares no entity.
    EXPECT_EQ(std::get<1>(readXmlData(dir.write("e.xml", "<!DOCTYPE r><r/>"), {}, 4194304)),
              "El XML declara un DOCTYPE: por seguridad (entidades externas, XXE) no se procesa. Quita la declaración "
              "<!DOCTYPE …> y vuelve a intentarlo");
}

}  // namespace
}  // namespace lumicel::io
