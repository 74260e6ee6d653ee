// Saving over the input, through the commands: a file whose reading dropped
// something is never replaced by what is left of it, a lossless one still is,
// and outputs reached through links or pipes land where they point.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli/program_test_support.h"
#include "io/test_files.h"
#include "io/xlsx/read/xlsx_test_support.h"

namespace {

namespace fs = std::filesystem;
namespace xlsx = lumicel::io::xlsx::testsupport;

using lumicel::cli::testsupport::Outcome;
using lumicel::cli::testsupport::readFile;
using lumicel::cli::testsupport::runProgram;

// Found from the path this source was compiled under, so the testdata folder must still be there
// when the test runs.
const fs::path kFixtures = fs::path(__FILE__).parent_path() / "testdata";
// The literal is split after \xA1 because a hex escape takes every hex digit that follows, and the
// "f" of "ficos" is one. \xB3 needs no split, as "n" is not a hex digit.
const std::string kDropped = "Gr\xC3\xA1" "ficos descartados (no soportados en la importaci\xC3\xB3n v1)";

// One run of the program. expectAll compares out and err as whole texts, so an extra warning or a
// missing newline fails the case.
struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int code;
};

// Gives each test its own scratch folder with three inputs: chart.xlsx, whose reading drops a
// part, and plain.lumicel and datos.csv, which are read without loss. Tests run the program inside
// that folder, so they can name files by relative paths.
class SavingOverTheInput : public testing::Test {
protected:
    void SetUp() override {
        // B1 holds the one formula behind the "recalculated 1 formulas" lines, and its stored 14
        // is already right for A1*2 with A1 at 7.
        auto parts = xlsx::workbookParts(
            {{"Datos", xlsx::rowsXml(R"(<row r="1"><c r="A1"><v>7</v></c><c r="B1"><f>A1*2</f><v>14</v></c></row>)")}});
        // Only the part itself is added, with no relationship naming it. That is enough to bring
        // the kDropped warning the tests expect.
        parts.emplace_back("xl/charts/chart1.xml", "<c:chartSpace/>");
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before anything else can read it.
        std::ofstream(directory / "chart.xlsx", std::ios::binary) << xlsx::package(parts);
        fs::copy_file(kFixtures / "plain.lumicel", directory / "plain.lumicel");
        std::ofstream(directory / "datos.csv", std::ios::binary) << "a;b\r\n1;2\r\n";
    }

    // Runs the cases in order in the same folder, so a case may use what an earlier one wrote. The
    // checks are EXPECT and not ASSERT: a mismatch does not stop the later cases, and the caller
    // always gets control back, which the pipe test needs to join its thread.
    void expectAll(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const Outcome result = runProgram(directory, c.args);
            std::string words;
            // Puts each argument in brackets, as in [recalc][chart.xlsx], so that a failure shows
            // which case it belongs to and where its arguments begin and end.
            for (const std::string& arg : c.args) words += "[" + arg + "]";
            EXPECT_EQ(result.out, c.out) << words;
            EXPECT_EQ(result.err, c.err) << words;
            EXPECT_EQ(result.code, c.code) << words;
        }
    }

    // The files of a folder, without the captured output of the runs.
    std::vector<std::string> namesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name != ".stdout" && name != ".stderr") names.push_back(name);
        }
        // A directory iterator promises no order, so two listings can be compared only once
        // sorted.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay declared above directory: members are initialised in the order of their
    // declaration, and directory refers to a field of this object.
    lumicel::io::testsupport::ScratchDir scratch;
    const fs::path& directory = scratch.root;
};

