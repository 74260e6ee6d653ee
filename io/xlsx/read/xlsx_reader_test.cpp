/*
 * Builds small XLSX packages in memory, imports them and compares the resulting workbook, its
 * warnings or its one error text with literal expectations. Most tests take the part list of
 * `workbookParts`, change or add parts, run it through `importParts` and read the outcome with
 * `imported` or `errorOf`. Several edit the list by position: entry 0 is the content types, 1 the
 * workbook and 2 its relationships, so that order has to hold. Warnings are mostly compared as
 * whole ordered lists, which makes wording, count and sequence part of what is checked. A few
 * tests call smaller pieces directly, such as path resolution and the cell accounting for repeated
 * parts.
 */
#include "io/xlsx/read/xlsx_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>

#include "formula/function_registry.h"
#include "formula/reference_rewriting.h"
#include "io/package/formula_dialect.h"
#include "io/xlsx/read/xlsx_repeated_parts.h"
#include "io/xlsx/read/xlsx_test_support.h"
#include "io/xlsx/read/xlsx_worksheet.h"

namespace lumicel::io::xlsx {
namespace {

using testsupport::importParts;
using testsupport::rowsXml;
using testsupport::sheetXml;
using testsupport::workbookParts;

// Records the error text as a failure first, then lets `std::get` throw `std::bad_variant_access`,
// so a refused import ends the test with its reason printed. The reference points into `result`,
// which is why callers keep the result in a named local for as long as they use the book.
const ImportedWorkbook& imported(const ImportResult& result) {
    if (const auto* error = std::get_if<std::string>(&result)) ADD_FAILURE() << *error;
    return std::get<ImportedWorkbook>(result);
}

// Gives a fixed marker for a successful import, so a test that expects an error shows a plain
// mismatch instead of throwing. It returns a copy, which makes it usable on a temporary result.
std::string errorOf(const ImportResult& result) {
    const auto* error = std::get_if<std::string>(&result);
    return error != nullptr ? *error : "(imported)";
}

// Matches the complete text of one warning, not a part of it, and ignores where it stands in the
// list.
bool hasWarning(const ImportedWorkbook& book, std::string_view text) {
    for (const std::string& warning : book.warnings)
        if (warning == text) return true;
    return false;
}

// Tells two kinds of emptiness apart: "none" means the sheet stores no cell at that address, while
// a stored cell without content still prints its JSON with null type and value.
std::string cellJson(const model::Sheet& sheet, std::string_view address) {
    const model::Cell* cell = sheet.findCellAt(address);
    return cell != nullptr ? model::cellToJson(*cell).dump(-1) : "none";
}

// One sheet covers the cell types, unreadable numbers, shared formulas and an array formula.
// Adding a cell here can also change the warning list checked at the end.
TEST(XlsxReaderTest, CellTypesValuesAndFormulas) {
    // B1 asks for shared string 7 although the table below holds two. B3 is the master of shared
    // formula 0 for B3:B5, whereas C4 names group 9, which has no master anywhere in the sheet.
    auto parts = workbookParts({{"Datos", rowsXml(
        R"(<row r="1"><c r="A1" t="s"><v>1</v></c><c r="B1" t="s"><v>7</v></c><c r="C1" t="str"><v>a_x000A_b</v></c>)"
        R"(<c r="D1" t="inlineStr"><is><r><t>Ho</t></r><r><t>la</t></r></is></c><c r="E1" t="b"><v>TRUE</v></c>)"
        R"(<c r="F1" t="b"><v>1</v></c><c r="G1" t="e"/><c r="H1" t="d"><v>2024-03-01</v></c><c r="I1" t="d"><v>ayer</v></c></row>)"
        R"(<row r="2"><c r="A2"><v>1,5</v></c><c r="B2"><v>abc</v></c><c r="C2" s="1"><v>45352</v></c><c r="D2" s="1"/><c r="E2"/></row>)"
        R"(<row r="3"><c r="A3"><f>SUM(1.5,2)</f><v>3.5</v></c><c r="B3"><f t="shared" ref="B3:B5" si="0">A3+1</f><v>4.5</v></c></row>)"
        R"(<row r="4"><c r="B4"><f t="shared" si="0"/><v>2</v></c><c r="C4"><f t="shared" si="9"/><v>8</v></c></row>)"
        R"(<row r="5"><c r="B5"><f t="shared" si="0"/></c><c r="C5"><f t="array" ref="C5">_xlfn.ACOT(1)</f><v>1</v></c></row>)")}});
    // A1 uses index 1, the string of two blanks, so the test also shows that blank text marked
    // with xml:space survives.
    parts.emplace_back("xl/sharedStrings.xml", R"(<sst><si><t>cero</t></si><si><t xml:space="preserve">  </t></si></sst>)");
    // The second format, number 14, is a built-in date format. It turns the 45352 of C2 into a
    // date, and it is the reason the empty D2 is stored while the unstyled, empty E2 is not.
    parts.emplace_back("xl/styles.xml", R"(<styleSheet><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)");
    const ImportResult result = importParts(parts);
    const ImportedWorkbook& book = imported(result);
    const model::Sheet& sheet = book.workbook.sheetAt(0);
    // Numbers are read as far as they parse: "1,5" stops at the comma and gives 1, and "abc" gives
    // 0. The uppercase TRUE of E1 comes out false, while 1 is true. The ISO date 2024-03-01
    // becomes serial 45352, the same number C2 stores directly. Formulas change to Spanish form,
    // so SUM(1.5,2) reads =SUMA(1,5;2). The shared A3+1 of B3 moves down with its cells to A4+1
    // and A5+1.
    const std::vector<std::pair<std::string_view, std::string_view>> cells = {
        {"A1", R"({"t":"s","v":"  ","f":null,"s":0})"},
        {"B1", R"({"t":"s","v":"","f":null,"s":0})"},
        {"C1", R"({"t":"s","v":"a\nb","f":null,"s":0})"},
        {"D1", R"({"t":"s","v":"Hola","f":null,"s":0})"},
        {"E1", R"({"t":"b","v":false,"f":null,"s":0})"},
        {"F1", R"({"t":"b","v":true,"f":null,"s":0})"},
        {"G1", "none"},
        {"H1", R"({"t":"d","v":45352,"f":null,"s":0})"},
        {"I1", R"({"t":"s","v":"ayer","f":null,"s":0})"},
        {"A2", R"({"t":"n","v":1,"f":null,"s":0})"},
        {"B2", R"({"t":"n","v":0,"f":null,"s":0})"},
        {"C2", R"({"t":"d","v":45352,"f":null,"s":1})"},
        {"D2", R"({"t":null,"v":null,"f":null,"s":1})"},
        {"E2", "none"},
        {"A3", R"j({"t":"n","v":3.5,"f":"=SUMA(1,5;2)","s":0})j"},
        {"B3", R"({"t":"n","v":4.5,"f":"=A3+1","s":0})"},
        {"B4", R"({"t":"n","v":2,"f":"=A4+1","s":0})"},
        {"C4", R"({"t":"n","v":8,"f":null,"s":0})"},
        {"B5", R"({"t":null,"v":null,"f":"=A5+1","s":0})"},
        {"C5", R"j({"t":"n","v":1,"f":"{=ACOT(1)}","s":0})j"},
    };
    for (const auto& [address, expected] : cells) EXPECT_EQ(cellJson(sheet, address), expected) << address;
    // The order is checked too: the missing shared string, the masterless shared formula, the
    // array formula and last the unknown function.
    EXPECT_EQ(book.warnings,
              (std::vector<std::string>{"Celdas con un texto compartido inexistente: se importan vacías",
                                        "Fórmula compartida sin maestro: celda importada solo con su valor",
                                        "Fórmula de matriz no admitida: la fórmula se conserva con el valor guardado en el archivo",
                                        "Función desconocida \"ACOT\": la fórmula se conserva con el valor guardado en el archivo"}));
    // Warnings alone do not mark an import as incomplete. Here every sheet and supporting part
    // could be read, so the flag stays off.
    EXPECT_FALSE(book.incomplete);
}

// The number counts formulas, not calls. ACOT stands twice in A1 but counts once there, and B1, A2
// and the lowercase B2 bring it to 4. MIA appears in C1 and A2, which makes 2. SOLA has a single
// formula, and then no number is written.
TEST(XlsxReaderTest, AnUnknownFunctionWarnsOnceWithTheNumberOfItsFormulas) {
    const ImportResult result = importParts(workbookParts({{"F", rowsXml(
        R"(<row r="1"><c r="A1"><f>_xlfn.ACOT(1)+ACOT(2)</f></c><c r="B1"><f>ACOT(3)</f></c><c r="C1"><f>MIA(1)</f></c></row>)"
        R"(<row r="2"><c r="A2"><f>ACOT(4)*MIA(2)</f></c><c r="B2"><f>acot(5)</f></c><c r="C2"><f>SOLA(1)</f></c></row>)")}}));
    EXPECT_EQ(imported(result).warnings,
              (std::vector<std::string>{
                  "Función desconocida \"ACOT\" (4 fórmulas): la fórmula se conserva con el valor guardado en el archivo",
                  "Función desconocida \"MIA\" (2 fórmulas): la fórmula se conserva con el valor guardado en el archivo",
                  "Función desconocida \"SOLA\": la fórmula se conserva con el valor guardado en el archivo"}));
}

// Cached values as Excel writes them, for formulas this library cannot evaluate.
TEST(XlsxReaderTest, FormulasThatCannotBeEvaluatedAreReadWithTheirStoredValues) {
    // The formulas are spread so that every warning gets its own count. FOO is in A1 and F1, MIA
    // in B1, C1, D1, E1 and B3. D2 holds both a reference to another workbook and one to a table,
    // so it adds one to each of those two warnings.
    const ImportResult result = importParts(workbookParts({{"F", rowsXml(
        R"(<row r="1"><c r="A1"><f>FOO(1)</f><v>3.75</v></c><c r="B1" t="str"><f>MIA("a")</f><v>texto</v></c>)"
        R"(<c r="C1" t="b"><f>MIA(TRUE)</f><v>1</v></c><c r="D1" t="e"><f>MIA(1)</f><v>#N/A</v></c>)"
        R"(<c r="E1" t="str"><f>MIA("")</f><v></v></c><c r="F1"><f>FOO(2)</f></c></row>)"
        R"(<row r="2"><c r="A2"><f>SUM(tblIngresos[Importe])</f><v>120</v></c><c r="B2"><f>[1]Hoja1!A1*2</f><v>8</v></c>)"
        R"(<c r="C2"><f>SUM(Ene:Mar!B2)</f><v>6</v></c><c r="D2"><f>'[1]Hoja 1'!A1+tbl[x]</f><v>2</v></c></row>)"
        R"(<row r="3"><c r="A3"><f t="array" ref="A3:A4">SUM(C1:C2*D1:D2,{1,2})</f><v>11</v></c>)"
        R"(<c r="B3" t="str"><f t="array" ref="B3">MIA(1)</f><v>m</v></c><c r="C3"><f t="array" ref="C3">SUM(A1:A2)</f></c>)"
        R"(</row><row r="4"><c r="A4"><v>0</v></c></row>)")}}));
    const ImportedWorkbook& book = imported(result);
    const model::Sheet& sheet = book.workbook.sheetAt(0);
    // The stored value keeps its type beside the formula: number, text, boolean, error and even
    // the empty text of E1. F1 has no stored value, so its value stays null. A4 lies inside the
    // array range A3:A4 but keeps its own plain 0 and gets no formula.
    const std::vector<std::pair<std::string_view, std::string_view>> cells = {
        {"A1", R"j({"t":"n","v":3.75,"f":"=FOO(1)","s":0})j"},
        {"B1", R"j({"t":"s","v":"texto","f":"=MIA(\"a\")","s":0})j"},
        {"C1", R"j({"t":"b","v":true,"f":"=MIA(VERDADERO)","s":0})j"},
        {"D1", R"j({"t":"e","v":"#N/A","f":"=MIA(1)","s":0})j"},
        {"E1", R"j({"t":"s","v":"","f":"=MIA(\"\")","s":0})j"},
        {"F1", R"j({"t":null,"v":null,"f":"=FOO(2)","s":0})j"},
        {"A2", R"j({"t":"n","v":120,"f":"=SUMA(tblIngresos[Importe])","s":0})j"},
        {"B2", R"j({"t":"n","v":8,"f":"=[1]Hoja1!A1*2","s":0})j"},
        {"C2", R"j({"t":"n","v":6,"f":"=SUMA(Ene:Mar!B2)","s":0})j"},
        {"A3", R"j({"t":"n","v":11,"f":"{=SUMA(C1:C2*D1:D2;{1;2})}","s":0})j"},
        {"B3", R"j({"t":"s","v":"m","f":"{=MIA(1)}","s":0})j"},
        {"C3", R"j({"t":null,"v":null,"f":"=SUMA(A1:A2)","s":0})j"},
        {"A4", R"j({"t":"n","v":0,"f":null,"s":0})j"},
    };
    for (const auto& [address, expected] : cells) EXPECT_EQ(cellJson(sheet, address), expected) << address;
    const std::string kept = ": la fórmula se conserva con el valor guardado en el archivo";
    // C3 is an array formula with no value, so it loses its braces and earns the last line. That
    // leaves A3 and B3 as the two formulas counted as unsupported arrays.
    EXPECT_EQ(book.warnings, (std::vector<std::string>{
                                 "Función desconocida \"FOO\" (2 fórmulas)" + kept,
                                 "Función desconocida \"MIA\" (5 fórmulas)" + kept,
                                 "Referencia a una tabla no admitida (2 fórmulas)" + kept,
                                 "Referencia a otro libro no admitida (2 fórmulas)" + kept,
                                 "Referencia a varias hojas no admitida" + kept,
                                 "Fórmula de matriz no admitida (2 fórmulas)" + kept,
                                 // Without a value to keep, an array formula is evaluated as an ordinary one.
                                 "Fórmulas de matriz importadas como fórmulas normales",
                             }));
}

// Ties the importer to the function registry: each registered English name is written with the
// prefix `xlsxFunctionPrefix` gives it and must be recognised on the way back. A function added to
// the registry is covered here without touching the test.
TEST(XlsxReaderTest, NoRegisteredFunctionIsWarnedAboutAsUnknown) {
    std::string cells;
    for (const std::string& english : formula::FunctionRegistry::instance().functionNames()) {
        // The cells carry no reference, so they fill row 1 from left to right. The argument is a
        // dummy, as only the recognition of the name is under test.
        cells += "<c><f>" + std::string(xlsxFunctionPrefix(english)) + english + "(1)</f></c>";
    }
    const ImportResult result = importParts(workbookParts({{"F", rowsXml("<row r=\"1\">" + cells + "</row>")}}));
    const ImportedWorkbook& book = imported(result);
    // The message is evaluated only when the check fails, and the list then holds at least one
    // warning, so `front()` is never called on an empty list.
    EXPECT_TRUE(book.warnings.empty()) << book.warnings.front();
}

// Separates cells that are only padding from cells that carry something. An empty cell in the
// default style is not stored; a style of its own, a formula or an explicit empty text is enough
// to keep it.
TEST(XlsxReaderTest, CellsWithoutAValueHoldNone) {
    auto parts = workbookParts({{"Vacias", rowsXml(
        R"(<row r="1"><c r="A1" t="s"><v/></c><c r="B1" t="s"><v></v></c><c r="C1" t="b"/><c r="D1" t="b" s="2"/>)"
        R"(<c r="E1" t="e"/><c r="F1" t="d" s="2"><v></v></c><c r="G1" t="str"><f>"a"</f></c><c r="H1" t="b"><f>1=1</f><v/></c>)"
        R"(<c r="I1" s="0"/><c r="J1" t="n" s="0"><v></v></c><c r="K1" t="inlineStr"/><c r="L1" t="inlineStr"><is><t></t></is></c>)"
        R"(<c r="M1" t="s" s="0"><v/></c><c r="N1" t="s" s="2"/></row>)"
        R"(<row r="1048576">)" + [] {
            // Adds bare cells in every 97th column of the last row, columns 1 to 16297, which
            // makes 169 of them. None may be stored, or the count of six below would no longer
            // hold.
            std::string bare;
            for (int c = 1; c <= 16384; c += 97) bare += "<c r=\"" + model::columnLetters(c) + "1048576\" s=\"0\"/>";
            return bare;
        }() + "</row>")}});
    // The table has a string at index 0 on purpose: reading the empty index of A1, B1 or M1 as 0
    // would show up as "cero".
    parts.emplace_back("xl/sharedStrings.xml", R"(<sst><si><t>cero</t></si></sst>)");
    // The default format is not plain here: its cells are still padding.
    parts.emplace_back("xl/styles.xml", R"(<styleSheet><fonts><font><b/></font></fonts><cellXfs><xf fontId="0"/>)"
                                        R"(<xf numFmtId="0"/><xf numFmtId="3"/></cellXfs></styleSheet>)");
    const ImportResult result = importParts(parts);
    const ImportedWorkbook& book = imported(result);
    const model::Sheet& sheet = book.workbook.sheetAt(0);
    // The imported styles are numbered differently from the file: its style 2 comes out as 1, and
    // its style 0, bold here, as 2. L1 is kept because it holds a text element, though an empty
    // one, while K1 has no text element at all.
    const std::vector<std::pair<std::string_view, std::string_view>> cells = {
        {"A1", "none"},
        {"B1", "none"},
        {"C1", "none"},
        {"D1", R"({"t":null,"v":null,"f":null,"s":1})"},
        {"E1", "none"},
        {"F1", R"({"t":null,"v":null,"f":null,"s":1})"},
        {"G1", R"({"t":null,"v":null,"f":"=\"a\"","s":2})"},
        {"H1", R"({"t":null,"v":null,"f":"=1=1","s":2})"},
        {"I1", "none"},
        {"J1", "none"},
        {"K1", "none"},
        {"L1", R"({"t":"s","v":"","f":null,"s":2})"},
        {"M1", "none"},
        {"N1", R"({"t":null,"v":null,"f":null,"s":1})"},
    };
    for (const auto& [address, expected] : cells) EXPECT_EQ(cellJson(sheet, address), expected) << address;
    // The six are D1, F1, G1, H1, L1 and N1. The check also catches stray padding cells in the
    // last row, which the table above does not look at.
    EXPECT_EQ(sheet.cells.size(), 6u);
    EXPECT_TRUE(book.warnings.empty()) << book.warnings.front();
}

// A date cell holding only a time of day becomes a fraction of a day, and a spelling that is not
// accepted stays as text. Both keep the cell's style.
TEST(XlsxReaderTest, IsoCellsOfATimeAloneAreTimes) {
    struct Case {
        std::string_view written;
        std::optional<double> seconds;  // of the day; none: kept as text
    };
    // The accepted spellings give seconds since midnight: 10:10:10 is 10*3600 + 10*60 + 10 =
    // 36610. Seconds may be left out or carry decimals, and blanks around the time do no harm.
    // Hour 24, minute 60, a zone letter, a one-digit second and a trailing dot without decimals
    // are all refused.
    const std::vector<Case> cases = {
        {"10:10:10", 36610},  {"23:44:51.894", 85491.894}, {"00:00", 0},         {" 10:10 ", 36600},
        {"24:00:00", std::nullopt}, {"10:60", std::nullopt}, {"10:10:10Z", std::nullopt}, {"10:10:1", std::nullopt},
        {"10:10:10.", std::nullopt},
    };
    std::string row = "<row r=\"1\">";
    // Case i goes to column i + 1 of row 1, and the check loop uses the same rule to find it
    // again.
    for (std::size_t i = 0; i < cases.size(); ++i)
        row += "<c r=\"" + model::columnLetters(static_cast<int>(i) + 1) + "1\" t=\"d\" s=\"1\"><v>" +
               std::string(cases[i].written) + "</v></c>";
    auto parts = workbookParts({{"Horas", rowsXml(row + "</row>")}});
    parts.emplace_back("xl/styles.xml", R"(<styleSheet><cellXfs><xf numFmtId="0"/><xf numFmtId="21"/></cellXfs></styleSheet>)");
    const ImportResult result = importParts(parts);
    const model::Sheet& sheet = imported(result).workbook.sheetAt(0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const model::Cell* cell = sheet.findCell(1, static_cast<int>(i) + 1);
        ASSERT_NE(cell, nullptr) << cases[i].written;
        EXPECT_EQ(cell->style, 1) << cases[i].written;
        // This tests whether seconds are present, not whether they differ from zero, so "00:00"
        // with its 0 is still checked as a time.
        if (cases[i].seconds) {
            EXPECT_EQ(cell->kind, model::CellKind::Date) << cases[i].written;
            // Times are stored as a share of the day, so 36610 seconds become 36610 / 86400, about
            // 0.4237.
            EXPECT_DOUBLE_EQ(std::get<double>(cell->value), *cases[i].seconds / 86400) << cases[i].written;
        } else {
            // Refused spellings come back exactly as written, with no value guessed from the part
            // that would parse.
            EXPECT_EQ(cell->value, model::CellValue(std::string(cases[i].written))) << cases[i].written;
        }
    }
}

// Excel's own date codes end in a text section: what the number sections show decides.
TEST(XlsxReaderTest, WorkbooksCountingFrom1904KeepTheirLengthsOfTime) {
    // `written` is the serial in the file and `stored` the one expected after import. `date` is
    // false for the formats whose cell has to stay an ordinary number.
    struct Case {
        std::string_view code;
        double written;
        double stored;
        bool date = true;
    };
    // A length of 255 h 10 min 10 s is about 10.63 days. It holds whole days, yet under an
    // elapsed-hours format it must not move.
    const double elapsed = (255 * 3600 + 10 * 60 + 10) / 86400.0;
    // `std::to_chars` without a precision writes the shortest text that reads back as the same
    // double. `std::to_string` would cut the value to six decimals and spoil the comparison. The
    // 32 characters are enough for any double in this form.
    const auto shortest = [](double value) {
        char buffer[32];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    };
    // Dates counted from 1904 move by 1462 days, so 40000 becomes 41462. Formats with bracketed
    // hours show lengths of time and keep their value. A clock format keeps 0.5 but moves 1 to
    // 1463, because that value contains a whole day. Codes with only a text section, or with
    // number digits before it, stay numbers and do not move.
    const std::vector<Case> cases = {
        {"[h]:mm:ss", elapsed, elapsed}, {"h:mm", 0.5, 0.5}, {"mm:ss", 0.01, 0.01},
        // A time of day whose value holds a day is a date-time: it moves with the dates.
        {"h:mm:ss", 40831.37, 42293.37}, {"h:mm AM/PM", 1, 1463}, {"[h]:mm", 40831.37, 40831.37},
        {"dd/mm/yyyy", 40000, 41462},    {"d/m/yyyy h:mm", 40000.5, 41462.5}, {"mmm", 40000, 41462},
        {"yyyy\\-mm\\-dd;@", 1, 1463},  {"[$-409]d\\-mmm\\-yy;@", 40000, 41462}, {"[h]:mm;@", elapsed, elapsed},
        {"0.00;@", 40000, 40000, false}, {"@", 40000, 40000, false},        {"dd@", 40000, 40000, false},
    };
    std::string formats, xfs = "<xf numFmtId=\"0\"/>", cells;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Custom number formats start at 164, as lower ids belong to the built-in ones. Case i
        // gets id 164 + i and style i + 1, because style 0 is the plain default put first.
        const std::string id = std::to_string(164 + i);
        formats += "<numFmt numFmtId=\"" + id + "\" formatCode=\"" + std::string(cases[i].code) + "\"/>";
        xfs += "<xf numFmtId=\"" + id + "\"/>";
        cells += "<c r=\"" + model::columnLetters(static_cast<int>(i) + 1) + "1\" s=\"" + std::to_string(i + 1) +
                 "\"><v>" + shortest(cases[i].written) + "</v></c>";
    }
    auto parts = workbookParts({{"H", rowsXml("<row r=\"1\">" + cells + "</row>")}}, "");
    // Entry 1 is the workbook part. The 8 is the length of "<sheets>", which is written back after
    // the new element; if the text were not found, `replace` would throw.
    parts[1].second.replace(parts[1].second.find("<sheets>"), 8, "<workbookPr date1904=\"1\"/><sheets>");
    parts.emplace_back("xl/styles.xml", "<styleSheet><numFmts>" + formats + "</numFmts><cellXfs>" + xfs +
                                            "</cellXfs></styleSheet>");
    const ImportResult result = importParts(parts);
    const model::Sheet& sheet = imported(result).workbook.sheetAt(0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const model::Cell* cell = sheet.findCell(1, static_cast<int>(i) + 1);
        ASSERT_NE(cell, nullptr) << cases[i].code;
        EXPECT_EQ(cell->kind, cases[i].date ? model::CellKind::Date : model::CellKind::Number) << cases[i].code;
        // Compared with a tolerance of a few units in the last place, since adding 1462 to a value
        // such as 40831.37 can round.
        EXPECT_DOUBLE_EQ(std::get<double>(cell->value), cases[i].stored) << cases[i].code;
    }
}

// A row without a number follows the last valid one, and a cell without a reference follows its
// left neighbour. Row 5 is therefore followed by row 6, and the cell after C6 is D6.
TEST(XlsxReaderTest, RowsAndCellsWithoutReferencesFollowTheirNeighbours) {
    const ImportResult result = importParts(workbookParts({{"H", rowsXml(
        R"(<row r="5"><c><v>1</v></c></row><row><c r="C6"><v>2</v></c><c><v>3</v></c></row>)"
        R"(<row r="0"><c><v>4</v></c><c r="XFE1"><v>5</v></c><c r="B9"><v>6</v></c></row><row><c><v>7</v></c></row>)")}}));
    // The row numbered 0 is not valid, so its unreferenced 4 has no place and is dropped, as is
    // XFE1, one column past the last. B9 is kept through its own reference. Neither that row nor
    // B9 moves the row count, so the next unnumbered row is 7.
    const model::Sheet& sheet = imported(result).workbook.sheetAt(0);
    EXPECT_EQ(cellJson(sheet, "A5"), R"({"t":"n","v":1,"f":null,"s":0})");
    EXPECT_EQ(cellJson(sheet, "D6"), R"({"t":"n","v":3,"f":null,"s":0})");
    EXPECT_EQ(cellJson(sheet, "B9"), R"({"t":"n","v":6,"f":null,"s":0})");
    EXPECT_EQ(cellJson(sheet, "A7"), R"({"t":"n","v":7,"f":null,"s":0})");
    // The five are A5, C6, D6, B9 and A7, which proves that the values 4 and 5 were stored
    // nowhere.
    EXPECT_EQ(sheet.cells.size(), 5u);
}

// Covers XML spellings that a quick scan for cells could easily misread: namespace prefixes,
// character references, comments inside text, CDATA and cells nested in a foreign element.
TEST(XlsxReaderTest, MarkupMeansWhatItMeantToTheTree) {
    // Every element carries a prefix, and the merge range starts with a character reference for
    // the letter A, so "&#65;1:B1" has to read as A1:B1.
    const std::string prefixed =
        R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetViews>)"
        R"(<x:sheetView zoomScale="150"/></x:sheetViews><x:sheetData><x:row r="1"><x:c r="A1" t="inlineStr">)"
        R"(<x:is><x:t>hola</x:t></x:is></x:c><x:c r="B1"><x:v>2</x:v></x:c></x:row></x:sheetData>)"
        R"(<x:mergeCells><x:mergeCell ref="&#65;1:B1"/></x:mergeCells></x:worksheet>)";
    // A1 has two values around its formula, and the value of B1 is a single blank. F1 sits inside
    // an element that is not part of the row's own structure. Row 2 gives its hidden flag as
    // "true" rather than 1.
    const std::string plain = rowsXml(
        R"(<row r="1"><c r="A1"><v>1</v><f>2+3</f><v>9</v></c><c r="B1"><v> </v></c><c r="C1" t="str"><v>a<!--x-->b</v></c>)"
        R"(<c r="D1"><f><![CDATA[1<2]]></f></c><c r="E1" t="inlineStr"><is><t xml:space="preserve">  </t></is></c>)"
        R"(<extra><c r="F1"><v>5</v></c></extra></row><row r="2" customHeight="1" ht="30" hidden="true"><c><v>7</v></c></row>)");
    const ImportResult result = importParts(workbookParts({{"P", prefixed}, {"Q", plain}}));
    const ImportedWorkbook& book = imported(result);
    const model::Sheet& p = book.workbook.sheetAt(0);
    EXPECT_EQ(cellJson(p, "A1"), R"({"t":"s","v":"hola","f":null,"s":0})");
    EXPECT_EQ(cellJson(p, "B1"), R"({"t":"n","v":2,"f":null,"s":0})");
    EXPECT_EQ(p.merged.items(), std::vector<std::string>{"A1:B1"});
    EXPECT_DOUBLE_EQ(p.zoom, 1.5);
    const model::Sheet& q = book.workbook.sheetAt(1);
    EXPECT_EQ(cellJson(q, "A1"), R"({"t":"n","v":1,"f":"=2+3","s":0})");  // the first "v" counts
    // A value made only of blanks counts as the number 0, not as an empty cell.
    EXPECT_EQ(cellJson(q, "B1"), R"({"t":"n","v":0,"f":null,"s":0})");
    EXPECT_EQ(cellJson(q, "C1"), R"({"t":"s","v":"ab","f":null,"s":0})");
    EXPECT_EQ(cellJson(q, "D1"), R"({"t":null,"v":null,"f":"=1<2","s":0})");
    EXPECT_EQ(cellJson(q, "E1"), R"({"t":"s","v":"  ","f":null,"s":0})");
    EXPECT_EQ(cellJson(q, "F1"), "none");  // only the cells of a row are its cells
    EXPECT_EQ(cellJson(q, "A2"), R"({"t":"n","v":7,"f":null,"s":0})");
    EXPECT_TRUE(q.hiddenRows.contains(2));
    // Heights are written in points and stored in pixels at 96 to 72, so 30 points become 40.
    EXPECT_EQ(q.rowHeights.at("2"), 40);
    EXPECT_TRUE(book.warnings.empty()) << book.warnings.front();
}

