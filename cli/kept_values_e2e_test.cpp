// A workbook whose formulas this library cannot evaluate, through the
// commands: each such cell keeps the value its file stored, and so do the
// files written from it.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/program_test_support.h"
#include "io/package/zip_archive.h"
#include "io/test_files.h"
#include "io/xlsx/read/xlsx_test_support.h"

namespace {

namespace fs = std::filesystem;
namespace xlsx = lumicel::io::xlsx::testsupport;

using lumicel::cli::testsupport::Outcome;
using lumicel::cli::testsupport::readFile;
using lumicel::cli::testsupport::runProgram;

// Cached values as Excel writes them; B1 and B3 are evaluated here, over
// stale values, B1 from the kept A1.
const std::string kSheet = xlsx::rowsXml(
    R"(<row r="1"><c r="A1"><f>FOO(1)</f><v>3.75</v></c><c r="B1"><f>A1*2</f><v>0</v></c>)"
    R"(<c r="C1" t="str"><f>MIA("a")</f><v>texto</v></c><c r="D1" t="b"><f>MIA(TRUE)</f><v>1</v></c>)"
    R"(<c r="E1" t="e"><f>MIA(1)</f><v>#N/A</v></c></row>)"
    R"(<row r="2"><c r="A2"><f>SUM(tblIngresos[Importe])</f><v>120</v></c><c r="B2"><f>[1]Hoja1!A1*2</f><v>8</v></c>)"
    R"(<c r="C2"><f>SUM(Ene:Mar!B2)</f><v>6</v></c><c r="D2"><f t="array" ref="D2">SUM(A1:B1*2)</f><v>11</v></c></row>)"
    R"(<row r="3"><c r="B3"><f>1+1</f><v>9</v></c></row>)");

// Ends each warning about a kept formula. The newline belongs to it, so warnings joined with +
// form whole lines of stderr.
const std::string kKept = ": la fórmula se conserva con el valor guardado en el archivo\n";
// Six lines for the eight kept cells of kSheet: the three MIA cells share one line with a count,
// and FOO, the table, the other workbook, the several sheets and the array formula have one each.
// The lines follow the order of the cells, and the tests compare the whole text, so a cell moved
// in kSheet can change this too.
const std::string kWarnings = "warning: Función desconocida \"FOO\"" + kKept +
                              "warning: Función desconocida \"MIA\" (3 fórmulas)" + kKept +
                              "warning: Referencia a una tabla no admitida" + kKept +
                              "warning: Referencia a otro libro no admitida" + kKept +
                              "warning: Referencia a varias hojas no admitida" + kKept +
                              "warning: Fórmula de matriz no admitida" + kKept;
// A byte order mark, then semicolons between fields and a comma as decimal sign. B1 is 3.75*2 =
// 7,5 and B3 is 1+1 = 2, not the stored 0 and 9; the other values are the stored ones, with the
// boolean 1 written as VERDADERO. Rows 2 and 3 are padded to the five columns of row 1.
const std::string kCsv = "\xEF\xBB\xBF" "3,75;7,5;texto;VERDADERO;#N/A\r\n120;8;6;11;\r\n;2;;;\r\n";
// Expected from each conversion to CSV here, after any warnings about kept formulas or sheets left
// out.
const std::string kAsValues = "warning: Las fórmulas se exportan como valores: un archivo CSV no guarda fórmulas\n";

// A name that cannot be evaluated here (Total), one that can (Tasa), and the
// reference operators this library does not have, each beside a look-alike it
// has: a call's commas, spaces around operators, a plain range.
const std::string kNamesSheet = xlsx::rowsXml(
    R"(<row r="1"><c r="A1"><f>Total</f><v>3750</v></c><c r="B1"><f>A1*2</f><v>0</v></c>)"
    R"(<c r="C1"><f>Tasa*2</f><v>9</v></c><c r="D1"><f>SUM(C1, C1:C1) + C1</f><v>0</v></c></row>)"
    R"(<row r="2"><c r="A2"><f>SUM((C1,D1))</f><v>18</v></c><c r="B2"><f>C1:D1 D1:D2</f><v>27</v></c>)"
    R"(<c r="C2"><f>SUM(C1:OFFSET(C1,0,1))</f><v>36</v></c><c r="D2"><f>A2+B2+C2</f><v>0</v></c></row>)");
// Total leads to a table reference, so A1, which only names it, has to be kept. Tasa is a plain
// 0.5, so C1 becomes 0.5*2 = 1 over its stale 9.
const std::string kNamesWorkbook =
    R"(<definedNames><definedName name="Total">SUM(tblIngresos[Importe])</definedName>)"
    R"(<definedName name="Tasa">0.5</definedName></definedNames>)";
// The names are read after the sheets.
const std::string kNamesWarnings = "warning: Unión de rangos no admitida" + kKept +
                                   "warning: Intersección de rangos no admitida" + kKept +
                                   "warning: Rango con una función como extremo no admitido" + kKept +
                                   "warning: Referencia a una tabla no admitida" + kKept;

// A sheet of ours whose name holds "/", read by name from another sheet, and
// a reference in the form of another workbook's, which is kept.
const std::string kSlashSheet =
    R"({"version":1,"name":"Trimestres","sheets":[)"
    R"({"id":"s1","name":"Resumen","cells":{"A1":{"t":"n","v":0,"f":"='Q1/Q2'!A1+1"},)"
    R"("B1":{"t":"n","v":0,"f":"=A1*2"},"C1":{"t":"n","v":7,"f":"='[1]Q1/Q2'!A1"}}},)"
    R"({"id":"s2","name":"Q1/Q2","cells":{"A1":{"t":"n","v":5}}}]})";

// One run of the program and what it must give: standard output, standard error and exit code,
// each compared whole. The args need two words at least, since expectAll labels failures with the
// first two.
struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int code;
};