// Tries the input's own name, another spelling of it, a symbolic link and a hard link as output.
// Each must be refused with the folder left exactly as it was.
TEST_F(SavingOverTheInput, ADroppedPartKeepsTheInputAsItWas) {
    // A relative link target is resolved from the folder of the link, so the bare name reaches the
    // chart.xlsx beside it.
    fs::create_symlink("chart.xlsx", directory / "enlace.xlsx");
    // A hard link is a second name for the same file, with a path that resolves to itself.
    // Comparing resolved paths would not show that it is the input; the identity of the file has
    // to be compared.
    fs::create_hard_link(directory / "chart.xlsx", directory / "duro.xlsx");
    const std::string before = readFile(directory / "chart.xlsx");
    // Taken after both links are made, so that the later comparison shows only what the runs added
    // or removed.
    const std::vector<std::string> namesBefore = namesIn(directory);
    const std::string warning = "warning: " + kDropped + "\n";
    // Builds the whole expected error output: the reading warning first, then the refusal with the
    // output spelled as it was typed, then the same loss again on an indented line.
    const auto refusal = [&](const std::string& output, const std::string& remedy) {
        return warning + "error: refusing to overwrite '" + output +
               "', the input itself: it would lose what reading it dropped or approximated; " + remedy + "\n  " +
               kDropped + "\n";
    };
    // The advice depends on the command: convert was given an output to change, while recalc
    // writes over its input unless --out says otherwise.
    const std::string convertRemedy = "choose another output file";
    const std::string recalcRemedy = "save the result elsewhere with --out FILE";
    // The fourth case reaches the input through the symbolic link and the output through the hard
    // link, so neither name is chart.xlsx. With --json the refusal is still plain text on the
    // error stream and the standard output stays empty. The dry run saves nothing, so it ends with
    // 0 and only the warning.
    expectAll({
        {{"convert", "chart.xlsx", "chart.xlsx"}, "", refusal("chart.xlsx", convertRemedy), 1},
        {{"convert", "chart.xlsx", "./chart.xlsx"}, "", refusal("./chart.xlsx", convertRemedy), 1},
        {{"convert", "chart.xlsx", "enlace.xlsx"}, "", refusal("enlace.xlsx", convertRemedy), 1},
        {{"convert", "enlace.xlsx", "duro.xlsx"}, "", refusal("duro.xlsx", convertRemedy), 1},
        {{"convert", "chart.xlsx", "chart.xlsx", "--now", "2024-05-01"}, "", refusal("chart.xlsx", convertRemedy), 1},
        {{"recalc", "chart.xlsx"}, "", refusal("chart.xlsx", recalcRemedy), 1},
        {{"recalc", "chart.xlsx", "--strict", "--json"}, "", refusal("chart.xlsx", recalcRemedy), 1},
        {{"recalc", "chart.xlsx", "--out", "enlace.xlsx"}, "", refusal("enlace.xlsx", recalcRemedy), 1},
        {{"recalc", "chart.xlsx", "--dry-run"}, "recalculated 1 formulas: 0 with errors, 0 circular\n", warning, 0},
    });
    EXPECT_EQ(readFile(directory / "chart.xlsx"), before);
    // Equal listings also show that a refused save leaves no temporary file behind.
    EXPECT_EQ(namesIn(directory), namesBefore);
    EXPECT_TRUE(fs::is_symlink(directory / "enlace.xlsx"));
    // The count is 2 for chart.xlsx and duro.xlsx, since a symbolic link does not count. Putting a
    // new file in place of either name would lower it to 1 even if the contents were the same.
    EXPECT_EQ(fs::hard_link_count(directory / "chart.xlsx"), 2u);
}

// One small file per loss a reader records, each refused by a save over
// itself whatever the words of its warning, and listed by info.
struct LossCase {
    std::string file;
    // The full contents of the file, kept so that the test can compare them with what is on disk
    // after each refused save.
    std::string bytes;
    std::string loss;  // a line of the refusal
};

std::string xlsxOf(const std::vector<lumicel::io::zip::PackageEntry>& parts) { return xlsx::package(parts); }

std::string oneSheet(const std::string& worksheet, std::vector<lumicel::io::zip::PackageEntry> more = {}) {
    auto parts = xlsx::workbookParts({{"Datos", worksheet}});
    for (auto& part : more) parts.push_back(std::move(part));
    return xlsxOf(parts);
}

// The package stores its entries, and one byte of `inside`, in the named part only, changes after its CRC was taken.
std::string withDamagedPart(std::vector<lumicel::io::zip::PackageEntry> parts, const std::string& inside) {
    std::string bytes = xlsx::package(parts, 0);
    // With stored entries the text of a part appears unchanged in the package, so a plain search
    // finds it.
    const std::size_t at = bytes.find(inside);
    EXPECT_NE(at, std::string::npos);
    // The text must occur once in the whole package; with a second match, the byte changed could
    // belong to another part than the one the case is about.
    EXPECT_EQ(bytes.find(inside, at + 1), std::string::npos);
    // Flipping this bit changes the case of an ASCII letter: "marca" becomes "Marca" and "Colores"
    // becomes "colores". The length and the XML syntax stay valid, so the stored CRC is what gives
    // the damage away.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    return bytes;
}