// Checks that text survives being handed to the parser in pieces, and that a UTF-16 sheet can
// stand beside a UTF-8 one in the same package.
TEST(XlsxReaderTest, PartsInManyPiecesAndInUtf16ReadWhole) {
    // Stored, so the pieces fall where the bytes say: a two-byte letter straddles the first cut.
    std::string rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>";
    // The offset at which the letters of A1 begin: the position where rows are inserted in an
    // empty sheet plus the length of the opening tags just written.
    const std::size_t before = rowsXml("").find("</sheetData>") + rows.size();
    // Pads with "a" up to byte 16383, so the two bytes of "ñ" fall at 16383 and 16384, on either
    // side of a cut at 16384. If the sheet's opening text ever grew past that offset, the unsigned
    // subtraction would wrap.
    rows += std::string(16383 - before, 'a') + "ñ</t></is></c></row>";
    for (int r = 2; r <= 3000; ++r) rows += "<row r=\"" + std::to_string(r) + "\"><c><v>" + std::to_string(r) + "</v></c></row>";
    const std::string large = rowsXml(rows);
    // Guards the arithmetic above: a change in the helper's markup stops the test here instead of
    // quietly moving the letter away from the cut.
    ASSERT_EQ(large.substr(16383, 2), "ñ");
    // The two bytes are the little-endian byte order mark. Each ASCII character then follows as
    // its own byte and a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (const char c : rowsXml(R"(<row r="1"><c r="A1"><v>42</v></c></row>)")) {
        utf16 += c;
        utf16 += '\0';
    }
    // The package is built here rather than by `importParts`, because the level 0 that stores the
    // parts uncompressed has to be passed.
    const ImportResult result = readXlsxBytes(testsupport::package(workbookParts({{"L", large}, {"U", utf16}}), 0), {});
    const ImportedWorkbook& book = imported(result);
    const model::Sheet& sheet = book.workbook.sheetAt(0);
    const model::Cell* first = sheet.findCell(1, 1);
    ASSERT_NE(first, nullptr);
    // The ending shows that the letter was joined again from its two halves, with nothing lost
    // before it.
    EXPECT_TRUE(std::get<model::Text>(first->value).view().ends_with("aañ"));
    // One cell from the long text and one from each of rows 2 to 3000.
    EXPECT_EQ(sheet.cells.size(), 3000u);
    EXPECT_EQ(cellJson(sheet, "A3000"), R"({"t":"n","v":3000,"f":null,"s":0})");
    EXPECT_EQ(cellJson(book.workbook.sheetAt(1), "A1"), R"({"t":"n","v":42,"f":null,"s":0})");
}

