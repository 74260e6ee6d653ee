// Runs the built lumicel-cli on small workbooks and compares its standard
// output, standard error and exit code exactly.

#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/json.h"
#include "cli/program_test_support.h"
#include "io/test_files.h"
#include "io/xlsx/read/xlsx_test_support.h"
#include "render/pdf/pdf_test_support.h"

#include "render/juce_graphics_lean.h"

namespace {

namespace fs = std::filesystem;

using lumicel::cli::testsupport::Environment;
using lumicel::cli::testsupport::Outcome;
using lumicel::cli::testsupport::readFile;
using lumicel::cli::testsupport::runProgram;
using lumicel::cli::testsupport::StandardOutput;

// Built from the path the compiler saw for this source, so the tests need the source tree to still
// be at that place when they run. The fixtures are the files in the testdata folder beside it.
const fs::path kFixtures = fs::path(__FILE__).parent_path() / "testdata";
// Ends the expected text when the command line itself is wrong, and those cases expect exit code
// 2. Failures met later, such as a missing file or an unknown sheet, exit with 1 and go without
// this line. It is a std::string, so that a plain literal can be joined to it with +.
const std::string kHint = "run 'lumicel-cli --help' for the list of commands\n";

// Expected from convert and new for a target such as x.doc. The recalc case for the same ending
// spells out its own, shorter list, which ends at .xml and leaves out .pdf and .png, so a new
// output format may need a change in both places.
const std::string kUnwritable = "error: Formato no soportado: use .lumicel, .json, .xlsx, .csv, .tsv, .xml, .pdf o .png\n";

// Builds the complaint shared by --now and --date, quoting the value as it was typed. For "--date"
// and "2024-5-6" it begins "error: invalid --date '2024-5-6' (use YYYY-MM-DD". The cases expect it
// for text that is no date (hoy), for days the calendar lacks (2024-02-31) and for parts without
// their leading zero.
std::string invalidDate(const std::string& option, const std::string& value) {
    return "error: invalid " + option + " '" + value +
           "' (use YYYY-MM-DD, optionally followed by T or a blank and HH:MM or HH:MM:SS)\n" + kHint;
}

// Compared character by character, on standard output with exit code 0 for --help, and on standard
// error with exit code 2 when no argument is given. The version in its first line is repeated in
// the --version rows and in the PDF producer check, so a new version number has to change in all
// of them.
const std::string kHelp =
    "Lumicel 0.1.0 - open-source spreadsheet (command-line tool)\n"
    "\n"
    "usage:\n"
    "  lumicel-cli --version                          print the version\n"
    "  lumicel-cli --help                             print this help\n"
    "  lumicel-cli info <file> [--json]               sheets, sizes and metadata of a workbook\n"
    "  lumicel-cli convert <in> <out>                 convert between .lumicel, .json, .xlsx, .xml, .csv, .tsv, .pdf "
    "and .png\n"
    "  lumicel-cli eval <formula> | <file> <cell>     evaluate a formula or a cell\n"
    "  lumicel-cli recalc <file> [--out FILE]         recalculate every formula of a workbook\n"
    "  lumicel-cli functions [--search Q] [--json]    list the supported functions\n"
    "  lumicel-cli templates [--json]                 list the built-in templates\n"
    "  lumicel-cli new <out> [--template ID]          create a blank workbook or one from a template\n"
    "  lumicel-cli render <file> <out.pdf|out.png>    print a workbook to PDF or a sheet to PNG\n";

// One run and what it must leave behind. The tables fill it by position, so the order of the
// members has to stay arguments, output, errors, code. An empty out or err is a check too: the
// program must print nothing there.
struct Case {
    // Passed without the program's name; an empty list stands for a call with no arguments at all.
    std::vector<std::string> args;
    std::string out;
    std::string err;
    // The tables expect 0 for success, 1 when the work could not be done and 2 for a wrong command
    // line. A recalc with --strict also gives 2 when formulas end in errors, although the command
    // line was right.
    int code;
};

// Labels a failed check with its command. The brackets keep empty arguments and blanks visible:
// {"templates", "--category="} becomes [templates][--category=], and a single empty argument shows
// as [].
std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += "[" + arg + "]";
    return text;
}

// GoogleTest builds a new fixture object for each test, so each one starts from its own folder
// with unchanged copies of the sample workbooks, and files written by one test are not seen by
// another.
class Program : public testing::Test {
protected:
    // Works on copies because some commands write over their input: recalc on plain.lumicel saves
    // into the file it read. Without the copy, that would change the sources under testdata.
    void SetUp() override {
        for (const auto& entry : fs::directory_iterator(kFixtures)) {
            // This overload throws when a copy fails, and copying a folder counts as a failure.
            // The testdata folder must therefore hold plain files only, or each test of this
            // fixture fails in SetUp.
            fs::copy_file(entry.path(), directory / entry.path().filename());
        }
    }
    // Runs with the default handling of standard output and the default environment. Tests that
    // need a full or closed output, or extra variables, call runProgram themselves. Relative names
    // in the arguments refer to files in the scratch folder.
    Outcome run(const std::vector<std::string>& args) { return runProgram(directory, args); }

    // In table order: later rows may see the files earlier rows wrote.
    void expectAll(const std::vector<Case>& cases) {
        // The checks are EXPECTs, so the loop goes on after a mismatch. When a row that should
        // have written a file fails, the rows that read that file fail as well; the first reported
        // row is the one to look at.
        for (const Case& c : cases) {
            const Outcome result = run(c.args);
            // The three results are checked apart, so that text sent to the wrong stream shows up
            // even when the wording and the exit code are right.
            EXPECT_EQ(result.out, c.out) << joined(c.args);
            EXPECT_EQ(result.err, c.err) << joined(c.args);
            EXPECT_EQ(result.code, c.code) << joined(c.args);
        }
    }

    lumicel::io::testsupport::ScratchDir scratch;  // unique per run, so concurrent test runs never share files
    // Refers to a member of scratch and must stay declared after it, because members are
    // initialized in the order of their declaration.
    const fs::path& directory = scratch.root;
};

// The first word decides. After -h or -v the remaining words are ignored, while --help after a
// command is an unknown option of that command. Words match exactly: Info and -V differ in case
// and inf is only a beginning, so all three are refused. A lone dash counts as an option, an empty
// word as a command.
TEST_F(Program, EntryPointAnswersHelpVersionAndUnknownWords) {
    expectAll({
        {{}, "", kHelp, 2},
        {{"--help"}, kHelp, "", 0},
        {{"-h", "info"}, kHelp, "", 0},
        {{"--version"}, "Lumicel 0.1.0\n", "", 0},
        {{"-v", "x", "y"}, "Lumicel 0.1.0\n", "", 0},
        {{"-V"}, "", "error: unknown option '-V'\n" + kHint, 2},
        {{"-"}, "", "error: unknown option '-'\n" + kHint, 2},
        {{"Info"}, "", "error: unknown command 'Info'\n" + kHint, 2},
        {{"inf"}, "", "error: unknown command 'inf'\n" + kHint, 2},
        {{""}, "", "error: unknown command ''\n" + kHint, 2},
        {{"recalc", "--help"}, "", "error: unknown option '--help'\n" + kHint, 2},
        {{"render", "book.lumicel", "x.pdf"}, "x.pdf: 2 pages\n", "", 0},
    });
}

// The rows also fix which complaint wins when several apply. A stray word given to functions is
// reported before the clash of --markdown and --json, and that clash before the unknown category
// x. Both ways of passing a value, "--out FILE" and "--out=FILE", are covered, as is a value given
// to an option that takes none.
TEST_F(Program, EveryCommandReportsItsUsageErrors) {
    // The UTF-8 rows use three kinds of broken text: ff fe, bytes that cannot occur in UTF-8 at
    // all; c3, a lead byte with nothing after it; and e2 82, the first two bytes of a three-byte
    // character.
    expectAll({
        {{"info"}, "", "error: usage: lumicel-cli info <file> [--json]\n" + kHint, 2},
        {{"info", "a", "b"}, "", "error: usage: lumicel-cli info <file> [--json]\n" + kHint, 2},
        {{"info", "book.lumicel", "--json=1"}, "", "error: option '--json' takes no value\n" + kHint, 2},
        {{"convert", "book.lumicel"}, "", "error: usage: lumicel-cli convert <in> <out>\n" + kHint, 2},
        {{"convert", "a", "b", "--sheet"}, "", "error: option '--sheet' needs a value\n" + kHint, 2},
        {{"eval"}, "", "error: usage: lumicel-cli eval <formula> | <file> <cell>...\n" + kHint, 2},
        {{"eval", "--bogus=1", "=1"}, "", "error: unknown option '--bogus=1'\n" + kHint, 2},
        {{"recalc"}, "", "error: usage: lumicel-cli recalc <file> [--out FILE] [--now DATE] [--strict]\n" + kHint, 2},
        {{"recalc", "a", "b"}, "", "error: usage: lumicel-cli recalc <file> [--out FILE] [--now DATE] [--strict]\n" + kHint,
         2},
        {{"recalc", "book.lumicel", "--out"}, "", "error: option '--out' needs a value\n" + kHint, 2},
        {{"functions", "SUMA"}, "", "error: unexpected argument 'SUMA' (use --search to filter by name)\n" + kHint, 2},
        {{"functions", "SUMA", "--json", "--markdown"}, "",
         "error: unexpected argument 'SUMA' (use --search to filter by name)\n" + kHint, 2},
        {{"functions", "--json", "--markdown", "--category", "x"}, "",
         "error: --markdown and --json cannot be combined\n" + kHint, 2},
        {{"new"}, "", "error: usage: lumicel-cli new <out> [--template ID] [--date YYYY-MM-DD]\n" + kHint, 2},
        {{"new", "a.lumicel", "b.lumicel"}, "",
         "error: usage: lumicel-cli new <out> [--template ID] [--date YYYY-MM-DD]\n" + kHint, 2},
        {{"new", "a.lumicel", "--force=yes"}, "", "error: option '--force' takes no value\n" + kHint, 2},
        {{"new", "a.lumicel", "--name", "\xff\xfe"}, "", "error: option '--name' is not valid UTF-8\n" + kHint, 2},
        {{"functions", "--search=SUM\xc3"}, "", "error: option '--search' is not valid UTF-8\n" + kHint, 2},
        {{"convert", "book.lumicel", "b.csv", "--sheet", "\xe2\x82"}, "",
         "error: option '--sheet' is not valid UTF-8\n" + kHint, 2},
    });
    // The rows above named these two files as targets, so a usage error must be found before
    // anything is written.
    EXPECT_FALSE(fs::exists(directory / "a.lumicel"));
    EXPECT_FALSE(fs::exists(directory / "b.csv"));
}