const std::string kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Fonts: 0 plain, 1 superscript; fills: 2 lightGrid; formats: 1 superscript, 2 patterned, 3 bold-free percent.
std::string stylesPart() {
    // Fonts, fills and formats are referred to by position, counted from 0. A cell with s="2"
    // takes the third xf, whose fillId 2 is the lightGrid fill. New entries must go at the end of
    // their list, or the indices used in lossCases would point to other formats.
    return "<styleSheet xmlns=\"" + kMainNs + "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
           "<font><vertAlign val=\"superscript\"/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
           "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
           "<fill><patternFill patternType=\"lightGrid\"><fgColor rgb=\"FFFF0000\"/></patternFill></fill></fills>"
           "<borders count=\"1\"><border/></borders><cellXfs count=\"4\"><xf fontId=\"0\" fillId=\"0\"/>"
           "<xf fontId=\"1\" fillId=\"0\"/><xf fontId=\"0\" fillId=\"2\"/><xf fontId=\"0\" fillId=\"0\" numFmtId=\"10\"/>"
           "</cellXfs></styleSheet>";
}

// Builds the inputs for the loss test, most of them xlsx packages made by changing a small valid
// workbook in one place. The expected texts are the program's own messages, so a change of wording
// there has to be repeated here.
std::vector<LossCase> lossCases() {
    // Common start of the relationship types; "table", "comments" or "hyperlink" is added to
    // complete one.
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string sheetRels = "xl/worksheets/_rels/sheet1.xml.rels";
    const auto relationships = [&](const std::string& inside) {
        return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + inside +
               "</Relationships>";
    };
    const std::string cell = R"(<row r="1"><c r="A1"><v>7</v></c></row>)";
    // Two runs with different formatting in one text: the first is bold and red, the second plain.
    // It serves both as a shared string and as an inline one, as each is expected to report the
    // same loss.
    const std::string richItem = R"(<r><rPr><b/><color rgb="FFFF0000"/></rPr><t>Rojo</t></r><r><t xml:space="preserve"> normal</t></r>)";
    const std::string styles = stylesPart();
    std::string wide;
    // 1025 fields joined by 1024 separators, one column more than the 1024 that the expected
    // message names.
    for (int c = 0; c < 1025; ++c) wide += c == 0 ? "x" : ";x";
    std::string damagedSheet = xlsx::rowsXml(cell);
    // Puts the table reference just before the closing tag, which works only while the XML from
    // rowsXml ends in exactly "</worksheet>". In tabla.xlsx the relationships part is empty, so
    // rId1 leads nowhere; in relaciones.xlsx rId1 is defined, but the part that defines it is
    // damaged.
    damagedSheet.insert(damagedSheet.size() - std::string("</worksheet>").size(),
                        R"(<tableParts count="1"><tablePart r:id="rId1"/></tableParts>)");
    auto twoSheets = xlsx::workbookParts({{"Datos", xlsx::rowsXml(cell)}, {"Falta", xlsx::rowsXml(cell)}});
    // Drops the last part, which has to be the XML of the second sheet: the workbook still lists
    // "Falta", but xl/worksheets/sheet2.xml is gone.
    twoSheets.pop_back();
    auto withRels = xlsx::workbookParts({{"Datos", damagedSheet}});
    // The id "marca" is there to be the text withDamagedPart looks for, so it must appear nowhere
    // else in this package.
    withRels.emplace_back(sheetRels, relationships("<Relationship Id=\"rId1\" Type=\"" + rel +
                                                   "table\" Target=\"../tables/table1.xml\"/><Relationship Id=\"marca\" "
                                                   "Type=\"" + rel + "comments\" Target=\"../comments1.xml\"/>"));
    // The table itself is well formed and covers A1, so that the damaged relationships are what
    // stands between the sheet and its table.
    withRels.emplace_back("xl/tables/table1.xml",
                          "<table xmlns=\"" + kMainNs + "\" id=\"1\" name=\"T\" displayName=\"T\" ref=\"A1:A1\">"
                          "<tableColumns count=\"1\"><tableColumn id=\"1\" name=\"c\"/></tableColumns></table>");
    // The scheme name "Colores" is the text that gets damaged, so it too must occur only once in
    // the package.
    auto withTheme = xlsx::workbookParts({{"Datos", xlsx::rowsXml(cell)}});
    withTheme.emplace_back("xl/theme/theme1.xml",
                           "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements>"
                           "<a:clrScheme name=\"Colores\"><a:dk1><a:srgbClr val=\"101010\"/></a:dk1></a:clrScheme>"
                           "</a:themeElements></a:theme>");
    // Several cases rest on a number just out of reach. texto.xlsx asks for shared string 5 where
    // only string 0 exists, compartida.xlsx uses shared formula 0 without any cell defining it,
    // and the long texts have 40000 characters against a limit of 32767. In estilos.xlsx the
    // styles XML breaks off with its elements still open. The two sheets with outline levels
    // expect the same message, one for a row and one for a column, and so do the two with their
    // own styles.
    return {
        {"tabla.xlsx",
         oneSheet(damagedSheet, {{sheetRels, relationships("")}}),
         "Una tabla de Excel no se pudo leer y se importa como rango plano"},
        {"matriz.xlsx", oneSheet(xlsx::rowsXml(R"(<row r="1"><c r="A1"><f t="array" ref="A1">1+1</f></c></row>)")),
         "Fórmulas de matriz importadas como fórmulas normales"},
        {"compartida.xlsx",
         oneSheet(xlsx::rowsXml(R"(<row r="1"><c r="A1"><f t="shared" si="0"/><v>3</v></c></row>)")),
         "Fórmula compartida sin maestro: celda importada solo con su valor"},
        {"texto.xlsx",
         oneSheet(xlsx::rowsXml(R"(<row r="1"><c r="A1" t="s"><v>5</v></c></row>)"),
                  {{"xl/sharedStrings.xml", "<sst xmlns=\"" + kMainNs + "\"><si><t>uno</t></si></sst>"}}),
         "Celdas con un texto compartido inexistente: se importan vacías"},
        {"estilos.xlsx", oneSheet(xlsx::rowsXml(cell), {{"xl/styles.xml", "<styleSheet><cellXfs>"}}),
         "Los estilos (xl/styles.xml) no se pudieron leer: se usan los estilos por defecto y las fechas quedan como números"},
        {"falta.xlsx", xlsxOf(twoSheets),
         "Hoja \"Falta\": parte xl/worksheets/sheet2.xml no encontrada en el ZIP"},
        {"relaciones.xlsx", withDamagedPart(withRels, "marca"),
         "Hoja \"Datos\": parte " + sheetRels +
             " no se pudo leer (dañada o demasiado grande), descartada con las notas y tablas que nombra"},
        {"tema.xlsx", withDamagedPart(withTheme, "Colores"),
         "Parte del tema xl/theme/theme1.xml no se pudo leer (dañada o demasiado grande), descartada; se usan los "
         "colores por defecto"},
        {"enriquecido.xlsx",
         oneSheet(xlsx::rowsXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"),
                  {{"xl/sharedStrings.xml", "<sst xmlns=\"" + kMainNs + "\"><si>" + richItem + "</si></sst>"}}),
         "Formato de partes de un texto (texto enriquecido) descartado"},
        {"enriquecido_en_celda.xlsx",
         oneSheet(xlsx::rowsXml(R"(<row r="1"><c r="A1" t="inlineStr"><is>)" + richItem + "</is></c></row>")),
         "Formato de partes de un texto (texto enriquecido) descartado"},
        {"propiedades.xlsx",
         oneSheet(xlsx::rowsXml(cell),
                  {{"docProps/core.xml",
                    "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Informe</dc:title><dc:creator>Ana</dc:creator>"
                    "</cp:coreProperties>"}}),
         "Título y autor del documento descartados"},
        {"esquema_filas.xlsx",
         oneSheet(xlsx::rowsXml(R"(<row r="1" outlineLevel="1"><c r="A1"><v>7</v></c></row>)")),
         "Hoja \"Datos\": niveles de esquema de filas o columnas descartados"},
        {"esquema_columnas.xlsx",
         oneSheet(xlsx::sheetXml(R"(<cols><col min="2" max="2" width="9" outlineLevel="1"/></cols><sheetData>)" + cell +
                                 "</sheetData>")),
         "Hoja \"Datos\": niveles de esquema de filas o columnas descartados"},
        {"estilo_fila.xlsx",
         oneSheet(xlsx::rowsXml(R"(<row r="1" s="3" customFormat="1"><c r="A1"><v>7</v></c></row>)"),
                  {{"xl/styles.xml", styles}}),
         "Hoja \"Datos\": estilos propios de filas o columnas descartados"},
        {"estilo_columna.xlsx",
         oneSheet(xlsx::sheetXml(R"(<cols><col min="3" max="3" width="9" style="3"/></cols><sheetData>)" + cell +
                                 "</sheetData>"),
                  {{"xl/styles.xml", styles}}),
         "Hoja \"Datos\": estilos propios de filas o columnas descartados"},
        {"superindice.xlsx", oneSheet(xlsx::rowsXml(R"(<row r="1"><c r="A1" s="1"><v>7</v></c></row>)"),
                                      {{"xl/styles.xml", styles}}),
         "Hoja \"Datos\": superíndices y subíndices descartados"},
        {"trama.xlsx", oneSheet(xlsx::rowsXml(R"(<row r="1"><c r="A1" s="2"><v>7</v></c></row>)"),
                                {{"xl/styles.xml", styles}}),
         "Hoja \"Datos\": rellenos con trama importados como rellenos sólidos"},
        {"a3.xlsx", oneSheet(xlsx::sheetXml("<sheetData>" + cell + R"(</sheetData><pageSetup paperSize="8"/>)")),
         "Hoja \"Datos\": tamaño de papel no admitido (código 8): se imprime en A4"},
        {"una_pagina.xlsx",
         oneSheet(xlsx::sheetXml(R"(<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr><sheetData>)" + cell +
                                 R"(</sheetData><pageSetup fitToWidth="1" fitToHeight="1"/>)")),
         "Hoja \"Datos\": ajuste de la impresión a 1 × 1 páginas no admitido: se ajusta al ancho"},
        {"vinculo.xlsx",
         oneSheet(xlsx::sheetXml("<sheetData>" + cell + R"(</sheetData><hyperlinks><hyperlink ref="A1" r:id="rId1"/></hyperlinks>)"),
                  {{sheetRels, relationships("<Relationship Id=\"rId1\" Type=\"" + rel +
                                             "hyperlink\" Target=\"https://example.com\" TargetMode=\"External\"/>")}}),
         "Hoja \"Datos\": 1 hipervínculo descartado"},
        {"protegida.xlsx", oneSheet(xlsx::sheetXml("<sheetData>" + cell + R"(</sheetData><sheetProtection sheet="1"/>)")),
         "Protección de hojas descartada: el archivo se guarda sin protección"},
        {"tabla_de_datos.xlsx",
         oneSheet(xlsx::rowsXml(R"(<row r="1"><c r="A1"><f t="dataTable" ref="A1" dt2D="0" dtr="0" r1="B1"/><v>4</v></c></row>)")),
         "Fórmula de tabla de datos descartada: sus celdas conservan el valor guardado en el archivo"},
        {"recortado.xlsx",
         oneSheet(xlsx::rowsXml(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + std::string(40000, 'y') +
                                "</t></is></c></row>")),
         "Textos de más de 32.767 caracteres recortados"},
        {"ancho.csv", wide + "\r\n1;2\r\n", "El archivo tiene más de 1024 columnas: las sobrantes se han descartado"},
        {"largo.csv", "a;b\r\n" + std::string(40000, 'x') + ";1\r\n",
         "Algunos campos tenían más de 32.767 caracteres y se han recortado"},
        {"plano.xml", "<?xml version=\"1.0\"?><datos><a>1</a><b>2</b></datos>",
         "El XML no contiene ninguna lista de elementos repetidos: se ha volcado como una única fila"},
        {"largo.lumicel",
         R"({"version":1,"name":"Largo","sheets":[{"id":"s1","name":"Hoja1","cells":{"A1":{"t":"s","v":")" +
             std::string(40000, 'x') + R"("}}}],"activeSheetId":"s1"})",
         "Textos de más de 32.767 caracteres recortados"},
    };
}

