// What both roads make of markup that other readers take otherwise than at
// first sight: declared single-byte encodings, names of other namespaces and
// cell addresses that are none.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/number_text.h"
#include "io/xlsx/read/xlsx_test_support.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {
namespace {

constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The first sheet's cells as "A1=v" in order, then each warning; or the error.
std::string summary(const ImportResult& result) {
    // An import with no usable sheet comes back as the error string, so front() below is reached
    // only with a workbook.
    if (const auto* error = std::get_if<std::string>(&result)) return "error: " + *error;
    const auto& book = std::get<ImportedWorkbook>(result);
    const model::Sheet& sheet = *book.workbook.ownedSheets.front();
    std::string text = sheet.name + ":";
    for (const model::CellKey key : sheet.sortedCellKeys()) {
        text += " " + model::columnLetters(key.col) + std::to_string(key.row) + "=";
        std::visit([&](const auto& value) {
            using Value = std::decay_t<decltype(value)>;
            // A value that is neither a number nor text adds nothing after the "=", so it shows as
            // "A1=", just as an empty text does.
            if constexpr (std::is_same_v<Value, double>) text += core::numberToString(value);
            else if constexpr (std::is_same_v<Value, model::Text>) text += value.view();
        }, sheet.findCell(key.row, key.col)->value);
    }
    for (const std::string& warning : book.warnings) text += "\nwarning: " + warning;
    return text;
}

// One package and the summary expected of it. The name is only printed on failure, to tell which
// sample of a table went wrong.
struct OddCase {
    std::string_view name;
    std::string worksheet;
    std::string sharedStrings;  // none when empty
    std::string expected;
};

std::string packageOf(const OddCase& sample) {
    auto parts = testsupport::workbookParts({{"Hoja1", sample.worksheet}});
    if (!sample.sharedStrings.empty()) parts.emplace_back("xl/sharedStrings.xml", sample.sharedStrings);
    return testsupport::package(parts);
}

// XML allows a declaration only at the very start of a part, so this goes before the markup, never
// inside it.
std::string declared(std::string_view encoding) {
    return "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\" standalone=\"yes\"?>\n";
}

// The text goes in byte for byte, neither escaped nor converted: it must already be in the
// encoding the part declares and hold no bare "<" or "&".
std::string inlineCell(std::string_view text) {
    return testsupport::rowsXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + std::string(text) +
                                "</t></is></c></row>");
}

std::string strings(std::string_view items) {
    return "<sst xmlns=\"" + std::string(kMain) + "\">" + std::string(items) + "</sst>";
}

// With t="s" the 0 is an index into the shared strings, so A1 shows the first item of whatever
// table the case supplies.
const std::string kFirstString = testsupport::rowsXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)");

// Inputs are raw bytes of the declared encoding and expectations are UTF-8: 0xF1 in Latin-1 is
// U+00F1, hence C3 B1, while 0xA4 is the euro sign only in ISO-8859-15. Literals such as "\xBF"
// "a?" are split because "a" is a hex digit and would join the escape. A refused encoding is named
// in lower case in the message. Refusing the only sheet fails the whole import; refusing the
// shared strings leaves the cell empty and adds a warning.
std::vector<OddCase> encodingCases() {
    return {
        {"latin1_inline", declared("ISO-8859-1") + inlineCell("a\xF1\xE9"), "", "Hoja1: A1=a\xC3\xB1\xC3\xA9"},
        {"latin1_alias_single_quotes", "<?xml version='1.0' encoding='latin1'?>" + inlineCell("\xBF" "a?"), "",
         "Hoja1: A1=\xC2\xBF" "a?"},
        {"latin9_euro", declared("iso-8859-15") + inlineCell("\xA4"), "", "Hoja1: A1=\xE2\x82\xAC"},
        {"windows1252_shared_string", kFirstString, declared("windows-1252") + strings("<si><t>\x80\x91\x92</t></si>"),
         "Hoja1: A1=\xE2\x82\xAC\xE2\x80\x98\xE2\x80\x99"},
        {"utf8_declared_stays", declared("UTF-8") + inlineCell("\xC3\xB1"), "", "Hoja1: A1=\xC3\xB1"},
        {"other_encoding_sheet_refused", declared("Shift_JIS") + inlineCell("x"), "",
         "error: El libro no contiene ninguna hoja de cálculo utilizable: Hoja \"Hoja1\": parte en una codificación "
         "no admitida (\"shift_jis\"), descartada"},
        {"other_encoding_strings_refused", kFirstString, declared("EUC-JP") + strings("<si><t>x</t></si>"),
         "Hoja1: A1=\nwarning: Los textos compartidos (xl/sharedStrings.xml) están en una codificación no admitida "
         "(\"euc-jp\"): las celdas de texto se importan vacías"},
    };
}

