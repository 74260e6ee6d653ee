// Runs the built lumicel-cli on small .xlsx packages as Excel writes them and
// checks that what the commands write and print is what the file holds.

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

// The structure line comes before the sheet line, and the sheet line appears once although both
// sheets of the package are protected. The tests compare the whole standard error, so wording and
// order both count.
constexpr std::string_view kProtectionDropped =
    "warning: Protección de la estructura del libro descartada: el archivo se guarda sin protección\n"
    "warning: Protección de hojas descartada: el archivo se guarda sin protección\n";

// Values as Excel caches them: sums that miss their decimal by a unit in the
// last place, and a 1904 date under the code Excel's dialog writes.
std::string storedValuesXlsx() {
    // A1 and B1 carry the noise of binary fractions, which fifteen significant digits hide:
    // 0.30000000000000004 must come out as 0,3 and 5.6000000000000005 as 5,6. D1 has twelve digits
    // and must stay whole, not turn into exponent form.
    auto parts = xlsx::workbookParts(
        {{"Datos", xlsx::sheetXml(R"(<sheetData><row r="1"><c r="A1"><f>0.1+0.2</f><v>0.30000000000000004</v></c>)"
                                  R"(<c r="B1"><v>5.6000000000000005</v></c><c r="C1"><v>0.33333333333333331</v></c>)"
                                  R"(<c r="D1"><v>123456789012</v></c><c r="E1"><v>1234567.125</v></c>)"
                                  R"(<c r="F1" s="1"><v>1</v></c><c r="G1" s="2"><v>1</v></c></row></sheetData>)"
                                  R"(<sheetProtection sheet="1" objects="1" scenarios="1"/>)")},
         {"Otra", xlsx::sheetXml(R"(<sheetData/><sheetProtection sheet="1"/>)")}},
        R"(<workbookProtection lockStructure="1"/>)");
    // The 8 is the length of "<sheets>", so the tag is swapped for itself with workbookPr in
    // front. This needs the workbook part at index 1; if the tag were not found, replace would
    // throw. Under the 1904 system serial 0 is 1904-01-01, so the 1 in F1 is 1904-01-02.
    parts[1].second.replace(parts[1].second.find("<sheets>"), 8, R"(<workbookPr date1904="1"/><sheets>)");
    // A cell's s attribute counts from zero into cellXfs: s="1" takes format 164, the date, and
    // s="2" takes 165, two decimals. F1 and G1 thus hold the same 1 but show 1904-01-02 and 1,00.
    parts.emplace_back("xl/styles.xml",
                       R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode="yyyy\-mm\-dd;@"/>)"
                       R"(<numFmt numFmtId="165" formatCode="0.00;@"/></numFmts>)"
                       R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/></cellXfs></styleSheet>)");
    return xlsx::package(parts);
}

// A header row whose height Excel fitted to its wrapped text, written without customHeight.
std::string fittedHeaderXlsx() {
    // The 45 points of row 1 are three lines at the default 15. A1 needs all three, since no two
    // neighbouring words of it fit in a width of 16 characters.
    auto parts = xlsx::workbookParts({{"Datos", xlsx::sheetXml(
        R"(<sheetFormatPr defaultRowHeight="15"/><cols><col min="1" max="2" width="16" customWidth="1"/></cols><sheetData>)"
        R"(<row r="1" ht="45"><c r="A1" s="1" t="inlineStr"><is><t>Importes Trimestrales Acumulados</t></is></c>)"
        R"(<c r="B1" s="1" t="inlineStr"><is><t>Unidades Vendidas Totales</t></is></c></row>)"
        R"(<row r="2"><c r="A2"><v>1234</v></c><c r="B2"><v>5678</v></c></row></sheetData>)")}});
    parts.emplace_back("xl/styles.xml", R"(<styleSheet><cellXfs><xf numFmtId="0"/><xf numFmtId="0" applyAlignment="1">)"
                                        R"(<alignment wrapText="1" vertical="top"/></xf></cellXfs></styleSheet>)");
    return xlsx::package(parts);
}

// GoogleTest builds a new fixture for each test, so files in scratch are shared by the steps of
// one test and not between tests.
class ImportedValues : public testing::Test {
protected:
    lumicel::io::testsupport::ScratchDir scratch;
};