// Each part's ASCII text in UTF-16, after a declaration that names the encoding.
std::string inUtf16(std::string_view text, std::string_view mark, bool littleEndian, std::string_view encoding) {
    std::string bytes(mark);
    for (const char c : "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?>" + std::string(text)) {
        bytes += littleEndian ? c : '\0';
        bytes += littleEndian ? '\0' : c;
    }
    return bytes;
}

// Goes beyond the sheet alone: content types, relationships, workbook, strings and worksheet are
// all recoded, so a part read by another route would fail here too.
TEST(XlsxReaderTest, EveryPartReadsInUtf16WithOrWithoutAByteOrderMark) {
    struct Form {
        std::string_view mark;
        bool littleEndian;
        std::string_view encoding;
    };
    // Two forms carry a byte order mark and three do not. Without one, the order has to come from
    // the declaration or from the way its first bytes lie; the last form names plain UTF-16 and is
    // big-endian.
    for (const Form& form : {Form{"\xFF\xFE", true, "UTF-16"}, Form{"\xFE\xFF", false, "UTF-16"},
                             Form{"", true, "UTF-16LE"}, Form{"", false, "UTF-16BE"}, Form{"", false, "UTF-16"}}) {
        auto parts = workbookParts({{"Hoja", rowsXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>42</v></c></row>)")}});
        parts.emplace_back("xl/sharedStrings.xml", "<sst><si><t>texto</t></si></sst>");
        // Runs after the shared strings were added, so that they are recoded as well.
        for (auto& [name, text] : parts) text = inUtf16(text, form.mark, form.littleEndian, form.encoding);
        const ImportResult result = importParts(parts);
        const ImportedWorkbook& book = imported(result);
        ASSERT_EQ(book.workbook.ownedSheets.size(), 1u) << form.encoding;
        EXPECT_EQ(book.workbook.sheetAt(0).name, "Hoja");
        EXPECT_EQ(cellJson(book.workbook.sheetAt(0), "A1"), R"({"t":"s","v":"texto","f":null,"s":0})") << form.encoding;
        EXPECT_EQ(cellJson(book.workbook.sheetAt(0), "B1"), R"({"t":"n","v":42,"f":null,"s":0})") << form.encoding;
        EXPECT_TRUE(book.warnings.empty()) << book.warnings.front();
    }
}

// One sheet carries view settings, sizes, hidden rows and columns and merges, several written
// untidily: lowercase references, double blanks, ranges past the last column and an empty merge.
TEST(XlsxReaderTest, ViewsSizesHiddenAxesAndMerges) {
    const ImportResult result = importParts(workbookParts({{"V", sheetXml(
        R"(<sheetPr><tabColor theme="4"/></sheetPr><sheetViews><sheetView showGridLines="0" zoomScale="85">)"
        R"(<pane ySplit="1" activePane="bottomLeft" state="frozen"/><selection activeCell="A1"/>)"
        R"(<selection pane="bottomLeft" activeCell="b2" sqref="a1:b3  d5"/></sheetView></sheetViews>)"
        R"(<sheetFormatPr defaultColWidth="9.140625" defaultRowHeight="15"/>)"
        R"(<cols><col min="1" max="16384" hidden="1"/><col min="2" max="3" width="0" hidden="1"/><col min="16300" max="99999" width="1"/><col min="5" max="5" width="0.01"/></cols>)"
        R"(<sheetData><row r="2" ht="15" customHeight="1" hidden="1"/><row r="3" ht="30"/></sheetData>)"
        R"(<mergeCells><mergeCell ref=" a1:b2 "/><mergeCell ref=""/></mergeCells>)")}}));
    const model::Sheet& sheet = imported(result).workbook.sheetAt(0);
    EXPECT_EQ(sheet.tabColor, "#4472C4");
    EXPECT_FALSE(sheet.gridlines);
    EXPECT_DOUBLE_EQ(sheet.zoom, 0.85);
    EXPECT_EQ(sheet.freezeRows, 1);
    EXPECT_EQ(sheet.freezeCols, 0);
    // There are two selections, and the one for the active pane, bottomLeft, wins over the A1 of
    // the first. Its lowercase b2 is stored in capitals, and the double blank in its range list
    // does not create an empty entry.
    EXPECT_EQ(sheet.activeCell, "B2");
    EXPECT_EQ(sheet.selections, (std::vector<std::string>{"A1:B3", "D5"}));
    // Widths are given in characters and stored in pixels. At 7 pixels a character, 9.140625 gives
    // 63.98, which rounds to 64.
    EXPECT_EQ(sheet.defaultColWidth, 64);
    EXPECT_EQ(sheet.defaultRowHeight, 20);
    // Three widths come from columns 2, 3 and 5. The range 16300 to 99999 is cut at the last
    // column, 16384, and adds 85. The first entry spans the whole sheet without a width and adds
    // none.
    EXPECT_EQ(sheet.colWidths.size(), 3u + 85u);
    EXPECT_EQ(sheet.colWidths.at("B"), 0);
    EXPECT_EQ(sheet.colWidths.at("XFD"), 7);
    // Column 5 has no hidden mark, but its width of 0.01 is too small to show, so it counts as
    // hidden. The entry that hides all 16384 columns adds nothing, which is why column 1 is
    // missing here.
    EXPECT_EQ(sheet.hiddenCols, (std::set<std::int32_t>{2, 3, 5}));
    EXPECT_EQ(sheet.rowHeights.size(), 2u);
    EXPECT_EQ(sheet.rowHeights.at("2"), 20);
    EXPECT_EQ(sheet.rowHeights.at("3"), 40);
    EXPECT_EQ(sheet.hiddenRows, (std::set<std::int32_t>{2}));
    // The range is trimmed and put in capitals, and the merge with an empty reference is skipped.
    EXPECT_EQ(sheet.merged.items(), (std::vector<std::string>{"A1:B2"}));
}

// Excel writes the height it fitted to a row's text without customHeight: it shows all the same.
TEST(XlsxReaderTest, RowHeightWithOrWithoutCustomHeight) {
    // The height counts whenever it is a number, whatever customHeight says: 30 points give 40
    // pixels and 12.75 give 17. With no height, or the unreadable "alto", the row gets no entry
    // and falls back to the sheet's default.
    const struct {
        std::string_view row;
        std::optional<double> pixels;  // none: the sheet's default
    } cases[] = {
        {R"(<row r="2" ht="30"/>)", 40},
        {R"(<row r="2" ht="30" customHeight="1"/>)", 40},
        {R"(<row r="2" ht="30" customHeight="false"/>)", 40},
        {R"(<row r="2" ht="12.75" customHeight="0"><c r="A2"><v>1</v></c></row>)", 17},
        {R"(<row r="2" customHeight="1"><c r="A2"><v>1</v></c></row>)", std::nullopt},
        {R"(<row r="2"><c r="A2"><v>1</v></c></row>)", std::nullopt},
        {R"(<row r="2" ht="alto"/>)", std::nullopt},
    };
    for (const auto& sample : cases) {
        // Each row is read with cell scanning on and off, and the two ways must agree. The failure
        // text says which of them went wrong.
        for (const bool scanned : {true, false}) {
            XlsxReadOptions options;
            options.scanCells = scanned;
            const ImportResult result = importParts(
                workbookParts({{"H", sheetXml(R"(<sheetFormatPr defaultRowHeight="15"/><sheetData>)" + std::string(sample.row) +
                                              "</sheetData>")}}),
                options);
            const model::Sheet& sheet = imported(result).workbook.sheetAt(0);
            EXPECT_EQ(sheet.defaultRowHeight, 20) << sample.row;
            const auto height = sheet.rowHeights.find("2");
            // Turns a missing entry into an empty optional, so "no height of its own" is compared
            // as such and does not pass for a height of 0.
            EXPECT_EQ(height != sheet.rowHeights.end() ? std::optional<double>(height->second) : std::nullopt, sample.pixels)
                << sample.row << (scanned ? " scanned" : " by expat");
        }
    }
}

// Neither kind of protection is kept: one line for the sheets and one for the
// structure say so for the whole workbook, and only when the file turned it on.
TEST(XlsxReaderTest, DroppedProtectionIsToldOnceWhenItWasOn) {
    // Puts the protection element after the cells, so the check on A1 further down also shows that
    // it does not disturb them.
    const auto sheetWith = [](std::string_view protection) {
        return sheetXml(R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData>)" + std::string(protection));
    };
    const std::string protectedSheet = sheetWith(R"(<sheetProtection sheet="1" objects="1"/>)");
    const std::string openSheet = rowsXml(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
    const std::string sheets(kProtectionDroppedWarning);
    const std::string structure(kStructureProtectionDroppedWarning);
    // A sheet counts as protected only when its `sheet` attribute is on; other attributes alone do
    // not count. For the workbook, any lock that is on counts, and so does a password or hash,
    // even with lockStructure="0". Two protected sheets still give a single line, and the
    // structure line comes before the one for sheets.
    const struct {
        std::string_view name;
        std::vector<std::pair<std::string, std::string>> sheets;
        std::string_view workbookInside;
        std::vector<std::string> warnings;
    } cases[] = {
        {"none", {{"A", openSheet}, {"B", openSheet}}, "", {}},
        {"one sheet", {{"A", openSheet}, {"B", protectedSheet}}, "", {sheets}},
        {"every sheet", {{"A", protectedSheet}, {"B", protectedSheet}}, "", {sheets}},
        {"sheet true", {{"A", sheetWith(R"(<sheetProtection sheet="true"/>)")}}, "", {sheets}},
        {"sheet off", {{"A", sheetWith(R"(<sheetProtection sheet="0" formatCells="0"/>)")}}, "", {}},
        {"sheet unset", {{"A", sheetWith(R"(<sheetProtection selectLockedCells="1"/>)")}}, "", {}},
        {"structure", {{"A", openSheet}}, R"(<workbookProtection lockStructure="1"/>)", {structure}},
        {"windows", {{"A", openSheet}}, R"(<workbookProtection lockWindows="true"/>)", {structure}},
        {"revision", {{"A", openSheet}}, R"(<workbookProtection lockRevision="1"/>)", {structure}},
        {"password", {{"A", openSheet}}, R"(<workbookProtection workbookPassword="CC3D"/>)", {structure}},
        {"hash",
         {{"A", openSheet}},
         R"(<workbookProtection workbookAlgorithmName="SHA-512" workbookHashValue="aGFzaA==" lockStructure="0"/>)",
         {structure}},
        {"empty workbook element", {{"A", openSheet}}, "<workbookProtection/>", {}},
        {"locks off", {{"A", openSheet}}, R"(<workbookProtection lockStructure="0" lockWindows="false"/>)", {}},
        {"both", {{"A", protectedSheet}}, R"(<workbookProtection lockStructure="1"/>)", {structure, sheets}},
    };
    for (const auto& sample : cases) {
        for (const bool scanned : {true, false}) {
            XlsxReadOptions options;
            options.scanCells = scanned;
            const ImportResult result = importParts(workbookParts(sample.sheets, sample.workbookInside), options);
            const ImportedWorkbook& book = imported(result);
            EXPECT_EQ(book.warnings, sample.warnings) << sample.name;
            EXPECT_EQ(cellJson(book.workbook.sheetAt(0), "A1"), R"({"t":"n","v":1,"f":null,"s":0})") << sample.name;
        }
    }
}

// Of four sheets, the second becomes a chart sheet and the fourth is broken XML. The rest checks
// that ids, the active sheet and sheet-bound names still land correctly once positions have
// shifted.
TEST(XlsxReaderTest, SheetsDroppedWithWarningsAndNamesPlacedByPosition) {
    auto parts = workbookParts({{"Uno", rowsXml("")}, {"Graf", rowsXml("")}, {"Tres", rowsXml("")}, {"Cuatro", "<bad"}},
                               R"(<bookViews><workbookView activeTab="1"/></bookViews><definedNames>)"
                               R"(<definedName name="Tasa">0.21</definedName><definedName name="Local" localSheetId="2">Tres!$A$1</definedName>)"
                               R"(<definedName name="Perdido" localSheetId="1">1</definedName><definedName name="Vacio"></definedName>)"
                               R"(<definedName name="_xlnm.Print_Area">Uno!$A$1</definedName></definedNames>)");
    // Entry 2 holds the workbook's relationships. The 21 is the length of "worksheets/sheet2.xml";
    // pointing it at the chart folder is what makes "Graf" something other than a worksheet.
    parts[2].second.replace(parts[2].second.find("worksheets/sheet2.xml"), 21, "chartsheets/sheet2.xml");
    parts.emplace_back("xl/media/image1.png", "x");
    parts.emplace_back("xl/media/image2.png", "x");
    parts.emplace_back("xl/drawings/vmlDrawing1.vml", "x");
    const ImportResult result = importParts(parts, {3000000, "Informe"});
    const ImportedWorkbook& book = imported(result);
    EXPECT_EQ(book.workbook.name, "Informe");
    ASSERT_EQ(book.workbook.ownedSheets.size(), 2u);
    // Ids number the sheets that were kept, so "Tres", third in the file, becomes s2.
    EXPECT_EQ(book.workbook.sheetAt(1).id, "s2");
    EXPECT_EQ(book.workbook.sheetAt(1).name, "Tres");
    // The file marks position 1 as active, which is the dropped "Graf". The choice passes to the
    // next sheet that was kept.
    EXPECT_EQ(book.workbook.activeSheetId, "s2");
    // Only "Tasa" remains at workbook level, with its number in Spanish form. The empty name, the
    // built-in print area and the name bound to the dropped sheet are all left out, without a
    // warning.
    EXPECT_EQ(book.workbook.definedNames.dump(-1), R"({"Tasa":"0,21"})");
    // localSheetId counts positions in the file, dropped sheets included, so 2 means "Tres" even
    // though it is now the second sheet.
    EXPECT_EQ(book.workbook.sheetAt(1).definedNames.dump(-1), R"({"Local":"Tres!$A$1"})");
    // Two pictures give one line, while every dropped sheet gets its own with its name and reason.
    EXPECT_EQ(book.warnings, (std::vector<std::string>{
                                 "Imágenes incrustadas descartadas",
                                 "Hoja \"Graf\" descartada (no es una hoja de cálculo, p.ej. hoja de gráfico)",
                                 "Hoja \"Cuatro\": XML inválido, descartada"}));
    EXPECT_TRUE(book.incomplete);
}

// A repeated name and one with a forbidden character are both replaced, and formulas and defined
// names that mention the sheet have to follow.
TEST(XlsxReaderTest, RepeatedAndForbiddenSheetNamesAreCleanedAndReferencesFollow) {
    // The formula stands in the first sheet but refers to the third, so the new names have to be
    // settled before any formula is rewritten.
    const ImportResult result = importParts(workbookParts(
        {{"Datos", rowsXml(R"(<row><c><f>Datos!A1+'A/B'!A1</f></c></row>)")}, {"Datos", rowsXml("")}, {"A/B", rowsXml("")}},
        R"(<definedNames><definedName name="Ref">'A/B'!$A$1</definedName></definedNames>)"));
    const ImportedWorkbook& book = imported(result);
    ASSERT_EQ(book.workbook.ownedSheets.size(), 3u);
    // The new names are read back from the book instead of being written here, so the test does
    // not depend on how a replacement name is formed.
    const std::string second = book.workbook.sheetAt(1).name;
    const std::string third = book.workbook.sheetAt(2).name;
    EXPECT_NE(second, "Datos");
    EXPECT_NE(third, "A/B");
    EXPECT_TRUE(hasWarning(book, "La hoja \"Datos\" se importa con el nombre \"" + second + "\""));
    EXPECT_TRUE(hasWarning(book, "La hoja \"A/B\" se importa con el nombre \"" + third + "\""));
    const model::Cell* cell = book.workbook.sheetAt(0).findCell(1, 1);
    ASSERT_NE(cell, nullptr);
    // The reference to "Datos" stays with the first sheet of that name, which keeps it. Only the
    // reference to "A/B" changes, with whatever quoting its new name needs.
    EXPECT_EQ(*cell->formula, "=Datos!A1+" + formula::quoteSheetName(third) + "!A1");
    EXPECT_EQ(book.workbook.definedNames.get("Ref").asString(), formula::quoteSheetName(third) + "!$A$1");
}

// Both supporting parts fail in different ways, one through an unclosed element and the other
// through a DOCTYPE, yet the cells are still imported.
TEST(XlsxReaderTest, UnreadableSharedStringsAndStylesWarnAndMarkTheImportIncomplete) {
    auto parts = workbookParts({{"H", rowsXml(R"(<row><c t="s"><v>0</v></c><c s="1"><v>45000</v></c></row>)")}});
    parts.emplace_back("xl/sharedStrings.xml", "<sst><si><t>a</t></si>");
    parts.emplace_back("xl/styles.xml", "<!DOCTYPE x><styleSheet/>");
    const ImportResult result = importParts(parts);
    const ImportedWorkbook& book = imported(result);
    // The DOCTYPE leads to two lines: one for the refused part and one for what the loss of the
    // styles means to the reader of the book.
    EXPECT_EQ(book.warnings,
              (std::vector<std::string>{
                  "Los textos compartidos (xl/sharedStrings.xml) no se pudieron leer: las celdas de texto se importan vacías",
                  "Parte styles.xml con DOCTYPE (posible XXE): descartada",
                  "Los estilos (xl/styles.xml) no se pudieron leer: se usan los estilos por defecto y las fechas quedan "
                  "como números"}));
    EXPECT_TRUE(book.incomplete);
    // With the strings lost, a text cell stays in place as an empty text rather than vanishing.
    // The second cell keeps its number but can no longer be known as a date.
    EXPECT_EQ(cellJson(book.workbook.sheetAt(0), "A1"), R"({"t":"s","v":"","f":null,"s":0})");
    EXPECT_EQ(cellJson(book.workbook.sheetAt(0), "B1"), R"({"t":"n","v":45000,"f":null,"s":0})");
}

// One cell takes its 40000 characters from the shared strings and the other holds them inline.
// Both end at 32767, and the warning appears once for the whole import.
TEST(XlsxReaderTest, LongTextsAreCutOnceWithAWarning) {
    const std::string longText(40000, 'x');
    auto parts = workbookParts({{"H", rowsXml(R"(<row><c t="s"><v>0</v></c><c t="inlineStr"><is><t>)" + longText +
                                              "</t></is></c></row>")}});
    parts.emplace_back("xl/sharedStrings.xml", "<sst><si><t>" + longText + "</t></si></sst>");
    const ImportResult result = importParts(parts);
    const ImportedWorkbook& book = imported(result);
    EXPECT_EQ(std::get<model::Text>(book.workbook.sheetAt(0).findCell(1, 1)->value).size(), 32767u);
    EXPECT_EQ(std::get<model::Text>(book.workbook.sheetAt(0).findCell(1, 2)->value).size(), 32767u);
    EXPECT_EQ(book.warnings, (std::vector<std::string>{"Textos de más de 32.767 caracteres recortados"}));
}

// Covers the limits for cell text and for formulas, with inputs far longer than what is kept. A
// text is shortened, whereas an overlong formula is dropped whole and the cell keeps only its
// stored value.
TEST(XlsxReaderTest, TextsAreCutAsTheyAreReadAndOverlongFormulasDropped) {
    const std::string cut = "Textos de más de 32.767 caracteres recortados";
    const std::string dropped = "Hoja \"Largo\" celda B2: fórmula de más de 8.192 caracteres descartada";
    const auto repeated = [](std::string_view piece, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i) text += piece;
        return text;
    };
    // 4095 times "1+" is 8190 characters, and "11" brings it to exactly 8192, the longest formula
    // that is accepted. The equals sign added on import does not count.
    const std::string sum8192 = repeated("1+", 4095) + "11";
    // One case describes row 2 as written and cell B2 as expected. An empty `sharedString` means
    // the package gets no string table.
    struct Case {
        std::string label;
        std::string cells;  // of row 2
        std::string sharedString;
        model::CellValue value;  // of B2
        std::optional<std::string> formula;
        std::vector<std::string> warnings;
    };
    // The text limit counts characters after decoding: 32767 letters "é" take 65534 bytes, and
    // each seven-character escape counts as one "A". With rich text the first run already fills
    // the limit, so no "b" appears. Two more characters make the formula 8194 long and drop it.
    // When that formula is a shared master, B3 loses its formula too, which the second warning
    // says.
    const std::vector<Case> cases = {
        {"inline", R"(<c r="B2" t="inlineStr"><is><t>)" + std::string(300000, 'x') + "</t></is></c>", "",
         std::string(32767, 'x'), std::nullopt, {cut}},
        {"two-byte letters", R"(<c r="B2" t="str"><v>)" + repeated("é", 300000) + "</v></c>", "", repeated("é", 32767),
         std::nullopt, {cut}},
        {"escapes", R"(<c r="B2" t="str"><v>)" + repeated("_x0041_", 40000) + "</v></c>", "", std::string(32767, 'A'),
         std::nullopt, {cut}},
        {"rich runs", R"(<c r="B2" t="inlineStr"><is><r><t>)" + std::string(200000, 'a') + "</t></r><r><t>" +
                          std::string(200000, 'b') + "</t></r></is></c>",
         "", std::string(32767, 'a'), std::nullopt, {cut}},
        {"blanks first", R"(<c r="B2" t="inlineStr"><is><t>)" + std::string(300000, ' ') + "<!-- -->x</t></is></c>", "",
         std::string(32767, ' '), std::nullopt, {cut}},
        {"shared string", R"(<c r="B2" t="s"><v>0</v></c>)", std::string(300000, 'x'), std::string(32767, 'x'),
         std::nullopt, {cut}},
        {"formula at the limit", "<c r=\"B2\"><f>" + sum8192 + "</f><v>4</v></c>", "", 4.0, "=" + sum8192, {}},
        {"formula past the limit", "<c r=\"B2\"><f>" + sum8192 + "+1</f><v>4</v></c>", "", 4.0, std::nullopt, {dropped}},
        {"formula past what is kept", "<c r=\"B2\"><f>" + repeated("1+", 20000) + "1</f><v>4</v></c>", "", 4.0,
         std::nullopt, {dropped}},
        {"shared master", R"(<c r="B2"><f t="shared" si="0" ref="B2:B3">)" + sum8192 + R"(+1</f><v>4</v></c>)"
                          R"(</row><row r="3"><c r="B3"><f t="shared" si="0"/><v>5</v></c>)",
         "", 4.0, std::nullopt,
         {dropped, "Fórmula compartida de más de 8.192 caracteres: las celdas que la comparten se importan solo con su valor"}},
    };
    for (const Case& c : cases) {
        auto parts = workbookParts({{"Largo", rowsXml("<row r=\"2\">" + c.cells + "</row>")}});
        if (!c.sharedString.empty())
            parts.emplace_back("xl/sharedStrings.xml", "<sst><si><t>" + c.sharedString + "</t></si></sst>");
        const ImportResult result = importParts(parts);
        const ImportedWorkbook& book = imported(result);
        const model::Cell* cell = book.workbook.sheetAt(0).findCell(2, 2);
        ASSERT_NE(cell, nullptr) << c.label;
        // Compared inside `EXPECT_TRUE`, so a failure prints the case label and not tens of
        // thousands of characters.
        EXPECT_TRUE(cell->value == c.value) << c.label;
        EXPECT_EQ(cell->formula ? std::optional<std::string>(*cell->formula) : std::nullopt, c.formula) << c.label;
        EXPECT_EQ(book.warnings, c.warnings) << c.label;
    }
}

// Each package is unusable for one reason, and the exact Spanish text is checked, since that is
// all the caller gets. Word, PowerPoint and OpenDocument spreadsheets are recognised and named.
TEST(XlsxReaderTest, PackagesThatCannotBeImported) {
    // Builds a valid one-sheet package and takes out a single part by its full name, leaving the
    // rest in order.
    const auto without = [](std::string_view name) {
        auto parts = workbookParts({{"H", rowsXml("")}});
        std::erase_if(parts, [name](const zip::PackageEntry& entry) { return entry.first == name; });
        return parts;
    };
    auto wordPackage = workbookParts({{"H", rowsXml("")}});
    wordPackage[0].second = "<Types><Override ContentType=\"wordprocessingml\"/></Types>";
    auto slidesPackage = workbookParts({{"H", rowsXml("")}});
    slidesPackage[0].second = "<Types><Override ContentType=\"presentationml\"/></Types>";
    auto badWorkbook = workbookParts({{"H", rowsXml("")}});
    badWorkbook[1].second = "<workbook>";
    std::string manySheets;
    // One sheet more than the 10000 allowed. They have no relationship behind them, so the count
    // has to be refused from the list itself.
    for (int i = 0; i < 10001; ++i) manySheets += "<sheet name=\"x\"/>";
    auto hugeList = workbookParts({});
    hugeList[1].second = "<workbook><sheets>" + manySheets + "</sheets></workbook>";

    std::string wide;
    // 10001 attributes with different names, since a repeated name would already make the XML
    // invalid and lead to another error.
    for (int i = 0; i < 10001; ++i) wide += " a" + std::to_string(i) + "=''";
    auto wideWorkbook = workbookParts({{"H", rowsXml("")}});
    // Replacing zero characters inserts the wide element just before the sheet list.
    wideWorkbook[1].second.replace(wideWorkbook[1].second.find("<sheets>"), 0, "<x" + wide + "/>");
    auto wideStrings = workbookParts({{"H", rowsXml(R"(<row><c t="s"><v>0</v></c></row>)")}});
    wideStrings.emplace_back("xl/sharedStrings.xml", "<sst><si" + wide + "><t>a</t></si></sst>");
    const std::string tooWide = "Elemento con más de 10.000 atributos; el archivo no se puede leer";
    // An OpenDocument package is recognised by its `mimetype` entry. Only the spreadsheet type
    // gets its own message; a text document falls back to the general one.
    const auto openDocument = [](std::string_view mimetype) {
        return std::vector<zip::PackageEntry>{{"mimetype", std::string(mimetype)}, {"content.xml", "<office:document-content/>"}};
    };

    // Too many attributes stop the whole import wherever they stand: in a row, a column, the
    // workbook or the shared strings. Empty cells count towards the limit although they would not
    // be stored, so three bare cells pass a limit of 2. With several sheets the message names the
    // one that went over, here "B", not the first or the last.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {errorOf(readXlsxBytes("not a zip", {})), "El archivo no es un ZIP válido (.xlsx)"},
        {errorOf(importParts(workbookParts({{"H", rowsXml("<row" + wide + "/>")}}))), tooWide},
        {errorOf(importParts(workbookParts({{"H", sheetXml("<sheetData/><cols><col" + wide + "/></cols>")}}))), tooWide},
        {errorOf(importParts(wideWorkbook)), tooWide},
        {errorOf(importParts(wideStrings)), tooWide},
        {errorOf(importParts(wordPackage)), "Es un documento de Word (.docx), no un libro"},
        {errorOf(importParts(slidesPackage)), "Es una presentación de PowerPoint (.pptx), no un libro"},
        {errorOf(importParts(without("[Content_Types].xml"))),
         "El archivo no es un libro de Excel (.xlsx): falta [Content_Types].xml de hoja de cálculo"},
        {errorOf(importParts(openDocument("application/vnd.oasis.opendocument.spreadsheet"))),
         "Es una hoja de cálculo OpenDocument (.ods): guárdala como .xlsx para abrirla"},
        {errorOf(importParts(openDocument("application/vnd.oasis.opendocument.text"))),
         "El archivo no es un libro de Excel (.xlsx): falta [Content_Types].xml de hoja de cálculo"},
        {errorOf(importParts(without("xl/workbook.xml"))), "El archivo no es un libro de Excel (.xlsx): falta xl/workbook.xml"},
        {errorOf(importParts(badWorkbook)), "xl/workbook.xml no es XML válido"},
        {errorOf(importParts(without("xl/_rels/workbook.xml.rels"))), "El libro no contiene ninguna hoja de cálculo utilizable"},
        {errorOf(importParts(hugeList)), "El libro tiene más de 10.000 hojas; importación abortada"},
        {errorOf(importParts(workbookParts({{"Grande", rowsXml("<row><c/><c/><c/></row>")}}), {2, "x"})),
         "La hoja \"Grande\" supera el límite de 2 celdas; importación abortada"},
        {errorOf(importParts(workbookParts({{"A", rowsXml("<row><c/><c/></row>")}, {"B", rowsXml("<row><c/><c/><c/></row>")},
                                    {"C", rowsXml("<row><c/></row>")}}),
                     {2, "x"})),
         "La hoja \"B\" supera el límite de 2 celdas; importación abortada"},
    };
    for (const auto& [error, expected] : cases) EXPECT_EQ(error, expected);
}

// The whole workbook may hold ten times the limit of one sheet. Each sheet here has 3 cells, just
// within its own limit, but eleven of them make 33 against 30.
TEST(XlsxReaderTest, WorkbookCellsAreBoundedOverAllSheets) {
    std::vector<std::pair<std::string, std::string>> sheets;
    for (int i = 0; i < 11; ++i) sheets.emplace_back("H" + std::to_string(i), rowsXml("<row><c/><c/><c/></row>"));
    EXPECT_EQ(errorOf(importParts(workbookParts(sheets), {3, "x"})),
              "El libro supera el límite de 30 celdas; importación abortada");
}

// Several sheets may point at the same part, and its cells count again for each sheet, because
// each one gets its own copy of them in the workbook.
TEST(XlsxReaderTest, APartReadBySeveralSheetsCountsItsCellsEachTime) {
    struct Case {
        std::string label;
        std::vector<int> parts;  // the part each sheet reads, by the number of cells it holds
        bool refused;
    };
    // With a limit of 4 per sheet the workbook may hold 40. Ten reads of 4 cells reach it and
    // eleven make 44. The mixed list has seven reads of 4 and four of 3, again 40, and one more
    // cell goes past it.
    const std::vector<Case> cases = {
        {"ten reads at the limit", std::vector<int>(10, 4), false},
        {"eleven reads past it", std::vector<int>(11, 4), true},
        {"two parts at the limit", {4, 3, 4, 3, 4, 3, 4, 3, 4, 4, 4}, false},
        {"two parts past it", {4, 3, 4, 3, 4, 3, 4, 3, 4, 4, 4, 1}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> sheets;
        for (std::size_t i = 0; i < c.parts.size(); ++i) sheets.emplace_back("H" + std::to_string(i), "");
        auto parts = workbookParts(sheets);
        // Removes the generated worksheets, since the sheets are about to share parts named after
        // their number of cells.
        std::erase_if(parts, [](const zip::PackageEntry& entry) { return entry.first.starts_with("xl/worksheets/"); });
        // This reference into the list is valid only until parts are added below, as growing the
        // vector may move its entries.
        std::string& rels = parts[2].second;
        for (std::size_t i = 0; i < c.parts.size(); ++i) {
            const std::string target = "worksheets/sheet" + std::to_string(i + 1) + ".xml";
            // The search includes ".xml", so looking for sheet 1 cannot match sheet 10 or 11 by
            // mistake.
            rels.replace(rels.find(target), target.size(), "worksheets/part" + std::to_string(c.parts[i]) + ".xml");
        }
        for (const int cells : {1, 3, 4}) {
            std::string row;
            for (int k = 0; k < cells; ++k) row += "<c><v>1</v></c>";
            parts.emplace_back("xl/worksheets/part" + std::to_string(cells) + ".xml", rowsXml("<row>" + row + "</row>"));
        }
        const ImportResult result = importParts(parts, {4, "x"});
        if (c.refused) {
            EXPECT_EQ(errorOf(result), "El libro supera el límite de 40 celdas; importación abortada") << c.label;
        } else {
            EXPECT_EQ(imported(result).workbook.ownedSheets.size(), c.parts.size()) << c.label;
        }
    }
}

// Tests the accounting by itself. Once a part has been read, its size is known, and every read
// still expected of it is counted in advance.
TEST(XlsxReaderTest, RepeatedPartsPromiseTheirCellsOnceRead) {
    ImportTotals totals;
    totals.maxCells = 30;
    RepeatedParts parts;
    for (int i = 0; i < 4; ++i) parts.expect("a");
    parts.expect("b");
    // The order matters: the cells are added to the totals before the read is finished, so the
    // question at the end compares all that was read plus all that is still promised.
    const auto read = [&](const std::string& path, std::int64_t cells) {
        parts.startRead(path);
        totals.cells += cells;
        parts.finishRead(path, cells);
        return parts.fits(totals);
    };
    EXPECT_TRUE(read("b", 6));    // 6 read, nothing promised
    EXPECT_TRUE(read("a", 6));    // 12 read, 18 to come
    EXPECT_TRUE(read("a", 6));    // 18 read, 12 to come
    // 25 cells are read by now and one more read of "a" is due. At its first size of 6 that makes
    // 31, past the limit of 30, though the cells read so far would still fit.
    EXPECT_FALSE(read("a", 7));   // a part read again counts what it was first
    ImportTotals over;
    over.maxCells = 30;
    RepeatedParts early;
    for (int i = 0; i < 6; ++i) early.expect("a");
    early.startRead("a");
    over.cells = 6;
    early.finishRead("a", 6);
    EXPECT_FALSE(early.fits(over));  // 6 read and 30 to come, before any of them is built
}

// A short file can ask for a vast number of formulas through one shared range. The whole range is
// therefore charged when its master is read, both in cells and in bytes of text, even though only
// A1 and A2 are written here.
TEST(XlsxReaderTest, ASharedFormulaCountsTheCellsOfItsRangeAtItsMaster) {
    std::string longMaster;
    std::string longerMaster;
    // B1 to B100 joined by plus signs: 18 + 270 + 4 characters of references and 99 signs, 391 in
    // all.
    for (int i = 1; i <= 100; ++i) longMaster += (i > 1 ? "+B" : "B") + std::to_string(i);
    for (int i = 1; i <= 200; ++i) longerMaster += (i > 1 ? "+B" : "B") + std::to_string(i);
    const auto master = [](std::string_view ref, std::string_view text) {
        return "<row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"" + std::string(ref) + "\" si=\"0\">" + std::string(text) +
               "</f><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"0\"/><v>1</v></c></row>";
    };
    struct Case {
        std::string label;
        std::string rows;
        std::int64_t maxCells;
        std::string error;  // empty: imported, A2 shifted
    };
    // With a limit of 4, A1:A4 passes and A1:A5 does not, in whichever direction it is written; an
    // empty range adds nothing. For the text, 391 bytes times 3,000,000 cells is 1.17 billion,
    // above the 1,073,741,824 of 1 GiB, whereas a million cells fit. The longer master would fit
    // at its written length, but not once its row numbers have grown.
    const std::vector<Case> cases = {
        {"within the sheet", master("A1:A4", "B1+1"), 4, ""},
        {"past the sheet", master("A1:A5", "B1+1"), 4, "La hoja \"F\" supera el límite de 4 celdas; importación abortada"},
        {"past the sheet, written backwards", master("A5:A1", "B1+1"), 4,
         "La hoja \"F\" supera el límite de 4 celdas; importación abortada"},
        {"no range", master("", "B1+1"), 4, ""},
        {"texts past the budget", master("A1:C1000000", longMaster), 3000000,
         "El libro supera el límite de 1 GiB de texto en celdas; importación abortada"},
        {"texts within the budget", master("A1:A1000000", longMaster), 3000000, ""},
        // 891 bytes at the master, twice that where its references reach row 1,000,000.
        {"moved texts past the budget", master("A1:A1000000", longerMaster), 3000000,
         "El libro supera el límite de 1 GiB de texto en celdas; importación abortada"},
    };
    for (const Case& c : cases) {
        const ImportResult result = importParts(workbookParts({{"F", rowsXml(c.rows)}}), {c.maxCells, "x"});
        if (!c.error.empty()) {
            EXPECT_EQ(errorOf(result), c.error) << c.label;
            continue;
        }
        const model::Cell* dependent = imported(result).workbook.sheetAt(0).findCell(2, 1);
        ASSERT_NE(dependent, nullptr) << c.label;
        ASSERT_TRUE(dependent->formula) << c.label;
        // A2 lies one row below the master, so B1 becomes B2 there. That shows the dependent
        // formula was really built and not just counted.
        EXPECT_TRUE(std::string_view(*dependent->formula).starts_with("=B2")) << c.label;
    }
}

// The folder is left out of the message, so an error shown to the user does not reveal where the
// file was looked for.
TEST(XlsxReaderTest, MissingFileNamesOnlyTheFile) {
    EXPECT_EQ(errorOf(readXlsx("datos/no.xlsx", {})), "Archivo no encontrado: no.xlsx");
}

// The parts of `workbookParts` moved from xl/ into `folder`, with root relationships naming `target`.
std::vector<zip::PackageEntry> relocated(std::vector<zip::PackageEntry> parts, std::string_view folder,
                                         std::string_view target) {
    for (auto& [name, text] : parts)
        if (name.starts_with("xl/")) name = std::string(folder) + name.substr(3);
    // The core properties come first, so the workbook has to be found by its relationship type and
    // not by taking the first entry.
    parts.emplace_back("_rels/.rels",
                       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                       R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
                       R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target=")" +
                           std::string(target) + R"("/></Relationships>)");
    return parts;
}

TEST(XlsxReaderTest, TheWorkbookPartIsTheOneTheRootRelationshipsName) {
    auto parts = workbookParts({{"Hoja", rowsXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>42</v></c></row>)")}});
    parts.emplace_back("xl/sharedStrings.xml", "<sst><si><t>texto</t></si></sst>");
    parts.emplace_back("xl/drawings/drawing1.xml", "<wsDr><twoCellAnchor/></wsDr>");
    const std::string drawings = "Dibujos/imágenes descartados (no soportados en la importación v1)";
    struct Case {
        std::string folder;
        std::string target;
        std::vector<std::string> warnings;
    };
    // The same workbook lies at the root, in another folder and in the usual one, with the target
    // written as relative, absolute or with dot segments. Strings and the drawing warning must be
    // found in each, which shows that both follow the workbook's folder.
    const std::vector<Case> cases = {
        {"", "workbook.xml", {drawings}},
        {"", "/workbook.xml", {drawings}},
        {"libro/", "libro/workbook.xml", {drawings}},
        {"xl/", "xl/workbook.xml", {drawings}},
        {"xl/", "./xl/../xl/workbook.xml", {drawings}},
    };
    for (const Case& c : cases) {
        const ImportResult result = importParts(relocated(parts, c.folder, c.target));
        const ImportedWorkbook& book = imported(result);
        ASSERT_EQ(book.workbook.ownedSheets.size(), 1u) << c.target;
        EXPECT_EQ(cellJson(book.workbook.sheetAt(0), "A1"), R"({"t":"s","v":"texto","f":null,"s":0})") << c.target;
        EXPECT_EQ(cellJson(book.workbook.sheetAt(0), "B1"), R"({"t":"n","v":42,"f":null,"s":0})") << c.target;
        EXPECT_EQ(book.warnings, c.warnings) << c.target;
    }
    EXPECT_EQ(errorOf(importParts(relocated(parts, "", "libro.xml"))),
              "El archivo no es un libro de Excel (.xlsx): falta libro.xml");
    // The parts do lie in xl/, but the root relationships name a workbook at the top. The named
    // target decides, and there is no return to the usual place when it is missing.
    EXPECT_EQ(errorOf(importParts(relocated(parts, "xl/", "workbook.xml"))),
              "El archivo no es un libro de Excel (.xlsx): falta workbook.xml");
}

// Writes a relationships part with ids rId1, rId2 and so on in list order. The caller gives just
// the last word of each type; an empty list gives a valid part without entries.
std::string sheetRelationships(const std::vector<std::pair<std::string, std::string>>& typesAndTargets) {
    std::string rels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    for (std::size_t i = 0; i < typesAndTargets.size(); ++i)
        rels += "<Relationship Id=\"rId" + std::to_string(i + 1) +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
                typesAndTargets[i].first + "\" Target=\"" + typesAndTargets[i].second + "\"/>";
    return rels + "</Relationships>";
}

// Only what is dropped is said: the shapes of notes and drawings without shapes lose nothing.
TEST(XlsxReaderTest, WarningsNameWhatIsDropped) {
    const std::string drawings = "Dibujos/imágenes descartados (no soportados en la importación v1)";
    const std::string comments =
        R"(<comments><authors><author>A</author></authors><commentList><comment ref="A1" authorId="0">)"
        R"(<text><t>nota</t></text></comment></commentList></comments>)";
    const std::string vml = "<xml><v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\"/></xml>";
    const std::string emptyDrawing = "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\"/>";
    const std::string anchoredDrawing =
        "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\"><xdr:twoCellAnchor/></xdr:wsDr>";
    // Three links inside the workbook, so the warning has to count them and use the plural. The
    // single-link case further down checks the singular.
    std::string links = "<hyperlinks>";
    for (const char* ref : {"A1", "A2", "A3"}) links += std::string("<hyperlink ref=\"") + ref + "\" location=\"H!B1\"/>";
    links += "</hyperlinks>";
    struct Case {
        std::string label;
        std::string worksheet;
        std::vector<zip::PackageEntry> extra;
        std::vector<std::string> warnings;
    };
    // Belongs to the first worksheet part, the only one each case creates. Renaming that part
    // would cut off all the relationships below.
    const std::string rels = "xl/worksheets/_rels/sheet1.xml.rels";
    // Legacy shapes are silent when the sheet also has comments, whatever the file is called, and
    // reported when it has none. A drawing that a sheet names is judged by its content, so an
    // empty one is silent and an anchored one is reported. A drawing no sheet names is reported
    // even though it is empty.
    const std::vector<Case> cases = {
        {"notes with shapes named by another writer", rowsXml(""),
         {{rels, sheetRelationships({{"comments", "../comments1.xml"}, {"vmlDrawing", "../drawings/commentsDrawing1.vml"}})},
          {"xl/comments1.xml", comments}, {"xl/drawings/commentsDrawing1.vml", vml}},
         {}},
        {"notes beside an empty drawing", rowsXml(""),
         {{rels, sheetRelationships({{"comments", "../comments1.xml"}, {"drawing", "../drawings/drawing1.xml"},
                                     {"vmlDrawing", "../drawings/vmlDrawing1.vml"}})},
          {"xl/comments1.xml", comments}, {"xl/drawings/drawing1.xml", emptyDrawing},
          {"xl/drawings/_rels/drawing1.xml.rels", sheetRelationships({})}, {"xl/drawings/vmlDrawing1.vml", vml}},
         {}},
        {"a drawing with a shape", rowsXml(""),
         {{rels, sheetRelationships({{"drawing", "../drawings/drawing1.xml"}})}, {"xl/drawings/drawing1.xml", anchoredDrawing}},
         {drawings}},
        {"shapes without notes", rowsXml(""),
         {{rels, sheetRelationships({{"vmlDrawing", "../drawings/header.vml"}})}, {"xl/drawings/header.vml", vml}},
         {drawings}},
        {"a drawing no sheet names", rowsXml(""), {{"xl/drawings/drawing9.xml", emptyDrawing}}, {drawings}},
        {"hyperlinks", sheetXml("<sheetData/>" + links), {}, {"Hoja \"H\": 3 hipervínculos descartados"}},
        {"one hyperlink", sheetXml(R"(<sheetData/><hyperlinks><hyperlink ref="A1" r:id="rId1"/></hyperlinks>)"),
         {{rels, sheetRelationships({{"hyperlink", "https://example.com"}})}},
         {"Hoja \"H\": 1 hipervínculo descartado"}},
    };
    for (const Case& c : cases) {
        auto parts = workbookParts({{"H", c.worksheet}});
        parts.insert(parts.end(), c.extra.begin(), c.extra.end());
        const ImportResult result = importParts(parts);
        EXPECT_EQ(imported(result).warnings, c.warnings) << c.label;
    }
}

// Covers relative, absolute and backslash targets and dot segments, for the usual folder and for
// others.
TEST(XlsxReaderTest, PartPathsResolveAgainstTheWorkbookFolder) {
    for (std::string_view target : {"worksheets/sheet1.xml", "/xl/worksheets/sheet1.xml", "worksheets\\sheet1.xml"})
        EXPECT_EQ(resolvePartPath(target), "xl/worksheets/sheet1.xml") << target;
    EXPECT_EQ(resolvePartPath("../xl/worksheets/sheet2.xml"), "xl/worksheets/sheet2.xml");
    EXPECT_EQ(resolvePartPath("worksheets/../sheet.xml"), "xl/sheet.xml");
    EXPECT_EQ(resolvePartPath("worksheets/sheet1.xml", ""), "worksheets/sheet1.xml");
    EXPECT_EQ(resolvePartPath("./worksheets/./sheet1.xml"), "xl/worksheets/sheet1.xml");
    // The empty piece between the two slashes counts as a segment, so the ".." removes that piece
    // and leaves "a" in place.
    EXPECT_EQ(resolvePartPath("a//../b.xml"), "xl/a/b.xml");
    // One pass: a long climb costs its length.
    std::string climb;
    // 200000 steps up from a folder one level deep: those beyond the root are ignored, and the
    // file ends up at the top of the package.
    for (int i = 0; i < 200000; ++i) climb += "../";
    EXPECT_EQ(resolvePartPath(climb + "sheet.xml"), "sheet.xml");
    EXPECT_EQ(resolvePartPath("../x.xml", "libro/"), "x.xml");
}

}  // namespace
}  // namespace lumicel::io::xlsx