// Expects the same workbook as text and as JSON. The --json option is also tried before and after
// the file name, since options may stand on either side of it.
TEST_F(Program, InfoDescribesTheWorkbook) {
    // The text form leaves out merged and comments where they are zero, as on the last two sheets,
    // and prints a dash for the range of an empty sheet. A name that belongs to one sheet has that
    // sheet after it in parentheses.
    const std::string text =
        "file:    book.lumicel\n"
        "format:  .lumicel\n"
        "name:    Ventas.xlsx\n"
        "sheets:  3\n"
        "  Hoja1  [visible]  used A1:C3  cells 7  formulas 2  errors 2  merged 1  comments 1\n"
        "  Ventas 2024  [hidden]  used A1:B1  cells 2  formulas 2  errors 2\n"
        "  Vacia  [visible]  used -  cells 0  formulas 0  errors 0\n"
        "names:   3\n"
        "  Total = Hoja1!$A$1:$A$3\n"
        "  Numero = 5\n"
        "  Local = Hoja1!$A$1  (sheet Hoja1)\n"
        "tables:  1\n"
        "  Tabla1  Hoja1!A1:B3  TableStyleMedium2\n"
        "charts:  1\n";
    // Unlike the text form, the JSON keeps counters that are zero and gives null for the range of
    // an empty sheet. The piece ends with the comma after the array because definedNames follows
    // directly when the whole document is put together.
    const std::string sheetsJson = R"(  "sheets": [
    {
      "id": "s1",
      "name": "Hoja1",
      "state": "visible",
      "used": "A1:C3",
      "rows": 3,
      "cols": 3,
      "cells": 7,
      "formulas": 2,
      "errors": 2,
      "merged": 1,
      "comments": 1
    },
    {
      "id": "s2",
      "name": "Ventas 2024",
      "state": "hidden",
      "used": "A1:B1",
      "rows": 1,
      "cols": 2,
      "cells": 2,
      "formulas": 2,
      "errors": 2,
      "merged": 0,
      "comments": 0
    },
    {
      "id": "s3",
      "name": "Vacia",
      "state": "visible",
      "used": null,
      "rows": 0,
      "cols": 0,
      "cells": 0,
      "formulas": 0,
      "errors": 0,
      "merged": 0,
      "comments": 0
    }
  ],
)";
    // Put together from escaped and raw literals around sheetsJson. The active sheet and the scope
    // of a name are given as sheet names, not as ids such as s1, and a name valid in the whole
    // workbook has the scope null.
    const std::string json = "{\n"
                             "  \"file\": \"book.lumicel\",\n"
                             "  \"format\": \".lumicel\",\n"
                             "  \"name\": \"Ventas.xlsx\",\n"
                             "  \"locale\": \"es-ES\",\n"
                             "  \"createdAt\": \"2024-01-02T03:04:05.000Z\",\n"
                             "  \"modifiedAt\": \"2024-02-03T04:05:06.000Z\",\n"
                             "  \"activeSheet\": \"Hoja1\",\n" +
                             sheetsJson + R"(  "definedNames": [
    {
      "name": "Total",
      "ref": "Hoja1!$A$1:$A$3",
      "scope": null
    },
    {
      "name": "Numero",
      "ref": "5",
      "scope": null
    },
    {
      "name": "Local",
      "ref": "Hoja1!$A$1",
      "scope": "Hoja1"
    }
  ],
  "tables": [
    {
      "name": "Tabla1",
      "sheet": "Hoja1",
      "range": "A1:B3",
      "style": "TableStyleMedium2"
    }
  ],
  "charts": 1,
  "warnings": []
}
)";
    fs::create_directory(directory / "carpeta");
    std::ofstream(directory / "roto.json") << "{";
    expectAll({
        {{"info", "book.lumicel"}, text, "", 0},
        {{"info", "--json", "book.lumicel"}, json, "", 0},
        {{"info", "nada.lumicel", "--json"}, "", "error: file not found: nada.lumicel\n", 1},
        {{"info", "carpeta"}, "", "error: not a file: carpeta\n", 1},
        {{"info", "roto.json"}, "",
         "error: El archivo no es un libro de Lumicel válido: El libro no es un JSON válido: línea 1, columna 2: se "
         "esperaba una clave entre comillas\n",
         1},
    });
}

// Covers the two forms of eval: a lone formula, or a file followed by cells and formulas. Formulas
// are typed with Spanish names, semicolons and decimal commas. With --en they are typed the
// English way but the result keeps its comma (3,5); --raw gives 0.25 and TRUE instead. An error
// value such as #DIV/0! is a result, so the exit code stays 0.
TEST_F(Program, EvalPrintsFormulasAndCells) {
    // Dates are day serials: 2024-03-01 is 45352 and noon adds a half, giving 45352.5. With the
    // clock at 2000-01-01, serial 36526, less the 2 in A1, gives 36524. With a file, an argument
    // that fails leaves a blank line on standard output and its message on standard error, and the
    // rest are still worked out. The last cell of the sheet, XFD1048576, is empty and prints a
    // blank line without any error.
    expectAll({
        {{"eval", "=SUMA(1;2)"}, "3\n", "", 0},
        {{"eval", "--en", "=SUM(1,2.5)"}, "3,5\n", "", 0},
        {{"eval", "=1/4"}, "0,25\n", "", 0},
        {{"eval", "=1/4", "--raw"}, "0.25\n", "", 0},
        {{"eval", "=1=1"}, "VERDADERO\n", "", 0},
        {{"eval", "--raw", "=1=1"}, "TRUE\n", "", 0},
        {{"eval", "=1/0"}, "#DIV/0!\n", "", 0},
        {{"eval", "42"}, "42\n", "", 0},
        {{"eval", "-5"}, "-5\n", "", 0},
        {{"eval", "=2*3", "--now", "2024-03-01T10:30"}, "6\n", "", 0},
        {{"eval", "=HOY()", "--now", "2024-03-01"}, "01/03/2024\n", "", 0},
        {{"eval", "--raw", "=AHORA()", "--now=2024-03-01 12:00"}, "45352.5\n", "", 0},
        {{"eval", "book.lumicel", "--raw", "=HOY()-A1", "--now", "2000-01-01"}, "36524\n", "", 0},
        {{"eval", "=2*3", "--now", "2024-02-30T25:00"}, "",
         invalidDate("--now", "2024-02-30T25:00"), 2},
        {{"eval", "=HOY()", "--now", "2024-02-31"}, "", invalidDate("--now", "2024-02-31"), 2},
        {{"eval", "=HOY()", "--now", "2024-13-45"}, "", invalidDate("--now", "2024-13-45"), 2},
        {{"eval", "=1+"}, "", "error: Se esperaba una expresi\xC3\xB3n al final de la f\xC3\xB3rmula\n", 1},
        {{"eval", "book.lumicel", "A1", "A2", "A3", "B3", "C1", "D9"}, "2\n0,25\nhola\nVERDADERO\n#N/A\n\n", "", 0},
        {{"eval", "book.lumicel", "--raw", "A2", "B1", "B2", "'ventas 2024'!A1"}, "0.25\n6\n#DIV/0!\n#\xC2\xA1" "CIRCULAR!\n",
         "", 0},
        {{"eval", "book.lumicel", "=A1*10", "=SUMA(A1:A2)"}, "20\n2,25\n", "", 0},
        {{"eval", "book.lumicel", "A1", "Hoja9!A1", "B1:C2", "A2"}, "2\n\n\n0,25\n",
         "error: no sheet called 'Hoja9'\nerror: 'B1:C2' is a range; give one cell\n", 1},
        {{"eval", "book.lumicel", "B1:C2", "Hoja9!A1"}, "\n\n",
         "error: 'B1:C2' is a range; give one cell\nerror: no sheet called 'Hoja9'\n", 1},
        {{"eval", "book.lumicel", "=", "A1"}, "\n2\n", "error: '=' is neither a cell nor a formula\n", 1},
        {{"eval", "book.lumicel", "=1+", "XFD1048576", "=A1*2"}, "\n\n4\n",
         "error: Se esperaba una expresi\xC3\xB3n al final de la f\xC3\xB3rmula\n", 1},
        {{"eval", "nada.lumicel", "A1"}, "", "error: file not found: nada.lumicel\n", 1},
    });
}

// The workbook has four formulas. Three end in errors: one division by zero and two that refer to
// each other; the circular ones are counted among the errors too. The #N/A in Hoja1!C1 is not
// listed, because that cell holds the value and no formula.
TEST_F(Program, RecalcReportsErrorsAndSaves) {
    // The literals are split after \xA1 because a hexadecimal escape takes in every hex digit that
    // follows, and the C of CIRCULAR would be read as one more. The same split appears wherever an
    // accented letter is followed by a letter from a to f.
    const std::string report =
        "recalculated 4 formulas: 3 with errors, 2 circular\n"
        "  Hoja1!B2  #DIV/0!  =A1/0\n"
        "  'Ventas 2024'!A1  #\xC2\xA1" "CIRCULAR!  =B1+1\n"
        "  'Ventas 2024'!B1  #\xC2\xA1" "CIRCULAR!  =A1+1\n";
    // Holds the closing brace of the document as well, so it has to come last, after the file
    // names and the counts.
    const std::string cells = R"(  "cells": [
    {
      "cell": "Hoja1!B2",
      "value": "#DIV/0!",
      "formula": "=A1/0"
    },
    {
      "cell": "'Ventas 2024'!A1",
      "value": "#¡CIRCULAR!",
      "formula": "=B1+1"
    },
    {
      "cell": "'Ventas 2024'!B1",
      "value": "#¡CIRCULAR!",
      "formula": "=A1+1"
    }
  ]
}
)";
    // The same in both JSON rows, which differ only in output: null for a dry run, the file name
    // when one was saved.
    const std::string counts = "  \"formulas\": 4,\n  \"errors\": 3,\n  \"kept\": 0,\n  \"circular\": 2,\n";
    // Read before any run and compared at the end, since the runs on this workbook either are dry
    // or name another file with --out.
    const std::string before = readFile(directory / "book.lumicel");
    // A dry run wins over --out: the output is null and x.json is not written. --strict turns
    // errors into exit code 2 but does not stop the save, and a later row opens that
    // copia.lumicel. Without --out the result goes into the input, which is why plain.lumicel is
    // read again at the end.
    expectAll({
        {{"recalc", "book.lumicel", "--dry-run"}, report, "", 0},
        {{"recalc", "book.lumicel", "--dry-run", "--out", "x.json", "--json"},
         "{\n  \"file\": \"book.lumicel\",\n  \"output\": null,\n" + counts + cells, "", 0},
        {{"recalc", "book.lumicel", "--dry-run", "--strict"}, report, "", 2},
        {{"recalc", "book.lumicel", "--out=copia.json", "--json"},
         "{\n  \"file\": \"book.lumicel\",\n  \"output\": \"copia.json\",\n" + counts + cells, "", 0},
        {{"recalc", "book.lumicel", "--strict", "--out", "copia.lumicel"}, report + "saved copia.lumicel\n", "", 2},
        {{"recalc", "plain.lumicel", "--strict"},
         "recalculated 1 formulas: 0 with errors, 0 circular\nsaved plain.lumicel\n", "", 0},
        {{"recalc", "book.lumicel", "--out", "x.doc"}, "",
         "error: Formato no soportado: use .lumicel, .json, .xlsx, .csv, .tsv o .xml\n", 1},
        {{"recalc", "book.lumicel", "--now", "hoy"}, "",
         invalidDate("--now", "hoy"), 2},
        {{"recalc", "nada.lumicel"}, "", "error: file not found: nada.lumicel\n", 1},
        {{"eval", "copia.json", "B1", "'Ventas 2024'!B1"}, "6\n#\xC2\xA1" "CIRCULAR!\n", "", 0},
        {{"eval", "copia.lumicel", "B1", "B2"}, "6\n#DIV/0!\n", "", 0},
        {{"eval", "plain.lumicel", "--raw", "A2"}, "2\n", "", 0},
    });
    EXPECT_EQ(readFile(directory / "book.lumicel"), before);
    // Named as a target in the dry run with --out.
    EXPECT_FALSE(fs::exists(directory / "x.json"));
    // Its ending is refused before a file is made.
    EXPECT_FALSE(fs::exists(directory / "x.doc"));
}

