// Runs the built lumicel-cli on small hand-written files and checks that the
// commands say what an import drops or turns into values, and only then.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/program_test_support.h"
#include "io/test_files.h"
#include "io/xlsx/read/xlsx_test_support.h"
#include "render/pdf/pdf_test_support.h"

namespace {

using lumicel::cli::testsupport::readFile;
using lumicel::cli::testsupport::runProgram;
namespace xlsx = lumicel::io::xlsx::testsupport;

const std::string kSheets = "warning: Protección de hojas descartada: el archivo se guarda sin protección\n";
const std::string kStructure =
    "warning: Protección de la estructura del libro descartada: el archivo se guarda sin protección\n";
const std::string kHeaderFooter =
    "warning: Encabezados y pies de página personalizados descartados (se imprimen los predefinidos)\n";

const std::string kOneCell = R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData>)";

class ImportNotices : public testing::Test {
protected:
    // The standard error of `convert` from the package to CSV, which must succeed.
    std::string convertError(const std::string& package, const std::string& label) {
        scratch.write("libro.xlsx", package);
        const auto result = runProgram(scratch.root, {"convert", "libro.xlsx", "libro.csv"});
        EXPECT_EQ(result.code, 0) << label << "\n" << result.err;
        EXPECT_EQ(result.out, "libro.xlsx -> libro.csv\n") << label;
        return result.err;
    }

    lumicel::io::testsupport::ScratchDir scratch;
};

// What other programs write into files that protect nothing says nothing.
TEST_F(ImportNotices, ProtectionIsToldOnlyWhenItWasOn) {
    const struct {
        const char* name;
        std::string sheetTail;  // after the first sheet's cells
        std::string workbookInside;
        std::string err;
    } cases[] = {
        {"no protection", "", "", ""},
        {"empty workbook element", "", "<workbookProtection/>", ""},
        {"sheet element without sheet", R"(<sheetProtection objects="1" scenarios="1"/>)", "", ""},
        {"sheet off", R"(<sheetProtection sheet="false" formatCells="false"/>)", "", ""},
        {"sheet on", R"(<sheetProtection sheet="1" objects="1"/>)", "", kSheets},
        {"structure", "", R"(<workbookProtection lockStructure="1"/>)", kStructure},
        {"password only", "", R"(<workbookProtection workbookPassword="CC3D"/>)", kStructure},
        {"both", R"(<sheetProtection sheet="true"/>)", R"(<workbookProtection lockWindows="1"/>)",
         kStructure + kSheets},
    };
    for (const auto& c : cases) {
        const std::string package = xlsx::package(
            xlsx::workbookParts({{"Datos", xlsx::sheetXml(kOneCell + c.sheetTail)}}, c.workbookInside));
        EXPECT_EQ(convertError(package, c.name), c.err) << c.name;
    }
}

// A data table's cells keep the values the file holds, with a line that says
// so; General numbers in exponent form reach the CSV as the sheet shows them.
TEST_F(ImportNotices, DataTablesBecomeValuesAndExponentsReadAsShown) {
    const std::string dataTable = R"(<f t="dataTable" ref="B2:B3" dt2D="0" dtr="0" r1="A1"/>)";
    const std::string cells =
        R"(<sheetData><row r="1"><c r="A1"><v>2</v></c><c r="C1"><v>5E-11</v></c><c r="D1"><v>1E+21</v></c>)"
        R"(<c r="E1"><v>-1.5E-7</v></c></row><row r="2"><c r="B2">)" + dataTable +
        R"(<v>10</v></c></row><row r="3"><c r="B3"><v>20</v></c></row></sheetData>)";
    const std::string tableLine =
        "Fórmula de tabla de datos descartada: sus celdas conservan el valor guardado en el archivo\n";
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> sheets;
        std::string err;
    } cases[] = {
        {"one data table", {{"Datos", xlsx::sheetXml(cells)}}, "warning: " + tableLine},
        {"two data tables",
         {{"Datos", xlsx::sheetXml(cells)}, {"Otra", xlsx::rowsXml(R"(<row r="1"><c r="A1">)" + dataTable +
                                                                  R"(<v>3</v></c></row>)")}},
         "warning: Fórmula de tabla de datos (2 fórmulas) descartada: sus celdas conservan el valor guardado en el "
         "archivo\nwarning: El archivo CSV solo contiene la hoja activa; las demás hojas no se exportan\n"},
        {"no data table", {{"Datos", xlsx::rowsXml(R"(<row r="1"><c r="A1"><v>5E-11</v></c></row>)")}}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convertError(xlsx::package(xlsx::workbookParts(c.sheets)), c.name), c.err) << c.name;
        if (std::string(c.name) != "no data table") {
            EXPECT_EQ(readFile(scratch.path("libro.csv")),
                      "\xEF\xBB\xBF" "2;;5E-11;1E+21;-1,5E-07\r\n;10;;;\r\n;20;;;\r\n") << c.name;
        } else {
            EXPECT_EQ(readFile(scratch.path("libro.csv")), "\xEF\xBB\xBF" "5E-11\r\n");
        }
    }
    // The cells keep their values, not a formula that would compute them again.
    const auto eval = runProgram(scratch.root, {"eval", "libro.csv", "A1"});
    EXPECT_EQ(eval.out, "5E-11\n");
}