// Each file is saved over itself by both commands that can do so, then given to info, which must
// succeed and name the same loss.
TEST_F(SavingOverTheInput, EveryRecordedLossKeepsTheInputAsItWas) {
    for (const LossCase& c : lossCases()) {
        // Adds the file name to any failure below, since one loop covers all the cases.
        SCOPED_TRACE(c.file);
        std::ofstream(directory / c.file, std::ios::binary) << c.bytes;
        // The line breaks at both ends make the search match a whole indented line, so a message
        // with further words after the expected ones does not pass.
        const std::string line = "\n  " + c.loss + "\n";
        // The second command can use the same file because the first must have left it untouched.
        // recalc gets no --out, which makes the input its output.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"convert", c.file, c.file}, std::vector<std::string>{"recalc", c.file}}) {
            const Outcome result = runProgram(directory, args);
            EXPECT_EQ(result.code, 1) << args[0];
            // Searches for the start of the refusal and does not compare the whole output, because
            // warnings come before it and a file may record more than one loss.
            EXPECT_NE(result.err.find("error: refusing to overwrite '" + c.file + "', the input itself"), std::string::npos)
                << args[0] << ": " << result.err;
            EXPECT_NE(result.err.find(line), std::string::npos) << args[0] << ": " << result.err;
            EXPECT_EQ(readFile(directory / c.file), c.bytes) << args[0];
        }
        const Outcome info = runProgram(directory, {"info", c.file});
        EXPECT_EQ(info.code, 0) << info.err;
        // The two streams are joined because the loss may be named in either of them.
        EXPECT_NE((info.out + info.err).find(c.loss), std::string::npos) << info.out << info.err;
    }
}