// Each test gets a new scratch directory holding the same three input files, so files written by
// one test are not there for another. Within a test they stay, and later commands read them.
class KeptValues : public testing::Test {
protected:
    // Each stream is a temporary, closed at the end of its statement, so the file is complete
    // before a command opens it. Binary mode keeps the package bytes as they are.
    void SetUp() override {
        std::ofstream(directory / "kept.xlsx", std::ios::binary) << xlsx::package(xlsx::workbookParts({{"F", kSheet}}));
        std::ofstream(directory / "names.xlsx", std::ios::binary)
            << xlsx::package(xlsx::workbookParts({{"F", kNamesSheet}}, kNamesWorkbook));
        std::ofstream(directory / "q.lumicel", std::ios::binary) << kSlashSheet;
    }
    // Runs the cases in the order listed, which matters: many read a file that an earlier case
    // wrote. A mismatch does not stop the loop, so one failed conversion can bring failures in the
    // cases after it.
    void expectAll(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const Outcome result = runProgram(directory, c.args);
            EXPECT_EQ(result.out, c.out) << c.args[0] << " " << c.args[1];
            EXPECT_EQ(result.err, c.err) << c.args[0] << " " << c.args[1];
            EXPECT_EQ(result.code, c.code) << c.args[0] << " " << c.args[1];
        }
    }

    // Declared before directory, which refers to its root: members are initialised in this order.
    lumicel::io::testsupport::ScratchDir scratch;
    const fs::path& directory = scratch.root;
};

TEST_F(KeptValues, RecalcCountsThemApartFromErrorsAndStrictAcceptsThem) {
    // Of the ten formulas in kSheet, B1 and B3 are evaluated and eight are kept. E1 is kept with a
    // stored #N/A, yet errors stays 0, and so --strict still ends with code 0.
    const std::string json = "{\n  \"file\": \"kept.xlsx\",\n  \"output\": null,\n  \"formulas\": 2,\n  \"errors\": 0,\n"
                             "  \"kept\": 8,\n  \"circular\": 0,\n  \"cells\": []\n}\n";
    // The second case writes the kept.lumicel that the third reads. That last run expects the same
    // counts but an empty stderr: the warnings come with reading the xlsx file, not the native
    // one.
    expectAll({
        {{"recalc", "kept.xlsx", "--dry-run", "--json", "--strict"}, json, kWarnings, 0},
        {{"recalc", "kept.xlsx", "--out", "kept.lumicel"},
         "recalculated 2 formulas: 0 with errors, 0 circular; 8 not recalculated, kept with the value stored in the "
         "file\nsaved kept.lumicel\n",
         kWarnings, 0},
        // Read back, the formulas still cannot be evaluated: the values stay.
        {{"recalc", "kept.lumicel", "--dry-run", "--json"},
         "{\n  \"file\": \"kept.lumicel\",\n  \"output\": null,\n  \"formulas\": 2,\n  \"errors\": 0,\n"
         "  \"kept\": 8,\n  \"circular\": 0,\n  \"cells\": []\n}\n",
         "", 0},
    });
}