// The print keeps its presets: a file's own header and footer texts are told
// once per workbook, the presets themselves and empty ones not at all.
TEST_F(ImportNotices, CustomHeadersAndFootersThatDoNotPrintAreTold) {
    const auto sheetWith = [](std::string headerFooter) {
        return xlsx::sheetXml(kOneCell + "<headerFooter>" + headerFooter + "</headerFooter>");
    };
    const struct {
        const char* name;
        std::vector<std::string> headerFooters;  // one per sheet
        std::string err;
    } cases[] = {
        {"empty", {""}, ""},
        {"presets", {"<oddHeader>&amp;C&amp;A</oddHeader><oddFooter>&amp;CPágina &amp;P</oddFooter>"}, ""},
        {"custom footer", {"<oddFooter>&amp;RHoja &amp;P de &amp;N</oddFooter>"}, kHeaderFooter},
        {"custom on two sheets",
         {"<oddHeader>&amp;LImpreso &amp;D</oddHeader>", "<oddFooter>&amp;CConfidencial</oddFooter>"},
         kHeaderFooter},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> sheets;
        for (const std::string& headerFooter : c.headerFooters)
            sheets.emplace_back("Hoja" + std::to_string(sheets.size() + 1), sheetWith(headerFooter));
        std::string err = c.err;
        if (sheets.size() > 1) err += "warning: El archivo CSV solo contiene la hoja activa; las demás hojas no se exportan\n";
        EXPECT_EQ(convertError(xlsx::package(xlsx::workbookParts(sheets)), c.name), err) << c.name;
    }
}

// The XML data export writes values, as CSV does, and says so as CSV does.
TEST_F(ImportNotices, XmlDataExportSaysFormulasBecomeValues) {
    const struct {
        const char* name;
        std::string rows;
        std::string err;
    } cases[] = {
        {"values", R"(<row r="1"><c r="A1"><v>2</v></c></row>)", ""},
        {"formula", R"(<row r="1"><c r="A1"><f>1+1</f><v>2</v></c></row>)",
         "warning: Las fórmulas se exportan como valores: un archivo XML no guarda fórmulas\n"},
    };
    for (const auto& c : cases) {
        scratch.write("libro.xlsx", xlsx::package(xlsx::workbookParts({{"Datos", xlsx::rowsXml(c.rows)}})));
        const auto result = runProgram(scratch.root, {"convert", "libro.xlsx", "libro.xml"});
        EXPECT_EQ(result.code, 0) << c.name;
        EXPECT_EQ(result.err, c.err) << c.name;
        EXPECT_NE(readFile(scratch.path("libro.xml")).find("<columnaA>2</columnaA>"), std::string::npos) << c.name;
    }
}