TEST_F(SavingOverTheInput, ALosslessInputIsStillSavedOverItself) {
    // The order matters. The first case may save despite the loss, as copia.xlsx is not the input,
    // and it creates the file the next three use. The copy no longer holds the chart part, so
    // reading it gives no warning and it can replace itself. The eval cases then show that the
    // values survived: B1 is still 14, and B2 of datos.csv is still 2.
    expectAll({
        {{"recalc", "chart.xlsx", "--out", "copia.xlsx"},
         "recalculated 1 formulas: 0 with errors, 0 circular\nsaved copia.xlsx\n", "warning: " + kDropped + "\n", 0},
        {{"recalc", "copia.xlsx"}, "recalculated 1 formulas: 0 with errors, 0 circular\nsaved copia.xlsx\n", "", 0},
        {{"convert", "copia.xlsx", "copia.xlsx", "--now", "2024-05-01"}, "copia.xlsx -> copia.xlsx\n", "", 0},
        {{"eval", "copia.xlsx", "Datos!B1"}, "14\n", "", 0},
        {{"recalc", "plain.lumicel"}, "recalculated 1 formulas: 0 with errors, 0 circular\nsaved plain.lumicel\n", "", 0},
        {{"convert", "plain.lumicel", "./plain.lumicel"}, "plain.lumicel -> ./plain.lumicel\n", "", 0},
        {{"convert", "datos.csv", "datos.csv"}, "datos.csv -> datos.csv\n", "", 0},
        {{"eval", "plain.lumicel", "A2"}, "2\n", "", 0},
        {{"eval", "datos.csv", "B2"}, "2\n", "", 0},
    });
}