TEST_F(KeptValues, ConvertWritesTheStoredValuesInEveryFormat) {
    // Three routes end in CSV: straight from kept.xlsx, through kept.lumicel, and through
    // kept.lumicel and back.xlsx. The last repeats all of kWarnings, which shows that the written
    // package still holds the formulas and not just their values. The eval case looks at the
    // formulas themselves, given with Spanish function names and, for the array formula in D2,
    // with its braces.
    expectAll({
        {{"convert", "kept.xlsx", "kept.csv"}, "kept.xlsx -> kept.csv\n", kWarnings + kAsValues, 0},
        {{"convert", "kept.xlsx", "kept.lumicel"}, "kept.xlsx -> kept.lumicel\n", kWarnings, 0},
        {{"convert", "kept.lumicel", "native.csv"}, "kept.lumicel -> native.csv\n", kAsValues, 0},
        {{"convert", "kept.lumicel", "back.xlsx"}, "kept.lumicel -> back.xlsx\n", "", 0},
        {{"convert", "back.xlsx", "back.csv"}, "back.xlsx -> back.csv\n", kWarnings + kAsValues, 0},
        {{"eval", "back.xlsx", "F!A1", "F!D2", "=FORMULATEXTO(F!D2)", "=FORMULATEXTO(F!A2)"},
         "3,75\n11\n{=SUMA(A1:B1*2)}\n=SUMA(tblIngresos[Importe])\n", "", 0},
    });
    // Equal files on all routes mean that no step lost a kept value or changed its type.
    for (const char* file : {"kept.csv", "native.csv", "back.csv"}) EXPECT_EQ(readFile(directory / file), kCsv) << file;
}

TEST_F(KeptValues, AFormulaThatReachesANameOrOperatorThatCannotBeEvaluatedKeepsItsValue) {
    // Kept are A1 = 3750, A2 = 18, B2 = 27 and C2 = 36. From them and Tasa come B1 = 3750*2 =
    // 7500, C1 = 0.5*2 = 1, D1 = (1+1)+1 = 3 and D2 = 18+27+36 = 81, so evaluated cells read kept
    // ones as ordinary numbers.
    const std::string csv = "\xEF\xBB\xBF" "3750;7500;1;3\r\n18;27;36;81\r\n";
    expectAll({
        {{"recalc", "names.xlsx", "--dry-run", "--json"},
         "{\n  \"file\": \"names.xlsx\",\n  \"output\": null,\n  \"formulas\": 4,\n  \"errors\": 0,\n"
         "  \"kept\": 4,\n  \"circular\": 0,\n  \"cells\": []\n}\n",
         kNamesWarnings, 0},
        {{"convert", "names.xlsx", "names.csv"}, "names.xlsx -> names.csv\n", kNamesWarnings + kAsValues, 0},
        {{"convert", "names.xlsx", "back.xlsx"}, "names.xlsx -> back.xlsx\n", kNamesWarnings, 0},
        {{"convert", "back.xlsx", "back.csv"}, "back.xlsx -> back.csv\n", kNamesWarnings + kAsValues, 0},
    });
    // back.csv has passed through a written package, so the names must survive that too: without
    // Tasa, C1 could not be 1 again.
    for (const char* file : {"names.csv", "back.csv"}) EXPECT_EQ(readFile(directory / file), csv) << file;
}