// A search takes blanks around the text and either case, and it looks further than names: VALOR
// also lists T and TEXT, where the word stands only in the signature. A category is given by its
// id or its label, with accents optional, as logicas shows; matematicas is refused, being only the
// first word of its label.
TEST_F(Program, FunctionsListsFiltersAndFormats) {
    const std::string sumif = "SUMAR.SI  SUMIF  Matem\xC3\xA1ticas y trigonometr\xC3\xAD" "a  SUMAR.SI(rango; criterio; [rango_suma])\n";
    // The total stays that of the whole catalogue while count gives the matches. A new function
    // changes the number 166 here, in the PROPER listing and in the two line counts of the next
    // test.
    const std::string none = "{\n  \"total\": 166,\n  \"count\": 0,\n  \"functions\": []\n}\n";
    // Used where the Spanish names come first. With --en the first two columns change places, so
    // that row spells out its own header.
    const std::string markdownHeader =
        "| Nombre | Ingl\xC3\xA9s | Categor\xC3\xAD" "a | Firma | Descripci\xC3\xB3n |\n|---|---|---|---|---|\n";
    // The raw string needs the json delimiter: the signature NOMPROPIO(texto) is followed by a
    // quote, and that pair of characters would end a plain R"( literal too early.
    const std::string proper = R"json({
  "total": 166,
  "count": 1,
  "functions": [
    {
      "es": "NOMPROPIO",
      "en": "PROPER",
      "category": "text",
      "categoryLabel": "Texto",
      "signature": "NOMPROPIO(texto)",
      "description": "Convierte en mayúscula la primera letra de cada palabra y en minúsculas las demás."
    }
  ]
}
)json";
    // Each id with its label in parentheses, in the order the message lists them.
    const std::string categories =
        "math (Matem\xC3\xA1ticas y trigonometr\xC3\xAD" "a), logical (L\xC3\xB3gicas), text (Texto), information "
        "(Informaci\xC3\xB3n), date (Fecha y hora), lookup (B\xC3\xBAsqueda y referencia), statistical "
        "(Estad\xC3\xADsticas), financial (Financieras)";
    // Column widths follow the rows shown, so SUMAR.SI stands closer to SUMIF alone than beside
    // the longer SUMAR.SI.CONJUNTO. When nothing matches, the note goes to standard error and the
    // exit code stays 0: a script reading the output gets nothing, a bare table header, or a valid
    // JSON document with an empty list.
    expectAll({
        {{"functions", "--search", "suma.si"}, sumif, "", 0},
        {{"functions", "--search", "  sumar.si  ", "--category", "MATH"},
         "SUMAR.SI           SUMIF   Matem\xC3\xA1ticas y trigonometr\xC3\xAD" "a  SUMAR.SI(rango; criterio; [rango_suma])\n"
         "SUMAR.SI.CONJUNTO  SUMIFS  Matem\xC3\xA1ticas y trigonometr\xC3\xAD" "a  SUMAR.SI.CONJUNTO(rango_suma; "
         "rango_criterios1; criterio1; [rango_criterios2; criterio2]; ...)\n",
         "", 0},
        {{"functions", "--search", "VALOR", "--category", "Texto", "--en"},
         "T      T      Texto  T(valor)\nTEXT   TEXTO  Texto  TEXTO(valor; formato)\nVALUE  VALOR  Texto  VALOR(texto)\n",
         "", 0},
        {{"functions", "--search", "NOMPROPIO", "--category", "text", "--json"}, proper, "", 0},
        {{"functions", "--search", "nompropio", "--category", "texto", "--markdown", "--en"},
         "| Ingl\xC3\xA9s | Nombre | Categor\xC3\xAD" "a | Firma | Descripci\xC3\xB3n |\n|---|---|---|---|---|\n"
         "| PROPER | NOMPROPIO | Texto | `NOMPROPIO(texto)` | Convierte en may\xC3\xBAscula la primera letra de cada "
         "palabra y en min\xC3\xBAsculas las dem\xC3\xA1s. |\n",
         "", 0},
        {{"functions", "--search", "xyzzy"}, "", "no function matches\n", 0},
        {{"functions", "--search", "xyzzy", "--markdown"}, markdownHeader, "no function matches\n", 0},
        {{"functions", "--search", "xyzzy", "--json"}, none, "", 0},
        {{"functions", "--search", "SUMA", "--category", "logicas"}, "", "no function matches\n", 0},
        {{"functions", "--category", "matematicas"}, "",
         "error: unknown category 'matematicas'; use one of: " + categories + "\n" + kHint, 2},
        {{"functions", "--category="}, "", "error: unknown category ''; use one of: " + categories + "\n" + kHint, 2},
    });
}

// Checks the size and the start of the list rather than its full text. With one line per function
// and no heading, the number of line breaks equals the number of functions.
TEST_F(Program, FunctionsWithoutFiltersListsTheWholeCatalogue) {
    const Outcome all = run({"functions"});
    const Outcome english = run({"functions", "--en"});
    EXPECT_EQ(all.code, 0);
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 166);
    // The blank after the name matters: without it a list that began with SUMAR.SI would pass as
    // well.
    EXPECT_TRUE(all.out.starts_with("SUMA ")) << all.out.substr(0, 80);
    EXPECT_EQ(std::count(english.out.begin(), english.out.end(), '\n'), 166);
    EXPECT_TRUE(english.out.starts_with("ABS ")) << english.out.substr(0, 80);
}

// Later rows open what earlier rows wrote, so each format is checked by reading it back.
// Converting to a native file with --sheet keeps the other sheets and changes which one is active:
// in vuelta.lumicel a plain A1 is the empty one of Vacia, while Hoja1!A1 still gives 2.
TEST_F(Program, ConvertWritesTheOtherFormat) {
    // The printing options --range, --scale and --fit are accepted for a .json target and change
    // nothing in the message. Sheet names are found whatever their case and with blanks around
    // them. The refused time 10:00:5 has seconds of one digit.
    expectAll({
        {{"convert", "book.lumicel", "libro.json"}, "book.lumicel -> libro.json\n", "", 0},
        {{"convert", "libro.json", "--sheet", "  VACIA ", "vuelta.lumicel"}, "libro.json -> vuelta.lumicel\n", "", 0},
        {{"eval", "vuelta.lumicel", "A1", "Hoja1!A1"}, "\n2\n", "", 0},
        {{"eval", "libro.json", "A1", "'Ventas 2024'!B1"}, "2\n#\xC2\xA1" "CIRCULAR!\n", "", 0},
        {{"convert", "book.lumicel", "x.json", "--sheet", "Nope"}, "", "error: no sheet called 'Nope'\n", 1},
        {{"convert", "book.lumicel", "x.json", "--range", "A1:B2", "--scale", "2", "--fit"}, "book.lumicel -> x.json\n",
         "", 0},
        {{"convert", "book.lumicel", "x.PDF", "--sheet", "VENTAS 2024", "--fit"}, "x.PDF: 1 page\n", "", 0},
        {{"convert", "book.lumicel", "x.doc"}, "", kUnwritable,
         1},
        {{"convert", "book.lumicel", "x.json", "--now", "2024-01-01T10:00:5"}, "",
         invalidDate("--now", "2024-01-01T10:00:5"), 2},
        {{"convert", "nada.lumicel", "x.json"}, "", "error: file not found: nada.lumicel\n", 1},
    });
    // The ending selects the format in either case, but the file keeps the name as typed. This
    // pair of checks needs a file system that tells x.pdf from x.PDF.
    EXPECT_FALSE(fs::exists(directory / "x.pdf"));
    EXPECT_TRUE(fs::exists(directory / "x.PDF"));
}