// A warning that tells of no loss, whatever its words, lets the file be saved over itself.
TEST_F(SavingOverTheInput, ANoticeIsNoLoss) {
    // Read as UTF-8 from its head, a field far past it is not.
    std::string latin = "a\xC3\xB1o;1\r\n";
    // These rows take up about 259,000 bytes, which puts the odd byte of the last line far from
    // the head. With the heading in row 1 they fill rows 2 to 30001, so the last line is row
    // 30002, the one eval asks for.
    for (int row = 0; row < 30000; ++row) latin += "x;" + std::to_string(row) + "\r\n";
    // 0xE9 followed by ";" is not valid UTF-8, but it is "é" in Windows-1252.
    std::ofstream(directory / "latin.csv", std::ios::binary) << latin << "caf\xE9;1\r\n";
    // The colon makes the reader rename the sheet. The name also contains "descart", as many loss
    // messages do, so a test for loss that went by the words of the warning would wrongly refuse
    // this file.
    std::ofstream(directory / "nombre.xlsx", std::ios::binary)
        << xlsx::package(xlsx::workbookParts({{"descartes:1", xlsx::rowsXml(R"(<row r="1"><c r="A1"><v>7</v></c></row>)")}}));
    // The eval cases read the files just saved and expect no warning: the text is now valid UTF-8,
    // with "é" as the bytes C3 A9, and the sheet already has its new name.
    expectAll({
        {{"convert", "latin.csv", "latin.csv"}, "latin.csv -> latin.csv\n",
         "warning: Algunos campos no eran texto UTF-8 v\xC3\xA1lido y se han le\xC3\xAD" "do como Windows-1252\n", 0},
        {{"convert", "nombre.xlsx", "nombre.xlsx"}, "nombre.xlsx -> nombre.xlsx\n",
         "warning: La hoja \"descartes:1\" se importa con el nombre \"descartes_1\"\n", 0},
        {{"eval", "latin.csv", "A30002"}, "caf\xC3\xA9\n", "", 0},
        {{"eval", "nombre.xlsx", "descartes_1!A1"}, "7\n", "", 0},
    });
}