// Names count by the namespace they resolve to, not by their prefix. In the first case o:r="C1"
// does not move A1, and o:t="s" does not turn the 0 of B1 into shared string 0, "texto". An x:
// prefix bound to the main namespace on the cell itself is read as usual, and an undeclared one is
// skipped without an error. Among the shared strings, o:si takes up no index, so index 1 is "c".
std::vector<OddCase> namespaceCases() {
    // Leaves worksheet and sheetData open, so each case that uses it must close both.
    const std::string root = "<worksheet xmlns=\"" + std::string(kMain) + "\" xmlns:o=\"urn:otro\"><sheetData>";
    return {
        {"foreign_attributes_and_elements",
         root + R"(<row r="1"><c o:r="C1" r="A1"><v>19</v></c><c r="B1" o:t="s"><v>0</v></c>)"
                R"(<o:c r="A2"><o:v>7</o:v></o:c></row></sheetData></worksheet>)",
         strings("<si><t>texto</t></si>"), "Hoja1: A1=19 B1=0"},
        {"foreign_row_and_children",
         root + R"(<o:row r="2"><c r="A2"><v>1</v></c></o:row><row r="3"><c r="A3"><o:v>2</o:v><v>3</v></c>)"
                R"(<c r="B3" t="inlineStr"><is><o:t>no</o:t><t>si</t></is></c></row></sheetData></worksheet>)",
         "", "Hoja1: A3=3 B3=si"},
        {"default_namespace_redefined",
         root + R"(<row r="1"><c xmlns="urn:otro" r="A1"><v>1</v></c><c r="B1"><v>2</v></c></row>)"
                R"(<row xmlns="urn:otro" r="2"><c r="A2"><v>3</v></c></row><row r="3"><c r="A3"><v>4</v></c></row>)"
                R"(</sheetData></worksheet>)",
         "", "Hoja1: B1=2 A3=4"},
        {"default_namespace_elsewhere_at_the_root",
         R"(<worksheet xmlns="urn:otro"><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)",
         "", "Hoja1:"},
        {"spreadsheet_prefix_declared_below_the_root",
         root + "<row r=\"1\"><x:c xmlns:x=\"" + std::string(kMain) + "\" r=\"A1\"><x:v>5</x:v></x:c></row>" +
             "</sheetData></worksheet>",
         "", "Hoja1: A1=5"},
        {"undeclared_prefix", root + R"(<row r="1"><y:c r="A1"><y:v>5</y:v></y:c></row></sheetData></worksheet>)", "",
         "Hoja1:"},
        {"foreign_shared_string_items", testsupport::rowsXml(
             R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"),
         "<sst xmlns=\"" + std::string(kMain) + "\" xmlns:o=\"urn:otro\"><si><t>a</t></si><o:si><t>b</t></o:si>" +
             "<si><o:t>x</o:t><t>c</t></si></sst>",
         "Hoja1: A1=a B1=c"},
    };
}

// A cell without r takes the column after the last accepted one: after B1 come seven rejected
// addresses, and the bare cell still lands on C1. An empty r is a bad address, not a missing one,
// or the 8 would have taken C1. Rows work the same way: after row 2, the rejected 1048577 does not
// count and the next bare row is 3. A cell with a valid address of its own is kept even in a
// rejected row, as B5 is.
std::vector<OddCase> addressCases() {
    // One warning covers all the bad addresses of a sheet and quotes only the first, cut to 40
    // characters and an ellipsis when longer, as the 50 letters below show.
    const std::string bad = "celdas con una dirección no válida descartadas (la primera, ";
    return {
        {"not_addresses",
         testsupport::rowsXml(R"(<row r="1"><c r="B1"><v>1</v></c><c r="A0"><v>2</v></c><c r="Hoja1!C1"><v>3</v></c>)"
                              R"(<c r="XFE1"><v>4</v></c><c r="A1:B2"><v>5</v></c><c r=" C1"><v>6</v></c>)"
                              R"(<c r="AAAA1"><v>7</v></c><c r=""><v>8</v></c><c><v>9</v></c></row>)"),
         "", "Hoja1: B1=1 C1=9\nwarning: Hoja \"Hoja1\": " + bad + "\"A0\")"},
        {"long_reference_shown_in_part",
         testsupport::rowsXml("<row r=\"1\"><c r=\"" + std::string(50, 'Z') + "\"><v>1</v></c></row>"), "",
         "Hoja1:\nwarning: Hoja \"Hoja1\": " + bad + "\"" + std::string(40, 'Z') + "…\")"},
        {"addresses_that_are",
         testsupport::rowsXml(R"(<row r="2"><c r="a2"><v>1</v></c><c r="$C$2"><v>2</v></c><c r="XFD1048576"><v>3</v></c>)"
                              R"(</row>)"),
         "", "Hoja1: A2=1 C2=2 XFD1048576=3"},
        {"rows_outside_the_sheet",
         testsupport::rowsXml(R"(<row r="2"><c><v>1</v></c></row><row r="1048577"><c><v>2</v></c><c r="B5"><v>3</v></c>)"
                              R"(</row><row><c><v>4</v></c></row><row r="0"><c><v>5</v></c></row><row><c><v>6</v></c></row>)"),
         "", "Hoja1: A2=1 A3=4 A4=6 B5=3\nwarning: Hoja \"Hoja1\": celdas de filas con un número no válido descartadas "
             "(la primera fila, \"1048577\")"},
    };
}

// Reads the same bytes once by the cell scanner and once by expat against a single expected text,
// so a case fails if either road strays from it. The trace names the sample and the road.
void expectOnBothRoads(const std::vector<OddCase>& cases) {
    for (const OddCase& sample : cases) {
        const std::string bytes = packageOf(sample);
        for (const bool scanCells : {true, false}) {
            XlsxReadOptions options;
            options.scanCells = scanCells;
            EXPECT_EQ(summary(readXlsxBytes(bytes, options)), sample.expected)
                << sample.name << (scanCells ? " scanned" : " by expat");
        }
    }
}

TEST(XlsxOddMarkup, DeclaredEncodingsAreReadAsDeclared) { expectOnBothRoads(encodingCases()); }

// Parts read whole into trees: the sheet's name comes from the workbook part.
TEST(XlsxOddMarkup, PartsReadWholeAreReadAsDeclared) {
    // The sheet name holds the lone byte 0xF1, which is not valid UTF-8 before an "o"; only the
    // declaration added next gives it a meaning.
    auto parts = testsupport::workbookParts({{"A\xF1o", testsupport::rowsXml("")}});
    // Index 1 is the workbook part in the list workbookParts builds, as the error expected below
    // confirms. A change of that order would put the declaration on another part.
    parts[1].second = declared("Windows-1252") + parts[1].second;
    EXPECT_EQ(summary(testsupport::importParts(parts)), "A\xC3\xB1o:");
    // The first ">" closes the earlier declaration, so cutting after it swaps one declaration for
    // the other; two in a row would be malformed XML and fail for the wrong reason.
    parts[1].second = declared("Big5") + parts[1].second.substr(parts[1].second.find('>') + 1);
    EXPECT_EQ(summary(testsupport::importParts(parts)), "error: xl/workbook.xml no es XML válido");
}

TEST(XlsxOddMarkup, NamesOfOtherNamespacesAreNotTheSpreadsheets) { expectOnBothRoads(namespaceCases()); }

// Covers rejected addresses and also unusual ones that are accepted: lower case, "$" markers and
// the last cell of the sheet, XFD1048576.
TEST(XlsxOddMarkup, CellsWithoutAnAddressAreDropped) { expectOnBothRoads(addressCases()); }

}  // namespace
}  // namespace lumicel::io::xlsx