// A one-column file keeps its decimal commas in its one column; files with
// their delimiter on every line split as before.
TEST_F(ImportNotices, AOneColumnCsvStaysOneColumn) {
    const struct {
        const char* text;
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {"Importe\n1,5\n2,5\n-3,25\n", {"A2", "B2", "=SUMA(A2:A4)", "=CONTARA(A1:Z9)"}, "1,5\n\n0,75\n4\n"},
        {"Importe\r\n1.234,5\r\n\r\n2\r\n", {"A2", "=A2+A4", "=CONTARA(A1:Z9)"}, "1234,5\n1236,5\n3\n"},
        {"Nombre\nAna\nLuis\n", {"A3", "=CONTARA(A1:Z9)"}, "Luis\n3\n"},
        {"a;b\n1,5;2\n", {"A2", "B2", "=A2+B2"}, "1,5\n2\n3,5\n"},
        {"x,y\n1.5,2\n", {"A2", "B2", "=A2+B2"}, "1,5\n2\n3,5\n"},
        {"a\tb\n1,5\t2\n", {"A2", "=A2+B2"}, "1,5\n3,5\n"},
    };
    for (const auto& c : cases) {
        scratch.write("datos.csv", c.text);
        std::vector<std::string> args{"eval", "datos.csv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = runProgram(scratch.root, args);
        EXPECT_EQ(result.out, c.out) << c.text;
        EXPECT_EQ(result.err, "") << c.text;
        EXPECT_EQ(result.code, 0) << c.text;
    }
}

// A table's header cells hold their columns' names exactly in an .xlsx
// written here, as another program reads it back: a cell's own text where it
// names its column, else the name the column was given (a repeated text made
// unique, an empty cell, a number).
TEST_F(ImportNotices, TableHeadersHoldTheirColumnNamesThroughTheWriter) {
    lumicel::render::test::requireTools({"/usr/bin/python3"});
    if (HasFatalFailure()) return;
    auto parts = xlsx::workbookParts({{"Datos", xlsx::sheetXml(
        R"(<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Room/&#10;area</t></is></c>)"
        R"(<c r="B1" t="inlineStr"><is><t>Nuevo</t></is></c><c r="C1" t="inlineStr"><is><t>_x005F_x0041_</t></is></c>)"
        R"(<c r="D1" t="inlineStr"><is><t>Importe</t></is></c><c r="E1" t="inlineStr"><is><t>importe</t></is></c>)"
        R"(<c r="G1"><v>2024</v></c><c r="H1" t="inlineStr"><is><t></t></is></c>)"
        R"(</row><row r="2"><c r="A2"><v>1</v></c><c r="B2"><v>2</v></c><c r="C2"><v>3</v></c></row></sheetData>)"
        R"(<tableParts count="1"><tablePart r:id="rId1"/></tableParts>)")}});
    parts.emplace_back("xl/worksheets/_rels/sheet1.xml.rels",
                       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                       R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
                       R"(relationships/table" Target="../tables/table1.xml"/></Relationships>)");
    parts.emplace_back("xl/tables/table1.xml",
                       R"(<table xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" id="1" )"
                       R"(name="Salas" displayName="Salas" ref="A1:H2"><tableColumns count="8">)"
                       R"(<tableColumn id="1" name="Room/_x000a_area"/><tableColumn id="2" name="Viejo"/>)"
                       R"(<tableColumn id="3" name="_x005F_x0041_"/><tableColumn id="4" name="Importe"/>)"
                       R"(<tableColumn id="5" name="importe"/><tableColumn id="6" name="Notas"/>)"
                       R"(<tableColumn id="7" name="Año"/><tableColumn id="8" name="Total"/></tableColumns></table>)");
    scratch.write("salas.xlsx", xlsx::package(parts));
    const auto converted = runProgram(scratch.root, {"convert", "salas.xlsx", "vuelta.xlsx"});
    ASSERT_EQ(converted.code, 0) << converted.err;
    const std::string script =
        "import sys, openpyxl\n"
        "sheet = openpyxl.load_workbook(sys.argv[1])['Datos']\n"
        "print(repr([sheet.cell(1, c).value for c in range(1, 9)]))\n"
        "print(repr([column.name for column in sheet.tables['Salas'].tableColumns]))\n";
    scratch.write("leer.py", script);
    const std::string read = lumicel::render::test::runTool(
        "/usr/bin/python3 '" + scratch.path("leer.py").string() + "' '" + scratch.path("vuelta.xlsx").string() + "'");
    // openpyxl decodes the column names as it decodes cell texts: both read alike.
    const std::string names = "['Room/\\narea', 'Nuevo', '_x0041_', 'Importe', 'importe2', 'Notas', '2024', 'Total']\n";
    EXPECT_EQ(read, names + names);
}

}  // namespace