TEST_F(ImportedValues, CsvShowsTheStoredValuesAndTheDroppedProtectionIsTold) {
    scratch.write("excel.xlsx", storedValuesXlsx());
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    };
    // The order matters: the third case reads the excel.csv the first one wrote, and the fourth
    // evaluates the vuelta.lumicel the third one wrote. The formulas there prove that numbers
    // survived the trip as numbers, for instance 1234567,125 * 8 = 9876537. The last case reads
    // the package directly, and eval prints no protection warning where convert does.
    const Case cases[] = {
        {{"convert", "excel.xlsx", "excel.csv"}, "excel.xlsx -> excel.csv\n",
         std::string(kProtectionDropped) + "warning: Las fórmulas se exportan como valores: un archivo CSV no guarda fórmulas\n"},
        {{"convert", "excel.xlsx", "excel.tsv"}, "excel.xlsx -> excel.tsv\n",
         std::string(kProtectionDropped) + "warning: Las fórmulas se exportan como valores: un archivo CSV no guarda fórmulas\n"},
        {{"convert", "excel.csv", "vuelta.lumicel"}, "excel.csv -> vuelta.lumicel\n", ""},
        {{"eval", "vuelta.lumicel", "=ESNUMERO(A1)*ESNUMERO(C1)*ESNUMERO(E1)", "=C1=0,333333333333333", "=D1-123456789000",
          "=E1*8"},
         "1\nVERDADERO\n12\n9876537\n", ""},
        {{"eval", "excel.xlsx", "=AÑO(Datos!F1)", "Datos!F1", "Datos!G1"}, "1904\n1904-01-02\n1,00\n", ""},
    };
    // The failure messages use the second and third arguments, so a new case needs at least three.
    for (const Case& c : cases) {
        const auto result = runProgram(scratch.root, c.args);
        EXPECT_EQ(result.out, c.out) << c.args[1] << " " << c.args[2];
        EXPECT_EQ(result.err, c.err) << c.args[1] << " " << c.args[2];
        EXPECT_EQ(result.code, 0) << c.args[1] << " " << c.args[2];
    }
    // The literal is split after the byte order mark because a hex escape takes every hex digit
    // that follows: joined, \xBF would swallow the 0 of "0,3".
    EXPECT_EQ(readFile(scratch.path("excel.csv")),
              "\xEF\xBB\xBF" "0,3;5,6;0,333333333333333;123456789012;1234567,125;1904-01-02;1,00\r\n");
    EXPECT_EQ(readFile(scratch.path("excel.tsv")),
              "\xEF\xBB\xBF" "0,3\t5,6\t0,333333333333333\t123456789012\t1234567,125\t1904-01-02\t1,00\r\n");
}

TEST_F(ImportedValues, AFittedRowHeightPrintsItsWrappedLines) {
    lumicel::render::test::requireTools({"pdftotext"});
    // A fatal failure inside a helper ends only that helper, so the test has to return by itself.
    if (HasFatalFailure()) return;
    scratch.write("cabecera.xlsx", fittedHeaderXlsx());
    const auto png = runProgram(scratch.root, {"render", "cabecera.xlsx", "cabecera.png"});
    // At 4/3 pixels a point the 45-point header gives 60 and the 15-point row 20, together the 80
    // pixels of height. A header cut to one line would change this number.
    EXPECT_EQ(png.out, "cabecera.png: A1:B2, 224x80 px\n");
    EXPECT_EQ(png.err, "");
    const auto pdf = runProgram(scratch.root, {"render", "cabecera.xlsx", "cabecera.pdf"});
    EXPECT_EQ(pdf.out, "cabecera.pdf: 1 page\n");
    // The three lines of the header print above the row below it, not across it.
    const std::string text =
        lumicel::render::test::runTool("pdftotext -layout '" + scratch.path("cabecera.pdf").string() + "' -");
    // This has to be an ASSERT: npos is the largest size, so with "1234" missing every word found
    // would pass the comparison below. A missing header word gives npos itself and fails there.
    ASSERT_NE(text.find("1234"), std::string::npos) << text;
    for (const char* word : {"Importes", "Acumulados", "Unidades", "Totales"})
        EXPECT_LT(text.find(word), text.find("1234")) << word << "\n" << text;
}

}  // namespace