// Converts one input to a plain file, through a symbolic link and into a named pipe, then checks
// that all three received the same bytes and that the link and the pipe are still what they were.
TEST_F(SavingOverTheInput, LinkedAndPipedOutputsLandWhereTheyPoint) {
    fs::create_directory(directory / "otra");
    std::ofstream(directory / "otra" / "datos.csv") << "viejo";
    // A mode without access for others, so that a newly created file with common default
    // permissions would be noticed at the end. This and the mkfifo check may leave the test at
    // once, which is fine only because the reader thread has not started yet.
    ASSERT_EQ(chmod((directory / "otra" / "datos.csv").c_str(), 0640), 0);
    fs::create_symlink("otra/datos.csv", directory / "enlace.csv");
    ASSERT_EQ(mkfifo((directory / "tubo.csv").c_str(), 0644), 0);

    std::string piped;
    // Opening a pipe for reading waits until something opens it for writing, and the other way
    // round, so the reader needs its own thread while expectAll runs the program. The thread fills
    // piped, which must not be read before the join.
    std::thread reader([&] { piped = readFile(directory / "tubo.csv"); });
    const std::string asValues =
        "warning: Las f\xC3\xB3rmulas se exportan como valores: un archivo CSV no guarda f\xC3\xB3rmulas\n";
    expectAll({
        {{"convert", "plain.lumicel", "normal.csv"}, "plain.lumicel -> normal.csv\n", asValues, 0},
        {{"convert", "plain.lumicel", "enlace.csv"}, "plain.lumicel -> enlace.csv\n", asValues, 0},
        {{"convert", "plain.lumicel", "tubo.csv"}, "plain.lumicel -> tubo.csv\n", asValues, 0},
    });
    // A run that never opened the pipe leaves the reader waiting: an empty write end releases it.
    const int release = open((directory / "tubo.csv").c_str(), O_WRONLY | O_NONBLOCK);
    // Without a reader at the pipe, a non-blocking open for writing fails and gives a negative
    // value. That is the normal outcome once the reader has finished, and there is nothing to
    // close.
    if (release >= 0) close(release);
    reader.join();
    const std::string csv = readFile(directory / "normal.csv");
    // rfind from position 0 can match only at the start, so this checks that the file begins with
    // the UTF-8 byte order mark.
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u);
    // The old content was replaced in the file the link points to, and the link itself, checked
    // below, was not turned into a file.
    EXPECT_EQ(readFile(directory / "otra" / "datos.csv"), csv);
    EXPECT_EQ(piped, csv);
    EXPECT_TRUE(fs::is_symlink(directory / "enlace.csv"));
    EXPECT_TRUE(fs::is_fifo(directory / "tubo.csv"));
    // These three bits are the 0640 set above: the rewritten file keeps the permissions of the one
    // it replaces.
    EXPECT_EQ(fs::status(directory / "otra" / "datos.csv").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Nothing else may remain beside the link's target, such as a temporary file used while
    // saving.
    EXPECT_EQ(namesIn(directory / "otra"), std::vector<std::string>{"datos.csv"});
}

}  // namespace