// Each kind kept with its stored value has its warning line; the look-alikes
// evaluated here ([0]! is this workbook) have none.
TEST_F(KeptValues, EveryKeptKindIsAnnounced) {
    // Worked out, D1 is 4*2 = 8. E1 is 8+8+8+1 = 25: two references to D1, the sum of column D,
    // which holds just D1, and the 1 that IFERROR gives for #REF!. The stored zeros would show up
    // if either cell were kept.
    const std::string lookAlikes = R"(<c r="D1"><f>[0]!Global*2</f><v>0</v></c>)"
                                   R"(<c r="E1"><f>F!D1+F!$D$1+SUM(F!D:D)+IFERROR(#REF!,1)</f><v>0</v></c>)";
    // One cell for each kind: a name that belongs to a sheet, a range with errors as its ends, and
    // a union written with ~ where kNamesSheet uses a comma.
    const std::string kinds = R"(<c r="A1"><f>F!Tasa*2</f><v>5</v></c><c r="B1"><f>SUM(#REF!:#REF!)</f><v>6</v></c>)"
                              R"(<c r="C1"><f>SUM((D1~E1))</f><v>7</v></c>)";
    // localSheetId ties Tasa to the first sheet, F, which is what makes A1 a kept cell; Global has
    // no such attribute and belongs to the whole workbook.
    const std::string names = R"(<definedNames><definedName name="Tasa" localSheetId="0">0.5</definedName>)"
                              R"(<definedName name="Global">4</definedName></definedNames>)";
    std::ofstream(directory / "kinds.xlsx", std::ios::binary)
        << xlsx::package(xlsx::workbookParts({{"F", xlsx::rowsXml("<row r=\"1\">" + kinds + lookAlikes + "</row>")}}, names));
    // The same look-alikes without the kept cells: any warning about a kept formula in this file's
    // conversion could come from them alone.
    std::ofstream(directory / "evaluated.xlsx", std::ios::binary)
        << xlsx::package(xlsx::workbookParts({{"F", xlsx::rowsXml("<row r=\"1\">" + lookAlikes + "</row>")}}, names));
    expectAll({
        {{"convert", "kinds.xlsx", "kinds.csv"}, "kinds.xlsx -> kinds.csv\n",
         "warning: Nombre con ámbito de hoja no admitido" + kKept +
             "warning: Rango con un error como extremo no admitido" + kKept +
             "warning: Unión de rangos no admitida" + kKept + kAsValues,
         0},
        {{"convert", "evaluated.xlsx", "evaluated.csv"}, "evaluated.xlsx -> evaluated.csv\n", kAsValues, 0},
    });
    EXPECT_EQ(readFile(directory / "kinds.csv"), "\xEF\xBB\xBF" "5;6;7;8;25\r\n");
    // D1 and E1 stay in their columns, so the three empty ones before them are written as empty
    // fields.
    EXPECT_EQ(readFile(directory / "evaluated.csv"), "\xEF\xBB\xBF" ";;;8;25\r\n");
}