// Gathers sound and broken packages first and then opens them all in one table. Much of what is
// checked is the wording of warnings and errors, so that a user learns why a file cannot be opened
// or what was left out of it.
TEST_F(Program, XlsxWorkbooksOpenForInfoEvalRecalcAndConvert) {
    // kFixtures is the testdata folder of cli; going up twice from there leads to the root of the
    // sources, where the samples of io/xlsx are found.
    fs::copy_file(kFixtures.parent_path().parent_path() / "io" / "xlsx" / "testdata" / "libreoffice.xlsx",
                  directory / "ventas.xlsx");
    fs::copy_file(kFixtures.parent_path().parent_path() / "io" / "xlsx" / "testdata" / "rooted-utf16.xlsx",
                  directory / "raiz.xlsx");
    { std::ofstream(directory / "roto.xlsx") << "no es un zip"; }
    // Two sheets with the same name, the second with broken XML. The reader is expected to rename
    // the second to Datos2, then drop it, with a warning for each step.
    auto parts = lumicel::io::xlsx::testsupport::workbookParts(
        {{"Datos", lumicel::io::xlsx::testsupport::rowsXml("<row><c><v>7</v></c></row>")}, {"Datos", "<mal"}});
    { std::ofstream(directory / "avisos.xlsx", std::ios::binary) << lumicel::io::xlsx::testsupport::package(parts); }
    // Files store newer functions with the prefix _xlfn., which has to vanish on reading:
    // FORMULATEXTO later shows =XO(-1). MIA is unknown and used twice, to see one warning that
    // counts both formulas.
    const auto functions = lumicel::io::xlsx::testsupport::workbookParts({{"F", lumicel::io::xlsx::testsupport::rowsXml(
        "<row r=\"1\"><c><f>_xlfn.XOR(-1)</f></c><c><f>ISEVEN(4)</f></c><c><f>MIA(1)</f></c><c><f>MIA(2)</f></c></row>")}});
    { std::ofstream(directory / "funciones.xlsx", std::ios::binary) << lumicel::io::xlsx::testsupport::package(functions); }
    {
        // A workbook locked with a password is a compound file instead of a ZIP. The expected
        // message names the password and not a damaged archive. The old .xls below uses the same
        // container with another stream in it and must get a different answer.
        std::ofstream(directory / "cifrado.xlsx", std::ios::binary)
            << lumicel::io::testsupport::compoundFile({"EncryptedInfo", "EncryptedPackage"});
    }
    { std::ofstream(directory / "antiguo.xls", std::ios::binary) << lumicel::io::testsupport::compoundFile({"Workbook"}); }
    {
        // An OpenDocument sheet under an .xlsx name: the contents have to decide, not the ending.
        // Its mimetype entry stands first, as that format asks.
        const std::vector<lumicel::io::zip::PackageEntry> spreadsheet = {
            {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", "<office:document-content/>"}};
        std::ofstream(directory / "hoja.xlsx", std::ios::binary) << lumicel::io::xlsx::testsupport::package(spreadsheet, 0);
    }
    {
        // The cell type s makes the 0 an index into the shared strings, so opening the sheet
        // depends on the part added next, the one that is damaged afterwards.
        auto texts = lumicel::io::xlsx::testsupport::workbookParts(
            {{"T", lumicel::io::xlsx::testsupport::rowsXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)")}});
        texts.emplace_back("xl/sharedStrings.xml", "<sst><si><t>hola</t></si></sst>");
        // The next line looks for the word in the finished package, which works only while the
        // part is stored as plain text. Packed, the word could be missing, and the index returned
        // by find would lie outside the string.
        std::string bytes = lumicel::io::xlsx::testsupport::package(texts, 0);
        // One letter replaces another, so all sizes and offsets still agree and the checksum alone
        // can reveal the damage.
        bytes[bytes.find("hola")] = 'H';  // after its CRC was taken
        std::ofstream(directory / "danado.xlsx", std::ios::binary) << bytes;
    }
    {
        // Declared inside a block of its own so that the file is closed, and its last bytes
        // written, before the program opens it.
        std::ofstream wide(directory / "ancho.xml", std::ios::binary);
        wide << "<r><fila";
        // Runs from 0 to 10000 inclusive, which makes 10001 attributes, one more than the limit
        // named in the expected error. The number in each name keeps them distinct, since XML
        // forbids repeating an attribute in one element.
        for (int i = 0; i <= 10000; ++i) wide << " a" << i << "='1'";
        wide << "/></r>";
    }
    // Cells without values, with writers' padding down at the last row.
    const auto empty = lumicel::io::xlsx::testsupport::workbookParts({{"H", lumicel::io::xlsx::testsupport::rowsXml(
        R"(<row r="1"><c r="A1"><v>7</v></c><c r="B1" t="s"><v/></c><c r="C1" t="b"/><c r="D1" t="d"><v>10:10:10</v></c>)"
        R"(<c r="E1"><f>A1*2</f></c></row><row r="1048576"><c r="A1048576"/><c r="XFD1048576"/></row>)")}});
    { std::ofstream(directory / "vacias.xlsx", std::ios::binary) << lumicel::io::xlsx::testsupport::package(empty); }
    // Two numbers that mean something only through their formats. As an elapsed time,
    // 10.632060185185185 days are 255 hours, 10 minutes and 10 seconds: 240 hours from the ten
    // whole days and 15:10:10 from the rest.
    auto durations = lumicel::io::xlsx::testsupport::workbookParts(
        {{"H", lumicel::io::xlsx::testsupport::rowsXml(
                   R"(<row r="1"><c r="A1" s="1"><v>10.632060185185185</v></c><c r="B1" s="2"><v>40000</v></c></row>)")}});
    // Turns on the 1904 date system, which counts from a day 1462 days later: 40000 becomes 41462
    // in the usual count, which is 07/07/2013. The setting belongs before the sheets element, and
    // 8 is the length of the tag replaced. If the tag were not found, replace would throw.
    durations[1].second.replace(durations[1].second.find("<sheets>"), 8, "<workbookPr date1904=\"1\"/><sheets>");
    // The s attributes of the cells count the xf entries from zero, so s="1" selects format 46,
    // elapsed hours, and s="2" selects format 14, a date.
    durations.emplace_back("xl/styles.xml",
                           R"(<styleSheet><cellXfs><xf numFmtId="0"/><xf numFmtId="46"/><xf numFmtId="14"/></cellXfs></styleSheet>)");
    { std::ofstream(directory / "duracion.xlsx", std::ios::binary) << lumicel::io::xlsx::testsupport::package(durations); }
    // Grows to 5000 times "1+", and with the final 1 to 10001 characters, above the 8192 allowed.
    // The stored result 5001 is expected to stay as a plain value, so the cell still shows a
    // number but is no longer a formula.
    std::string sum;
    for (int i = 0; i < 5000; ++i) sum += "1+";
    const auto overlong = lumicel::io::xlsx::testsupport::workbookParts(
        {{"H", lumicel::io::xlsx::testsupport::rowsXml("<row r=\"1\"><c r=\"A1\"><f>" + sum + "1</f><v>5001</v></c></row>")}});
    { std::ofstream(directory / "larga.xlsx", std::ios::binary) << lumicel::io::xlsx::testsupport::package(overlong); }
    // Expected both when funciones.xlsx is recalculated and when its result funciones2.xlsx is
    // converted, which shows that the unknown formulas survive the save.
    const std::string unknownMia =
        "warning: Función desconocida \"MIA\" (2 fórmulas): la fórmula se conserva con el valor guardado en el archivo\n";
    // In vacias.xlsx three cells count: A1, D1 and E1. B1 and C1 have a type but no value and read
    // as blank, and the padding in the last row does not stretch the used range. D1 holds
    // 10:10:10, which is 36610 of 86400 seconds, hence 0,42372685185. The last row shows that
    // recalc will not write over an input it could not read in full.
    expectAll({
        {{"info", "ventas.xlsx"},
         "file:    ventas.xlsx\n"
         "format:  .xlsx\n"
         "name:    ventas.xlsx\n"
         "sheets:  3\n"
         "  Ventas  [visible]  used A1:E11  cells 27  formulas 8  errors 1  merged 1  comments 2\n"
         "  Notas  [visible]  used A1:B4  cells 8  formulas 1  errors 0\n"
         "  Oculta  [hidden]  used A1  cells 1  formulas 0  errors 0\n"
         "names:   2\n"
         "  Tasa = 0,21\n"
         "  Totales = Ventas!$D$2:$D$4\n"
         "tables:  1\n"
         "  Resumen  Notas!A2:B4  TableStyleMedium2\n"
         "charts:  0\n"
         // LibreOffice writes an empty workbookProtection into files that protect nothing.
         "warnings: 2\n"
         "  Criterio de ordenaci\xC3\xB3n del autofiltro descartado\n"
         // Said by info only, among what a save over the file would lose.
         "  Autor del documento descartado\n",
         "", 0},
        {{"eval", "ventas.xlsx", "Ventas!D6", "Notas!B1", "Ventas!E2", "=Tasa*100"}, "12,75\n25,5\n01/03/2024\n21\n", "",
         0},
        {{"convert", "ventas.xlsx", "ventas.json"}, "ventas.xlsx -> ventas.json\n",
         "warning: Criterio de ordenaci\xC3\xB3n del autofiltro descartado\n",
         0},
        {{"eval", "ventas.json", "Ventas!A1"}, "Producto\n", "", 0},
        {{"convert", "roto.xlsx", "roto.json"}, "",
         "error: No se pudo importar el .xlsx: El archivo no es un ZIP válido (.xlsx)\n", 1},
        {{"info", "raiz.xlsx"},
         "file:    raiz.xlsx\nformat:  .xlsx\nname:    raiz.xlsx\nsheets:  1\n"
         "  Ra\xC3\xADz  [visible]  used A1:C2  cells 6  formulas 1  errors 0\n"
         "names:   0\ntables:  0\ncharts:  0\n",
         "", 0},
        {{"recalc", "raiz.xlsx", "--out", "raiz.json"}, "recalculated 1 formulas: 0 with errors, 0 circular\nsaved raiz.json\n",
         "", 0},
        {{"eval", "raiz.json", "A1", "C1", "A2", "C2"}, "uno\n\xE2\x82\xAC dos\na\xC3\xB1o\n63\n", "", 0},
        {{"info", "cifrado.xlsx"}, "",
         "error: No se pudo importar el .xlsx: El archivo está protegido con contraseña (cifrado); no se puede abrir\n", 1},
        {{"info", "ancho.xml"}, "",
         "error: No se pudo importar el .xml: Elemento con más de 10.000 atributos; el archivo no se puede leer\n", 1},
        {{"convert", "antiguo.xls", "antiguo.json"}, "",
         "error: Es un libro de Excel antiguo (.xls, formato binario): guárdalo como .xlsx para abrirlo\n", 1},
        {{"convert", "hoja.xlsx", "hoja.json"}, "",
         "error: Es una hoja de cálculo OpenDocument (.ods): guárdala como .xlsx para abrirla\n", 1},
        {{"convert", "danado.xlsx", "danado.csv"}, "",
         "error: No se pudo importar el .xlsx: El archivo está dañado: los datos de xl/sharedStrings.xml no son "
         "válidos\n",
         1},
        {{"recalc", "funciones.xlsx", "--out", "funciones2.xlsx"},
         "recalculated 4 formulas: 2 with errors, 0 circular\n  F!C1  #NAME?  =MIA(1)\n  F!D1  #NAME?  =MIA(2)\n"
         "saved funciones2.xlsx\n",
         unknownMia, 0},
        {{"eval", "funciones2.xlsx", "F!A1", "F!B1", "=FORMULATEXTO(F!A1)"}, "VERDADERO\nVERDADERO\n=XO(-1)\n", "", 0},
        {{"convert", "funciones2.xlsx", "funciones.json"}, "funciones2.xlsx -> funciones.json\n", unknownMia, 0},
        {{"convert", "avisos.xlsx", "avisos.json"}, "avisos.xlsx -> avisos.json\n",
         "warning: La hoja \"Datos\" se importa con el nombre \"Datos2\"\n"
         "warning: Hoja \"Datos\": XML inválido, descartada\n",
         0},
        {{"info", "vacias.xlsx"},
         "file:    vacias.xlsx\nformat:  .xlsx\nname:    vacias.xlsx\nsheets:  1\n"
         "  H  [visible]  used A1:E1  cells 3  formulas 1  errors 0\nnames:   0\ntables:  0\ncharts:  0\n",
         "", 0},
        {{"eval", "vacias.xlsx", "H!D1", "=ESBLANCO(H!B1)", "=ESBLANCO(H!C1)"}, "0,42372685185\nVERDADERO\nVERDADERO\n", "", 0},
        {{"eval", "duracion.xlsx", "H!A1", "H!B1"}, "255:10:10\n07/07/2013\n", "", 0},
        {{"recalc", "larga.xlsx", "--out", "larga2.xlsx"}, "recalculated 0 formulas: 0 with errors, 0 circular\nsaved larga2.xlsx\n",
         "warning: Hoja \"H\" celda A1: fórmula de más de 8.192 caracteres descartada\n", 0},
        {{"eval", "larga2.xlsx", "H!A1", "=ESFORMULA(H!A1)"}, "5001\nFALSO\n", "", 0},
        {{"recalc", "avisos.xlsx"}, "",
         "warning: La hoja \"Datos\" se importa con el nombre \"Datos2\"\n"
         "warning: Hoja \"Datos\": XML inválido, descartada\n"
         "error: refusing to overwrite 'avisos.xlsx', the input itself: it would lose what reading it dropped or "
         "approximated; save the result elsewhere with --out FILE\n"
         "  Hoja \"Datos\": XML inválido, descartada\n",
         1},
    });
    // A failed conversion must leave no target behind, whether the input was no ZIP at all or
    // broke while its parts were read.
    EXPECT_FALSE(fs::exists(directory / "roto.json"));
    EXPECT_FALSE(fs::exists(directory / "danado.csv"));
    // Nor may a half-written file remain under a temporary name.
    EXPECT_FALSE(fs::exists(directory / "roto.json.tmp"));
}

// Goes from CSV to a workbook, back to CSV and once more to a workbook. The values and their kinds
// are read from the last one, so a loss in either direction shows.
TEST_F(Program, ConvertedCsvReadsBackWithItsValuesAndKinds) {
    // Chosen to look alike and differ in kind: 21% is a number while "21 % de IVA" is text, and
    // 10,5 % keeps the blank before its sign. The byte order mark, the semicolons and the CRLF
    // line ends are part of what must come back.
    const std::string csv = "\xEF\xBB\xBF" "Total;Activo;IVA;Nota\r\n"
                            "123456789012;VERDADERO;21%;21 % de IVA\r\n"
                            "0,30000000000000004;FALSO;10,5 %;1,5E+11\r\n";
    { std::ofstream(directory / "origen.csv", std::ios::binary) << csv; }
    // Arithmetic proves that the cells are numbers: A2 less 123456789000 leaves 12, and D3 divided
    // by 1E+10 gives 15. ESLOGICO and ESTEXTO do the same for the logical value and the text.
    expectAll({
        {{"convert", "origen.csv", "libro.lumicel"}, "origen.csv -> libro.lumicel\n", "", 0},
        {{"convert", "libro.lumicel", "vuelta.csv"}, "libro.lumicel -> vuelta.csv\n", "", 0},
        {{"convert", "vuelta.csv", "otra.lumicel"}, "vuelta.csv -> otra.lumicel\n", "", 0},
        {{"eval", "otra.lumicel", "=A2-123456789000", "=ESLOGICO(B2)", "C2", "=ESTEXTO(D2)", "=A3*10", "C3", "=D3/1E+10"},
         "12\nVERDADERO\n21%\nVERDADERO\n3\n10,5 %\n15\n", "", 0},
    });
    // The scientific number comes back as a number without its format, the sum as its 15 digits show it.
    std::string expected = csv;
    expected.replace(expected.find("1,5E+11"), 7, "150000000000");
    expected.replace(expected.find("0,30000000000000004"), 19, "0,3");
    // Apart from the two replacements above, the file has to match the original byte for byte.
    EXPECT_EQ(readFile(directory / "vuelta.csv"), expected);
}

// Checks the packages with two readers: unzip for the archive itself and the program's own import
// for the contents. The sample workbook has a chart, which .xlsx output leaves out with a warning,
// while the exit code stays 0.
TEST_F(Program, ConvertAndNewWriteXlsxPackagesThatReadBack) {
    expectAll({
        {{"convert", "book.lumicel", "libro.xlsx"}, "book.lumicel -> libro.xlsx\n",
         "warning: Los gr\xC3\xA1" "ficos no se exportan a .xlsx\n", 0},
        {{"new", "nuevo.xlsx"}, "created nuevo.xlsx\n", "", 0},
    });
    for (const char* file : {"libro.xlsx", "nuevo.xlsx"}) {
        // unzip -t unpacks every entry and compares its checksum without writing files; it must be
        // installed where the tests run. The command passes through a shell, so the path is
        // quoted.
        EXPECT_EQ(std::system(("unzip -tq '" + (directory / file).string() + "' >/dev/null 2>&1").c_str()), 0) << file;
    }
    // The answer for the native file serves as the expected one, so the check holds whatever the
    // sample contains. One of the two cells is part of the circular pair.
    const Outcome native = run({"eval", "book.lumicel", "A1", "'Ventas 2024'!B1"});
    const Outcome package = run({"eval", "libro.xlsx", "A1", "'Ventas 2024'!B1"});
    EXPECT_EQ(package.out, native.out);
    EXPECT_EQ(package.code, 0);
}

// The rows build on each other: the file is created, described, refused a second time and finally
// replaced with --force. An existing file is reported before the template and the date are looked
// at, so the row with "nada" and "mal" complains of neither.
TEST_F(Program, NewCreatesBlankWorkbooksWithoutReplacingFiles) {
    // A folder is refused as a target even with --force, which replaces files only.
    fs::create_directory(directory / "carpeta");
    // A blank workbook has three empty sheets, and its own name is Libro1.xlsx whatever the file
    // is called.
    const std::string blank =
        "file:    nuevo.lumicel\n"
        "format:  .lumicel\n"
        "name:    Libro1.xlsx\n"
        "sheets:  3\n"
        "  Hoja1  [visible]  used -  cells 0  formulas 0  errors 0\n"
        "  Hoja2  [visible]  used -  cells 0  formulas 0  errors 0\n"
        "  Hoja3  [visible]  used -  cells 0  formulas 0  errors 0\n"
        "names:   0\n"
        "tables:  0\n"
        "charts:  0\n";
    const std::string exists = "error: 'nuevo.lumicel' already exists (use --force to replace it)\n";
    // Both refused dates are close to valid ones: 2023 is not a leap year, and 2024-5-6 lacks its
    // zeros. The blank sheet as a PNG still shows one cell, A1, at 64 by 20 pixels.
    expectAll({
        {{"new", "nuevo.lumicel"}, "created nuevo.lumicel\n", "", 0},
        {{"info", "nuevo.lumicel"}, blank, "", 0},
        {{"new", "nuevo.lumicel"}, "", exists, 1},
        {{"new", "nuevo.lumicel", "--template", "nada", "--date", "mal"}, "", exists, 1},
        {{"new", "carpeta"}, "", "error: 'carpeta' is a folder, not a file\n", 1},
        {{"new", "carpeta", "--force"}, "", "error: 'carpeta' is a folder, not a file\n", 1},
        {{"new", "nuevo.lumicel", "--force", "--name", "Caja.xlsx", "--date", "2024-05-06 07:08"},
         "created nuevo.lumicel\n", "", 0},
        {{"new", "otro.json", "--date", "2023-02-29"}, "", invalidDate("--date", "2023-02-29"), 2},
        {{"new", "otro.json", "--date", "2024-5-6"}, "", invalidDate("--date", "2024-5-6"),
         2},
        {{"new", "otro.png"}, "otro.png: A1, 64x20 px\n", "", 0},
        {{"new", "otro.doc"}, "", kUnwritable, 1},
    });
    // The new name inside the file proves that --force replaced the contents and did not merely
    // report success.
    EXPECT_NE(run({"info", "nuevo.lumicel"}).out.find("name:    Caja.xlsx\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(directory / "otro.json"));
}

// One row of the expected catalogue. The category is the id that --category accepts, while label
// is the text printed in the listing. The table fills the rows by position, so the order of the
// five strings matters.
struct TemplateRow {
    std::string id, name, category, label, description;
    // Appears in the JSON listing only; the plain listing has no sign of it.
    bool featured;
};

// The built-in catalogue as users see it, in listing order.
const std::vector<TemplateRow> kTemplates = {
    {"presupuesto-mensual", "Presupuesto mensual", "finanzas", "Finanzas personales",
     "Ingresos y gastos por categoría con presupuestado, real, diferencia y % sobre ingresos.", true},
    {"control-gastos", "Control de gastos", "finanzas", "Finanzas personales",
     "Registro de gastos por fecha, concepto y categoría con resumen automático por categoría.", false},
    {"plan-ahorro", "Plan de ahorro", "finanzas", "Finanzas personales",
     "Metas de ahorro con objetivo, ahorrado, % logrado, aporte mensual y meses restantes.", false},
    {"factura", "Factura", "negocio", "Negocio",
     "Factura con datos de empresa y cliente, tabla de conceptos, subtotal, IVA 19 % y total.", true},
    {"cotizacion", "Cotización", "negocio", "Negocio",
     "Cotización comercial con validez, tabla de ítems, totales con IVA y condiciones.", false},
    {"cuenta-cobro", "Cuenta de cobro", "negocio", "Negocio",
     "Cuenta de cobro con deudor, acreedor, suma, detalle de conceptos, forma de pago y firma.", false},
    {"inventario", "Inventario", "negocio", "Negocio",
     "Existencias con stock, mínimo, costo, valor y alerta automática de reposición.", true},
    {"nomina", "Nómina sencilla", "negocio", "Negocio",
     "Salario base, días trabajados, devengado, deducciones y neto a pagar por empleado.", false},
    {"flujo-caja", "Flujo de caja mensual", "negocio", "Negocio",
     "Ingresos, egresos, flujo neto y saldo acumulado mes a mes con total anual.", false},
    {"lista-tareas", "Lista de tareas", "planificacion", "Planificación",
     "Tareas con responsable, prioridad, estado, vencimiento, días restantes y avance global.", true},
    {"cronograma", "Cronograma de proyecto", "planificacion", "Planificación",
     "Actividades con responsable, fechas y duración sobre una cuadrícula de semanas tipo Gantt.", false},
    {"calendario-mensual", "Calendario mensual", "planificacion", "Planificación",
     "Calendario del mes actual de lunes a domingo con el día de hoy resaltado y espacio para notas.", false},
    {"horario-semanal", "Horario semanal", "planificacion", "Planificación",
     "Horario de lunes a domingo por franjas horarias de 07:00 a 20:00.", false},
    {"calificaciones", "Registro de calificaciones", "academico", "Académico",
     "Notas por alumno con promedio, aprobado/reprobado según la nota mínima y resumen del grupo.", true},
    {"asistencia", "Lista de asistencia", "academico", "Académico",
     "Asistencia por sesión (P/A/J) con total de asistencias y porcentaje por participante.", false},
    {"lista-compra", "Lista de la compra", "personal", "Personal",
     "Artículos con cantidad, precio estimado, importe, total y casilla de comprado.", false},
};

// The JSON listing of the rows of one category, or of all with an empty category.
std::string templatesJson(std::string_view category) {
    std::string text;
    for (const TemplateRow& row : kTemplates) {
        // Compares with the category id and not with its label, as the --category option does.
        if (!category.empty() && row.category != category) continue;
        // The first row taken opens the array and each later one adds a comma. The category passed
        // in must therefore have at least one row, or the opening bracket would be missing.
        text += text.empty() ? "[\n" : ",\n";
        // The texts go in without escaping, so the rows above must not contain quotes or
        // backslashes.
        text += "  {\n    \"id\": \"" + row.id + "\",\n    \"name\": \"" + row.name + "\",\n    \"category\": \"" +
                row.category + "\",\n    \"categoryLabel\": \"" + row.label + "\",\n    \"description\": \"" +
                row.description + "\",\n    \"featured\": " + (row.featured ? "true" : "false") + "\n  }";
    }
    return text + "\n]\n";
}

// Ids and names are padded by characters, so accented names keep their columns.
TEST_F(Program, TemplatesListsTheCatalogue) {
    const std::string all = R"(presupuesto-mensual  Presupuesto mensual         Finanzas personales
control-gastos       Control de gastos           Finanzas personales
plan-ahorro          Plan de ahorro              Finanzas personales
factura              Factura                     Negocio
cotizacion           Cotización                  Negocio
cuenta-cobro         Cuenta de cobro             Negocio
inventario           Inventario                  Negocio
nomina               Nómina sencilla             Negocio
flujo-caja           Flujo de caja mensual       Negocio
lista-tareas         Lista de tareas             Planificación
cronograma           Cronograma de proyecto      Planificación
calendario-mensual   Calendario mensual          Planificación
horario-semanal      Horario semanal             Planificación
calificaciones       Registro de calificaciones  Académico
asistencia           Lista de asistencia         Académico
lista-compra         Lista de la compra          Personal
)";
    // The columns are as wide as the rows shown need and no wider: here the ids take 12 characters
    // and two blanks, where the full listing needs 19 and two.
    const std::string business = R"(factura       Factura                Negocio
cotizacion    Cotización             Negocio
cuenta-cobro  Cuenta de cobro        Negocio
inventario    Inventario             Negocio
nomina        Nómina sencilla        Negocio
flujo-caja    Flujo de caja mensual  Negocio
)";
    // In the order in which the categories first occur in the catalogue. These ids match by exact
    // case, so Negocio is refused, whereas the category of the functions command may be written in
    // either case.
    const std::string ids = "(use one of: finanzas, negocio, planificacion, academico, personal)";
    const std::string usage = "error: usage: lumicel-cli templates [--category ID] [--json]\n" + kHint;
    // A stray argument is reported before an unknown category: the row with both "Nada" and "x"
    // gets the usage line.
    expectAll({
        {{"templates"}, all, "", 0},
        {{"templates", "--category", "negocio"}, business, "", 0},
        {{"templates", "--category=personal"}, "lista-compra  Lista de la compra  Personal\n", "", 0},
        {{"templates", "--json"}, templatesJson(""), "", 0},
        {{"templates", "--json", "--category", "academico"}, templatesJson("academico"), "", 0},
        {{"templates", "--category", "Negocio"}, "", "error: unknown category 'Negocio' " + ids + "\n" + kHint, 2},
        {{"templates", "--category="}, "", "error: unknown category '' " + ids + "\n" + kHint, 2},
        {{"templates", "--category", "negocio", "factura"}, "", usage, 2},
        {{"templates", "--category", "Nada", "x"}, "", usage, 2},
        {{"templates", "--category"}, "", "error: option '--category' needs a value\n" + kHint, 2},
        {{"templates", "--json=yes"}, "", "error: option '--json' takes no value\n" + kHint, 2},
        {{"templates", "--all"}, "", "error: unknown option '--all'\n" + kHint, 2},
    });
}

// The parser returns either the document or a message. A message is recorded as a failure without
// stopping the test, and the caller goes on with an empty document, so further failures may follow
// from the first.
lumicel::core::Json readWorkbookJson(const fs::path& path) {
    auto parsed = lumicel::core::Json::parse(readFile(path));
    if (auto* document = std::get_if<lumicel::core::Json>(&parsed)) return std::move(*document);
    ADD_FAILURE() << path << ": " << std::get<std::string>(parsed);
    return {};
}

// A cell's saved value in the first sheet of a native workbook.
double savedNumber(const fs::path& path, std::string_view cell) {
    // Looks into the file itself, so the check sees the number as stored, without the formatting
    // eval would apply.
    const lumicel::core::Json document = readWorkbookJson(path);
    return document.get("sheets").at(0).get("cells").get(cell).get("v").asNumber(-1e9);
}

// Goes through the same table as the listing test, so a template added there is also built and
// recalculated here. The fixed date, a leap day, keeps the results independent of the day the
// tests run.
TEST_F(Program, NewBuildsEveryTemplateIntoAWorkbookThatReopensClean) {
    for (const TemplateRow& row : kTemplates) {
        const std::string file = row.id + ".lumicel";
        EXPECT_EQ(run({"new", file, "--template", row.id, "--date", "2024-02-29"}).out, "created " + file + "\n");
        const Outcome recalc = run({"recalc", file, "--dry-run"});
        EXPECT_EQ(recalc.code, 0) << row.id << ": " << recalc.err;
        // The text starts at the colon to leave the number of formulas open, since it differs from
        // one template to the next.
        EXPECT_NE(recalc.out.find(": 0 with errors, 0 circular\n"), std::string::npos) << row.id << ": " << recalc.out;
    }
    // One template is also saved as .json, and here the number of formulas is fixed at 23. With
    // --strict, a single formula in error would change the exit code.
    expectAll({
        {{"new", "inventario.json", "--template", "inventario"}, "created inventario.json\n", "", 0},
        {{"recalc", "inventario.json", "--dry-run", "--strict"},
         "recalculated 23 formulas: 0 with errors, 0 circular\n", "", 0},
    });
}

TEST_F(Program, NewFromATemplateTakesTheDateTheNameAndTheOutputRules) {
    // The invoice falls due 30 days after its date: 15/03/2024 gives 14/04/2024. Both come from
    // --date, whose time of day is not used.
    expectAll({
        {{"new", "factura.lumicel", "--template", "factura", "--date", "2024-03-15T09:30"},
         "created factura.lumicel\n", "", 0},
        {{"eval", "factura.lumicel", "F5", "F6"}, "15/03/2024\n14/04/2024\n", "", 0},
        {{"new", "tareas.lumicel", "--template=lista-tareas", "--date", "2024-02-29", "--name", "Tareas.xlsx"},
         "created tareas.lumicel\n", "", 0},
    });
    // The template takes the day alone: the invoice date is a whole serial.
    EXPECT_EQ(savedNumber(directory / "factura.lumicel", "F5"), 45366);
    // The name given with --name goes into the workbook, separate from the name of the file.
    EXPECT_EQ(readWorkbookJson(directory / "tareas.lumicel").get("name").asString(), "Tareas.xlsx");
    // Days left until a task due two days after the template's date: saved
    // as computed with the clock fixed at that date, not at today's.
    EXPECT_EQ(savedNumber(directory / "tareas.lumicel", "F7"), 2);

    // An unknown template exits with 1 and points to the templates command, unlike the usage
    // errors that exit with 2 and point to --help.
    const auto unknown = [](const std::string& id) {
        return "error: Plantilla desconocida: " + id + "\nrun 'lumicel-cli templates' for the list of templates\n";
    };
    // Sets the order of the checks: an existing target comes first, and a bad date comes before an
    // unknown template, which is why the row with "xyz" and 2024-13-01 expects the date error.
    // Template ids are matched by exact case.
    expectAll({
        {{"new", "factura.lumicel", "--template", "lista-compra"}, "",
         "error: 'factura.lumicel' already exists (use --force to replace it)\n", 1},
        {{"new", "factura.lumicel", "--template", "lista-compra", "--force"}, "created factura.lumicel\n", "", 0},
        {{"new", "otro.json", "--template", "xyz"}, "", unknown("xyz"), 1},
        {{"new", "otro.json", "--template", "Factura"}, "", unknown("Factura"), 1},
        {{"new", "otro.json", "--template", ""}, "", unknown(""), 1},
        {{"new", "otro.json", "--template", "xyz", "--date", "2024-13-01"}, "",
         invalidDate("--date", "2024-13-01"), 2},
        {{"new", "otro.doc", "--template", "factura"}, "",
         kUnwritable, 1},
        // One more pixel column for the outer half of the box's left line.
        {{"new", "otro.png", "--template", "factura"}, "otro.png: A1:F23, 711x478 px\n", "", 0},
    });
    // The sheet of the shopping list has taken the place of the invoice, so --force replaced the
    // whole workbook.
    EXPECT_NE(run({"info", "factura.lumicel"}).out.find("\n  Compra  [visible]"), std::string::npos);
    EXPECT_FALSE(fs::exists(directory / "otro.json"));
    EXPECT_FALSE(fs::exists(directory / "otro.doc"));
}

// A workbook of one sheet holding the given cells, written as a native file.
void writeBook(const fs::path& path, const std::string& name, const std::string& sheetMembers) {
    // Both texts are placed in the JSON as they are. The name must need no escaping, and
    // sheetMembers must be complete members such as "cells":{...} without a comma at the end. The
    // file is closed when the statement ends, so it can be opened right after the call.
    std::ofstream(path) << R"({"version":1,"name":")" << name << R"(","sheets":[{"id":"s1","name":"Hoja1",)"
                        << sheetMembers << "}]}";
}

// With several arguments line N stays argument N's: a line break inside a
// value is printed as \n and a backslash as \\; one argument prints its value as it is.
TEST_F(Program, EvalKeepsOneLinePerArgument) {
    // The literal is raw, so its backslashes belong to the JSON: A1 holds a real line break, while
    // A2 holds the characters c:\n\x with two plain backslashes.
    writeBook(directory / "lineas.lumicel", "Lineas",
              R"("cells":{"A1":{"t":"s","v":"dos\nlíneas"},"A2":{"t":"s","v":"c:\\n\\x"},"A3":{"t":"n","v":3}})");
    // Doubling the backslash is what keeps the two apart: the break in A1 prints as \n, and the
    // written \n in A2 prints as \\n. A failed argument still takes up a line of its own, left
    // blank.
    expectAll({
        {{"eval", "lineas.lumicel", "A1", "A2", "A3"}, "dos\\nlíneas\nc:\\\\n\\\\x\n3\n", "", 0},
        {{"eval", "lineas.lumicel", "=A1&\"!\"", "Hoja9!A1", "A2"}, "dos\\nlíneas!\n\nc:\\\\n\\\\x\n",
         "error: no sheet called 'Hoja9'\n", 1},
        {{"eval", "lineas.lumicel", "A1"}, "dos\nlíneas\n", "", 0},
        {{"eval", "lineas.lumicel", "A2"}, "c:\\n\\x\n", "", 0},
        {{"eval", "=\"a\"&CARACTER(10)&\"b\\\""}, "a\nb\\\n", "", 0},
    });
}

TEST_F(Program, RenderPrintsTheVisibleSheetsToPdf) {
    lumicel::render::test::requireTools({"qpdf", "pdfinfo", "pdftotext"});
    // A fatal failure inside a helper ends only that helper, so the test has to look for it and
    // leave by itself.
    if (HasFatalFailure()) return;
    // Puts a 1 in each of 30 columns, A1 to AD1. From the 27th on, the letter A goes in front, so
    // column 26 becomes AA. The row is too wide for one page and must spread over three.
    std::string wide = R"("cells":{)";
    for (int column = 0; column < 30; ++column)
        wide += std::string(column ? "," : "") + "\"" + (column < 26 ? "" : "A") + char('A' + column % 26) + "1\":{\"t\":\"n\",\"v\":1}";
    writeBook(directory / "ancho.lumicel", "Ancho.xlsx", wide + "}");
    // Hoja1's chart lies right of its cells: the printed range grows to cover it, over two pages.
    // The empty sheet Vacia prints no page beside it; a new workbook's empty sheets print one.
    const std::string usage = "error: usage: lumicel-cli render <file> <out.pdf|out.png>\n" + kHint;
    // The target is judged before the input is opened: a missing input with b.xlsx as its target
    // is told which formats render writes, not that the file is missing. A hidden sheet is printed
    // when --sheet names it. With --fit the wide sheet shrinks to a single page.
    expectAll({
        {{"render", "book.lumicel", "todo.pdf"}, "todo.pdf: 2 pages\n", "", 0},
        {{"render", "book.lumicel", "oculta.Pdf", "--sheet", " ventas 2024 ", "--headers"}, "oculta.Pdf: 1 page\n", "",
         0},
        {{"render", "--now", "2024-03-05", "book.lumicel", "fecha.pdf"}, "fecha.pdf: 2 pages\n", "", 0},
        {{"render", "ancho.lumicel", "ancho.pdf"}, "ancho.pdf: 3 pages\n", "", 0},
        {{"render", "ancho.lumicel", "ajustado.pdf", "--fit", "--range", "A1:B2", "--scale", "3"},
         "ajustado.pdf: 1 page\n", "", 0},
        {{"convert", "book.lumicel", "convertido.pdf"}, "convertido.pdf: 2 pages\n", "", 0},
        {{"new", "nuevo.PDF"}, "nuevo.PDF: 1 page\n", "", 0},
        {{"new", "factura.pdf", "--template", "factura", "--name", "Factura 7"}, "factura.pdf: 1 page\n", "", 0},
        {{"render", "book.lumicel", "x.pdf", "--sheet", "Nope"}, "", "error: no sheet called 'Nope'\n", 1},
        {{"render", "nada.lumicel", "b.xlsx"}, "", "error: render writes .pdf or .png\n" + kHint, 2},
        {{"render", "book.lumicel"}, "", usage, 2},
        {{"render", "book.lumicel", "x.pdf", "y.pdf"}, "", usage, 2},
        {{"render", "book.lumicel", "x.pdf", "--fit=1"}, "", "error: option '--fit' takes no value\n" + kHint, 2},
        {{"render", "nada.lumicel", "x.pdf"}, "", "error: file not found: nada.lumicel\n", 1},
        {{"render", "book.lumicel", "x.pdf", "--now", "ayer"}, "",
         invalidDate("--now", "ayer"), 2},
        {{"render", "book.lumicel", "falta/x.pdf"}, "",
         "error: No se pudo guardar el archivo: falta/x.pdf (la carpeta no existe)\n", 1},
        {{"convert", "book.lumicel", "book.lumicel/x.png"}, "",
         "error: No se pudo guardar el archivo: book.lumicel/x.png (una parte de la ruta no es una carpeta)\n", 1},
    });
    EXPECT_FALSE(fs::exists(directory / "x.pdf"));

    // Files from render, convert and new are examined alike, since all three commands can print
    // and should write the same document data.
    for (const char* file : {"todo.pdf", "oculta.Pdf", "ancho.pdf", "convertido.pdf", "nuevo.PDF", "factura.pdf"}) {
        const std::string path = "'" + (directory / file).string() + "'";
        // The sentence is searched for in the tool's output, since runTool hands back what was
        // printed.
        EXPECT_NE(lumicel::render::test::runTool("qpdf --check " + path).find("No syntax or stream encoding errors found"),
                  std::string::npos)
            << file;
        const std::string info = lumicel::render::test::runTool("pdfinfo " + path);
        for (const char* line : {"Author:          Lumicel\n", "Creator:         Lumicel\n",
                                 "Producer:        Lumicel 0.1.0\n"})
            EXPECT_NE(info.find(line), std::string::npos) << file << ": " << line;
        EXPECT_EQ(info.find("Subject:"), std::string::npos) << file;
        // A date of creation would make two prints of one workbook differ, and the font test
        // further down compares PDF files byte for byte.
        EXPECT_EQ(info.find("CreationDate:"), std::string::npos) << file;
    }
    // With -layout the text keeps its places on the page, which the patterns for neighbouring
    // columns rely on; the final dash sends it to standard output.
    const auto pdfText = [&](const char* file) {
        return lumicel::render::test::runTool("pdftotext -layout '" + (directory / file).string() + "' -");
    };
    const std::string all = pdfText("todo.pdf");
    for (const char* text : {"0,25", "#DIV/0!", "#N/A", "hola"})
        EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
    // B3's VERDADERO is too wide for its column, as the errors of the hidden sheet are for theirs.
    EXPECT_TRUE(std::regex_search(all, std::regex("hola +#{4,}\n"))) << all;
    EXPECT_EQ(all.find("CIRCULAR"), std::string::npos) << "the hidden sheet is not printed";
    const std::string hidden = pdfText("oculta.Pdf");
    // The line starts with the row number because --headers was given, followed by the two
    // circular errors as fill.
    EXPECT_TRUE(std::regex_search(hidden, std::regex("\n1 +#{4,} +#{4,}\n"))) << hidden;
    EXPECT_TRUE(std::regex_search(hidden, std::regex("A +B\n"))) << "column headings\n" << hidden;
    // Printed without --headers, the other file must not show the column letters.
    EXPECT_FALSE(std::regex_search(all, std::regex("A +B\n")));
    // The title is the workbook's own name, not the name of the PDF. For a template it is the one
    // given with --name.
    EXPECT_NE(lumicel::render::test::runTool("pdfinfo '" + (directory / "todo.pdf").string() + "'")
                  .find("Title:           Ventas.xlsx\n"),
              std::string::npos);
    EXPECT_NE(lumicel::render::test::runTool("pdfinfo '" + (directory / "factura.pdf").string() + "'")
                  .find("Title:           Factura 7\n"),
              std::string::npos);
}

// The template's only chart lies below its cells, on the one page width the
// template prints on: one image of three times its 520 x 260 frame.
TEST_F(Program, NewPrintsTheCashFlowTemplateWithItsChart) {
    lumicel::render::test::requireTools({"qpdf", "pdfimages"});
    if (HasFatalFailure()) return;
    expectAll({{{"new", "flujo.pdf", "--template", "flujo-caja"}, "flujo.pdf: 1 page\n", "", 0}});
    const fs::path pdf = directory / "flujo.pdf";
    EXPECT_NE(lumicel::render::test::runTool("qpdf --check '" + pdf.string() + "'")
                  .find("No syntax or stream encoding errors found"),
              std::string::npos);
    const std::vector<std::string> images = lumicel::render::test::pdfImageRows(pdf);
    // Stops here if the count is wrong, because the next line reads the first entry.
    ASSERT_EQ(images.size(), 1u);
    // The ten characters are the page number, the width and the height: page 1, then 3 x 520 =
    // 1560 and 3 x 260 = 780.
    EXPECT_EQ(images[0].substr(0, 10), "1 1560 780");
    EXPECT_TRUE(lumicel::render::test::pdfImageHolds(pdf, directory, 0, juce::Colour(0xff4472c4))) << "the bars";
}

TEST_F(Program, RenderWritesNoPdfWithoutPagesOrOverThePageCap) {
    // The only sheet is hidden, so nothing is left to print unless --sheet asks for it by name, as
    // the last row does.
    writeBook(directory / "oculto.lumicel", "Oculto.xlsx", R"("state":"hidden","cells":{"A1":{"t":"n","v":1}})");
    std::string widths = R"("colWidths":{)";
    // Makes 256 columns very wide, which multiplies the pages across; together with the rows down
    // to the last one this goes far beyond the limit of 10000.
    for (int column = 1; column <= 256; ++column) widths += (column > 1 ? ",\"" : "\"") + std::to_string(column) + "\":800";
    // A merged area over the whole sheet reaches every page.
    writeBook(directory / "enorme.lumicel", "Enorme.xlsx",
              widths + R"(},"merged":["A1:XFD1048576"],"cells":{"A1":{"t":"n","v":1},"XFD1048576":{"t":"n","v":2}})");
    { std::ofstream(directory / "previo.pdf") << "previo"; }
    // Both failing renders aim at previo.pdf, which already holds other text. The expected errors
    // arise before the target is touched.
    expectAll({
        {{"render", "oculto.lumicel", "previo.pdf"}, "", "error: no visible sheet to print (use --sheet NAME)\n", 1},
        {{"convert", "oculto.lumicel", "o.pdf"}, "", "error: no visible sheet to print (use --sheet NAME)\n", 1},
        {{"render", "enorme.lumicel", "previo.pdf"}, "",
         "error: El documento tendría 53504 páginas; el máximo es 10000. Reduzca el área de impresión, la escala o los "
         "márgenes.\n",
         1},
        {{"render", "oculto.lumicel", "o.pdf", "--sheet", "HOJA1"}, "o.pdf: 1 page\n", "", 0},
    });
    // The earlier contents must survive both refusals.
    EXPECT_EQ(readFile(directory / "previo.pdf"), "previo");
}

// The pixel at (x, y) of a PNG file as 0xRRGGBB, decoded by JUCE's libpng reader.
std::uint32_t pngPixel(const fs::path& path, int x, int y) {
    juce::FileInputStream stream(juce::File(path.string()));
    const juce::Image image = juce::PNGImageFormat().decodeImage(stream);
    // The mask drops the alpha byte. An image that cannot be decoded gives 0x1000000, one more
    // than the largest 24-bit colour, so it cannot equal any expected value.
    return image.isValid() ? image.getPixelAt(x, y).getARGB() & 0xFFFFFF : 0x1000000;
}

TEST_F(Program, RenderPaintsASheetOrARangeToPng) {
    // A1 takes its red from a style and B1 its green from a rule that applies where the value
    // equals 7. The text in D2 extends the painted range to A1:D2, which at 64 by 20 pixels a cell
    // makes 256 by 40.
    writeBook(directory / "colores.lumicel", "Colores.xlsx",
              R"("styles":[{},{"fill":{"type":"solid","color":"#FF0000"}}],)"
              R"("conditionalFormatting":[{"type":"cellIs","operator":"equal","values":[7],"ranges":["B1"],)"
              R"("format":{"fill":"#00B050"}}],)"
              R"("cells":{"A1":{"t":"n","v":1,"s":1},"B1":{"t":"n","v":7},"D2":{"t":"s","v":"fin"}})");
    // Returns a complete row, so the refused values can stand in the table beside the ordinary
    // cases.
    const auto scaleError = [](const std::string& text) {
        return Case{{"render", "book.lumicel", "s.png", "--scale", text}, "", "error: invalid --scale '" + text + "' (use a number from 0.1 to 4)\n" + kHint, 2};
    };
    // Three columns and three rows give 192 by 60 pixels. With headings at scale 2, two columns
    // and two rows measure 348 by 122, so the headings add 46 pixels across and 21 down before
    // scaling. At 0.1 the width of 19.2 becomes 19. A blank before the number is accepted and one
    // after it is not. The sheet is checked before the range, and the range before the scale.
    expectAll({
        {{"render", "book.lumicel", "x.png"}, "x.png: A1:C3, 192x60 px\n", "", 0},
        {{"render", "book.lumicel", "h.Png", "--headers", "--scale", "2", "--range", "A1:B2"},
         "h.Png: A1:B2, 348x122 px\n", "", 0},
        {{"render", "book.lumicel", "col.png", "--range", "A:A"}, "col.png: A1:A3, 64x60 px\n", "", 0},
        {{"render", "book.lumicel", "s.png", "--scale", " 1"}, "s.png: A1:C3, 192x60 px\n", "", 0},
        {{"render", "book.lumicel", "s.png", "--scale", "4"}, "s.png: A1:C3, 768x240 px\n", "", 0},
        {{"render", "book.lumicel", "s.png", "--scale", "0.1"}, "s.png: A1:C3, 19x6 px\n", "", 0},
        {{"convert", "book.lumicel", "vacia.PNG", "--sheet", " vacia"}, "vacia.PNG: A1, 64x20 px\n", "", 0},
        {{"render", "colores.lumicel", "colores.png"}, "colores.png: A1:D2, 256x40 px\n", "", 0},
        scaleError("0"),
        scaleError("-1"),
        scaleError("2x"),
        scaleError("nan"),
        scaleError("1 "),
        scaleError("inf"),
        scaleError("1e1"),
        scaleError("4.01"),
        scaleError("0.09"),
        {{"render", "book.lumicel", "r.png", "--range", "%"}, "", "error: invalid --range '%'\n" + kHint, 2},
        {{"render", "book.lumicel", "r.png", "--range", "%", "--scale", "0"}, "", "error: invalid --range '%'\n" + kHint, 2},
        {{"render", "book.lumicel", "r.png", "--sheet", "Nope", "--range", "%"}, "", "error: no sheet called 'Nope'\n", 1},
    });
    EXPECT_FALSE(fs::exists(directory / "r.png"));
    // One point in each of three cells of the first row: x = 5 lies in A1, 69 is five pixels into
    // B1, and 160 falls in C1, which has no fill and stays white.
    const struct {
        int x, y;
        std::uint32_t rgb;
    } probes[] = {{5, 5, 0xFF0000}, {69, 5, 0x00B050}, {160, 10, 0xFFFFFF}};
    for (const auto& probe : probes)
        EXPECT_EQ(pngPixel(directory / "colores.png", probe.x, probe.y), probe.rgb) << probe.x << "," << probe.y;
}

// JUCE_FONT_PATH makes JUCE open every font file of the folders Debian's
// fonts.conf names, as it does by itself; left alone, the program lets it open
// only the folders of the families it draws. The files must not tell.
TEST_F(Program, RenderDrawsAlikeWhicheverFontFoldersJuceOpens) {
    // Mixes families with bold and italic, a name in small letters, a family that does not exist
    // and cells with the default font, so that the search for substitutes is compared as well.
    writeBook(directory / "fuentes.lumicel", "Fuentes.xlsx",
              R"("styles":[{},{"font":{"name":"Times New Roman","italic":true}},{"font":{"name":"Courier New","bold":true}},)"
              R"({"font":{"name":"DejaVu Serif","bold":true,"italic":true}},{"font":{"name":"Fuente Inexistente"}},)"
              R"({"font":{"name":"liberation sans narrow","bold":true,"size":20}}],)"
              R"("cells":{"A1":{"t":"s","v":"Cursiva"},"A2":{"t":"s","v":"Negrita","s":2},"B1":{"t":"s","v":"Serif","s":3},)"
              R"("B2":{"t":"s","v":"Otra","s":4},"C1":{"t":"n","v":1234.5,"s":5},"C2":{"t":"s","v":"Texto"}})");
    // getenv returns null when HOME is not set, and a std::string must not be built from a null
    // pointer.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const Environment everyFolder{
        {"JUCE_FONT_PATH", "/usr/share/fonts;/usr/local/share/fonts;" + home + "/.local/share/fonts;" + home + "/.fonts"}};
    for (const char* target : {"fuentes.pdf", "fuentes.png"}) {
        const std::vector<std::string> args{"render", "fuentes.lumicel", target, "--headers"};
        const Outcome limited = run(args);
        ASSERT_EQ(limited.code, 0) << limited.err;
        // Kept in memory, because the second run writes to the same target.
        const std::string limitedBytes = readFile(directory / target);
        // Captured is named here only to reach the fourth parameter, which carries the
        // environment.
        const Outcome full = runProgram(directory, args, StandardOutput::Captured, everyFolder);
        ASSERT_EQ(full.code, 0) << full.err;
        EXPECT_EQ(full.out, limited.out);
        // Guards the comparison below: two empty files would be equal too.
        EXPECT_GT(limitedBytes.size(), 1000u) << target;
        // Compared inside EXPECT_TRUE so that a difference does not print both binary files into
        // the log.
        EXPECT_TRUE(readFile(directory / target) == limitedBytes) << target;
    }
}

// Results are buffered, so a failed write shows when the program flushes at
// the end; reporting success then would lie to the script that called it.
TEST_F(Program, ResultsThatCannotBeWrittenFailTheCommand) {
    // On Linux every write to this device fails with "no space left", which stands in for a full
    // disk.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string prefix = "error: cannot write to standard output: ";
    const std::vector<std::vector<std::string>> commands = {
        {"--help"}, {"--version"}, {"info", "book.lumicel"}, {"info", "book.lumicel", "--json"},
        {"functions"}, {"eval", "=1"}, {"recalc", "book.lumicel", "--json"},
    };
    // Pairs each state of standard output with the error a write meets there: no space on the full
    // device, a bad descriptor when it is closed. The expected text comes from strerror, so it is
    // not tied to one wording of the system.
    for (const auto& [where, reason] : {std::pair{StandardOutput::FullDevice, ENOSPC},
                                        std::pair{StandardOutput::Closed, EBADF}}) {
        for (const std::vector<std::string>& args : commands) {
            const Outcome result = runProgram(directory, args, where);
            EXPECT_EQ(result.err, prefix + std::strerror(reason) + "\n") << joined(args);
            // The commands themselves succeed; the lost output alone turns the exit code into 1.
            EXPECT_EQ(result.code, 1) << joined(args);
        }
    }
    // Nothing was meant for standard output: its state changes nothing.
    const Outcome usage = runProgram(directory, {"info"}, StandardOutput::FullDevice);
    // Here the message goes to standard error, so the usual text and exit code 2 must come through
    // unchanged.
    EXPECT_EQ(usage.err, "error: usage: lumicel-cli info <file> [--json]\n" + kHint);
    EXPECT_EQ(usage.code, 2);
    const Outcome missing = runProgram(directory, {"info", "nada.lumicel"}, StandardOutput::Closed);
    EXPECT_EQ(missing.err, "error: file not found: nada.lumicel\n");
    EXPECT_EQ(missing.code, 1);
}

}  // namespace