TEST_F(KeptValues, ASheetOfThisWorkbookIsReadWhateverItsNameHolds) {
    // A1 is 5+1 = 6 and B1 is 6*2 = 12, both over a stored 0; C1 keeps its 7.
    const std::string csv = "\xEF\xBB\xBF" "6;12;7\r\n";
    // A sheet name in an xlsx file cannot hold "/", so the export renames the sheet, and A1's
    // formula has to follow it to Q1_Q2.
    const std::string renamed = "warning: La hoja \"Q1/Q2\" se exporta con el nombre \"Q1_Q2\"\n";
    const std::string external = "warning: Referencia a otro libro no admitida" + kKept;
    const std::string oneSheet = "warning: El archivo CSV solo contiene la hoja activa; las demás hojas no se exportan\n";
    // The native file is read without warnings, though C1 counts as kept. Once q.xlsx is written
    // and read back, the same reference is announced as one to another workbook.
    expectAll({
        {{"eval", "q.lumicel", "Resumen!A1", "Resumen!B1", "Resumen!C1"}, "6\n12\n7\n", "", 0},
        {{"recalc", "q.lumicel", "--dry-run", "--json"},
         "{\n  \"file\": \"q.lumicel\",\n  \"output\": null,\n  \"formulas\": 2,\n  \"errors\": 0,\n"
         "  \"kept\": 1,\n  \"circular\": 0,\n  \"cells\": []\n}\n",
         "", 0},
        {{"convert", "q.lumicel", "q.csv"}, "q.lumicel -> q.csv\n", oneSheet + kAsValues, 0},
        {{"convert", "q.lumicel", "q.xlsx"}, "q.lumicel -> q.xlsx\n", renamed, 0},
        {{"eval", "q.xlsx", "Resumen!A1", "Resumen!B1", "Resumen!C1", "=FORMULATEXTO(Resumen!A1)"},
         "6\n12\n7\n=Q1_Q2!A1+1\n", "", 0},
        {{"convert", "q.xlsx", "back.csv"}, "q.xlsx -> back.csv\n", external + oneSheet + kAsValues, 0},
    });
    for (const char* file : {"q.csv", "back.csv"}) EXPECT_EQ(readFile(directory / file), csv) << file;
    // The package holds the values computed here, not the stale ones read.
    const auto package = lumicel::io::zip::openArchive(readFile(directory / "q.xlsx"), {1 << 24, 1 << 24, 0, 0});
    // Stops the test here, since the next check dereferences the package.
    ASSERT_NE(package, nullptr);
    // A part that cannot be read becomes an empty text, so the search fails as an ordinary
    // expectation. The fragment joins formula and value, so 6 and 12 must stand in the right
    // cells.
    EXPECT_NE(package->readText("xl/worksheets/sheet1.xml")
                  .value_or("")
                  .find(R"(<c r="A1"><f>Q1_Q2!A1+1</f><v>6</v></c><c r="B1"><f>A1*2</f><v>12</v></c>)"),
              std::string::npos);
}

// Names of our functions that the file's program does not know, as a
// program that writes what was typed leaves them.
TEST_F(KeptValues, AFunctionOfOursUnknownToTheFileKeepsItsValue) {
    // The stored values differ from what our functions would give: SUMA(A1) would be 2 and
    // SI(2>1,1,0) would be 1, against 77 and 5. D1 has the name the file format uses, so it is
    // evaluated to 2 over its stale 0.
    std::ofstream(directory / "ours.xlsx", std::ios::binary) << xlsx::package(xlsx::workbookParts({{"F", xlsx::rowsXml(
        R"(<row r="1"><c r="A1"><v>2</v></c><c r="B1"><f>suma(A1)</f><v>77</v></c>)"
        R"(<c r="C1"><f>_xlfn.SI(A1&gt;1,1,0)</f><v>5</v></c><c r="D1"><f>SUM(A1)</f><v>0</v></c></row>)")}}));
    // The warnings name the functions in capitals and without the _xlfn. prefix.
    const std::string warnings = "warning: Función desconocida \"SUMA\"" + kKept +
                                 "warning: Función desconocida \"SI\"" + kKept;
    expectAll({
        {{"convert", "ours.xlsx", "ours.csv"}, "ours.xlsx -> ours.csv\n", warnings + kAsValues, 0},
        {{"convert", "ours.xlsx", "back.xlsx"}, "ours.xlsx -> back.xlsx\n", warnings, 0},
        {{"convert", "back.xlsx", "back.csv"}, "back.xlsx -> back.csv\n", warnings + kAsValues, 0},
    });
    // back.csv shows that writing the package did not turn suma or SI into functions that evaluate
    // on the next reading.
    for (const char* file : {"ours.csv", "back.csv"}) EXPECT_EQ(readFile(directory / file), "\xEF\xBB\xBF" "2;77;5;2\r\n") << file;
}

TEST_F(KeptValues, AFormulaTypedOnTheCommandLineIsEvaluated) {
    // A typed formula has no stored value to fall back on, so an unknown function gives #NAME?.
    // The command itself still succeeds, with code 0 and no warning.
    expectAll({{{"eval", "=FOOBAR(1)"}, "#NAME?\n", "", 0}});
}

}  // namespace
