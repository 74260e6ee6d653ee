// Opening .xlsx packages into the model: a 1,000,000-cell workbook in the
// markup LibreOffice writes, and crafted packages that would be quadratic
// if any step searched linearly.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "io/package/zip_archive.h"
#include "io/text/csv_export.h"
#include "io/xlsx/read/xlsx_reader.h"
#include "io/xlsx/read/xlsx_shared_strings.h"
#include "io/xlsx/read/xlsx_test_support.h"

namespace {

using namespace lumicel::io;
using xlsx::testsupport::package;
using xlsx::testsupport::rowsXml;
using xlsx::testsupport::sheetXml;
using xlsx::testsupport::workbookParts;

// Measures how long the XLSX reader takes to open, or to refuse, packages that are assembled here
// in memory. Row builders and repeated() produce the markup, workbookParts and package wrap it,
// and the resulting bytes stay in function-local statics, so the library's repeated calls to a
// benchmark function build them once and outside the timed loop. importEach then times successful
// reads and treats an error as failure; refuseEach does the reverse. A few benchmarks time a
// single stage instead: inflating, reading shared strings or writing CSV.
constexpr int kRows = 100000;
// The row builders name columns through letter(), which has one character to work with, so this
// can't go above 26.
constexpr int kColumns = 10;
// Five text cells in each of 100,000 rows make 500,000 references, so each of these texts is used
// exactly ten times.
constexpr int kDistinctTexts = 50000;

// Takes a zero-based column: 0 gives A and 11 gives L. It has no two-letter form, so callers must
// stay below 26.
std::string letter(int column) { return std::string(1, static_cast<char>('A' + column)); }

// Row and cell markup as LibreOffice 7.4 writes it (libreoffice.xlsx):
// even columns hold numbers, odd ones shared strings.
std::string libreOfficeRow(int row) {
    const std::string number = std::to_string(row);
    std::string xml = "<row r=\"" + number +
                      "\" customFormat=\"false\" ht=\"12.8\" hidden=\"false\" customHeight=\"false\" "
                      "outlineLevel=\"0\" collapsed=\"false\">";
    for (int column = 0; column < kColumns; ++column) {
        xml += "<c r=\"" + letter(column) + number + "\" s=\"0\" t=\"";
        // Row 3 gets 30.25 in A3 and shared string 15 in B3, then 32.25 in C3 and string 16 in D3.
        // The modulo keeps the index inside the string table: row 10000 starts again at string 0.
        if (column % 2 == 0) xml += "n\"><v>" + std::to_string(row * 10 + column) + ".25</v></c>";
        else xml += "s\"><v>" + std::to_string((row * 5 + column / 2) % kDistinctTexts) + "</v></c>";
    }
    return xml + "</row>";
}

// The same cells as an indented part with inline strings, as Gnumeric and SheetJS write them.
std::string indentedInlineRow(int row) {
    const std::string number = std::to_string(row);
    // The line breaks and indentation become character data between the elements, which the reader
    // has to pass over on its way from one cell to the next.
    std::string xml = "\n    <row r=\"" + number + "\">";
    for (int column = 0; column < kColumns; ++column) {
        xml += "\n      <c r=\"" + letter(column) + number + "\"";
        if (column % 2 == 0) xml += ">\n        <v>" + std::to_string(row * 10 + column) + ".25</v>\n      </c>";
        else xml += " t=\"inlineStr\">\n        <is>\n          <t>texto " +
                    std::to_string((row * 5 + column / 2) % kDistinctTexts) + "</t>\n        </is>\n      </c>";
    }
    return xml + "\n    </row>";
}

// LibreOffice's rows of mixed kinds: counts, day serials, decimals of two places and of
// fifteen digits, and shared strings, each cell with its "s" and "t".
std::string mixedKindsRow(int row) {
    const std::string number = std::to_string(row);
    const auto cell = [&](int column, std::string_view style, std::string_view type, const std::string& value) {
        return "<c r=\"" + letter(column) + number + "\" s=\"" + std::string(style) + "\" t=\"" + std::string(type) +
               "\"><v>" + value + "</v></c>";
    };
    // Since 7919 shares no factor with 100000, rows 1 to 100,000 take each value from 0 to 99,999
    // once, in scattered order. The product is an int, which holds it up to row 271,181; a longer
    // sheet would need a wider type here.
    const int spread = (row * 7919) % 100000;
    std::string xml = "<row r=\"" + number +
                      "\" customFormat=\"false\" ht=\"12.8\" hidden=\"false\" customHeight=\"false\" "
                      "outlineLevel=\"0\" collapsed=\"false\">";
    xml += cell(0, "0", "n", std::to_string(row - 1));
    xml += cell(1, "1", "n", std::to_string(44000 + spread % 1500));
    xml += cell(2, "0", "s", std::to_string(spread % 300));
    xml += cell(3, "0", "s", std::to_string(spread % 50));
    xml += cell(4, "0", "n", std::to_string(spread % 500));
    // Adding 10 keeps the fraction at exactly two digits, from 10 to 99. Row 1 has spread 7919,
    // which gives 926.99 here and 23757.99 in the next column.
    xml += cell(5, "0", "n", std::to_string(spread % 999) + "." + std::to_string(10 + spread % 90));
    xml += cell(6, "0", "n", std::to_string(spread * 3) + "." + std::to_string(10 + spread % 90));
    // The base already has fifteen digits and the added product stays below 800 million, so the
    // fraction keeps fifteen digits throughout. Row 1 gives 0.100000062710561.
    xml += cell(7, "0", "n", "0." + std::to_string(100000000000000LL + spread * 7919LL));
    // This column walks through the whole string table, using each text twice over 100,000 rows,
    // while the other text columns draw on at most 300 different strings.
    xml += cell(8, "0", "s", std::to_string(row % kDistinctTexts));
    xml += cell(9, "0", "s", std::to_string(spread % 40));
    return xml + "</row>";
}

using RowMarkup = std::string (*)(int);

// A workbook of ten columns, numbers and texts, with its shared strings and the markup around the rows.
std::string millionCellPackage(int rowCount, RowMarkup rowMarkup) {
    std::string rows;
    // An estimate of 700 bytes a row, about 70 MB for 100,000 rows, which spares most of the
    // regrowth. Longer rows still fit, since the string grows when it must.
    rows.reserve(static_cast<std::size_t>(rowCount) * 700);
    for (int row = 1; row <= rowCount; ++row) rows += rowMarkup(row);
    std::string strings = "<sst count=\"" + std::to_string(kRows * 5) + "\" uniqueCount=\"" +
                          std::to_string(kDistinctTexts) + "\">";
    // Items are written in index order, so a cell holding 7 resolves to "texto 7". The row
    // builders reduce their indexes by the same constant, and a smaller table would leave
    // references without an item.
    for (int i = 0; i < kDistinctTexts; ++i) strings += "<si><t xml:space=\"preserve\">texto " + std::to_string(i) + "</t></si>";
    // The header and footer around the rows as LibreOffice writes them, its dimension included.
    const std::string sheet = sheetXml(
        "<sheetPr filterMode=\"false\"><pageSetUpPr fitToPage=\"false\"/></sheetPr><dimension ref=\"A1:J" +
        std::to_string(rowCount) +
        "\"/><sheetViews><sheetView showFormulas=\"false\" showGridLines=\"true\" tabSelected=\"true\" "
        "zoomScale=\"100\" workbookViewId=\"0\"><selection pane=\"topLeft\" activeCell=\"A1\" "
        "activeCellId=\"0\" sqref=\"A1\"/></sheetView></sheetViews><sheetFormatPr defaultColWidth=\"11.53515625\" "
        "defaultRowHeight=\"12.8\" zeroHeight=\"false\" outlineLevelRow=\"0\" outlineLevelCol=\"0\"></sheetFormatPr>"
        "<sheetData>" + rows + "</sheetData><printOptions headings=\"false\" gridLines=\"false\" "
        "gridLinesSet=\"true\" horizontalCentered=\"false\" verticalCentered=\"false\"/><pageMargins "
        "left=\"0.7875\" right=\"0.7875\" top=\"1.05277777777778\" bottom=\"1.05277777777778\" "
        "header=\"0.7875\" footer=\"0.7875\"/><pageSetup paperSize=\"9\" scale=\"100\" orientation=\"portrait\"/>"
        "<headerFooter differentFirst=\"false\" differentOddEven=\"false\"><oddHeader>&amp;C&amp;A</oddHeader>"
        "<oddFooter>&amp;CPage &amp;P</oddFooter></headerFooter>");
    rows.clear();
    auto parts = workbookParts({{"Hoja1", sheet}});
    parts.emplace_back("xl/sharedStrings.xml", strings + "</sst>");
    // The new relationship has to land inside the root element, so the position counts back the
    // length of the closing tag. That relies on the third part from workbookParts being the
    // workbook's relationships and ending in exactly that tag, with nothing after it.
    parts[2].second.insert(parts[2].second.size() - std::string_view("</Relationships>").size(),
                           "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                           "2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>");
    return package(parts);
}

// Shared by the benchmarks that compare reader options or time single stages, so their figures
// refer to identical bytes. The first caller builds it; later callers get the same string by
// reference.
const std::string& libreOfficePackage() {
    static const std::string bytes = millionCellPackage(kRows, libreOfficeRow);
    return bytes;
}

// Times one full read per iteration, including the destruction of the imported workbook at the end
// of the loop body. An error stops the run with the reader's message, so a package that no longer
// imports can't pass as a fast one.
void importEach(benchmark::State& state, const std::string& bytes, xlsx::XlsxReadOptions options = {}) {
    for (auto _ : state) {
        ImportResult result = readXlsxBytes(bytes, options);
        if (const auto* error = std::get_if<std::string>(&result)) {
            state.SkipWithError(error->c_str());
            break;
        }
        benchmark::DoNotOptimize(std::get<ImportedWorkbook>(result).workbook.ownedSheets.size());
    }
    state.counters["package MB"] = static_cast<double>(bytes.size()) / (1 << 20);
}

void BM_XlsxOpenMillionCellsAsLibreOfficeWrites(benchmark::State& state) { importEach(state, libreOfficePackage()); }
BENCHMARK(BM_XlsxOpenMillionCellsAsLibreOfficeWrites)->Unit(benchmark::kMillisecond);

// The road the cell scanner is held to, for the comparison.
void BM_XlsxOpenMillionCellsByExpatAlone(benchmark::State& state) {
    xlsx::XlsxReadOptions options;
    // With the cell scanner off and all else equal, the gap to the benchmark above is what the
    // scanner saves.
    options.scanCells = false;
    importEach(state, libreOfficePackage(), options);
}
BENCHMARK(BM_XlsxOpenMillionCellsByExpatAlone)->Unit(benchmark::kMillisecond);

// The stages of that workbook converted to CSV: the worksheet part inflated,
// its rows read on one thread (on every core above), and the sheet written.
void BM_XlsxMillionCellsInflateWorksheet(benchmark::State& state) {
    const zip::Limits roomy{std::uint64_t{1} << 30, std::uint64_t{1} << 32, 0, 0};
    // Opened once before the loop, so the figure covers inflating the part and not finding it in
    // the package.
    const auto archive = zip::openArchive(libreOfficePackage(), roomy);
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter shows the size of one worksheet and not the sum over
        // the iterations.
        bytes = 0;
        archive->readStreamed("xl/worksheets/sheet1.xml", [&](std::string_view block) {
            bytes += block.size();
            return true;
        });
    }
    state.counters["XML MB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_XlsxMillionCellsInflateWorksheet)->Unit(benchmark::kMillisecond);

// The shared strings of a text-heavy workbook, 400,000 distinct items as
// LibreOffice writes them, read on one thread and on every core.
void BM_XlsxReadSharedStrings(benchmark::State& state, std::size_t chunkBytes) {
    // Both registrations below run this one function, so they share the package and differ only in
    // the chunk size they pass.
    static const std::string bytes = [] {
        std::string strings = "<sst count=\"400000\" uniqueCount=\"400000\">";
        for (int i = 0; i < 400000; ++i) strings += "<si><t>nombre " + std::to_string(i) + "</t></si>";
        return package({{"xl/sharedStrings.xml", strings + "</sst>"}});
    }();
    const zip::Limits roomy{std::uint64_t{1} << 30, std::uint64_t{1} << 32, 0, 0};
    const auto archive = zip::openArchive(bytes, roomy);
    std::size_t items = 0;
    for (auto _ : state) {
        const xlsx::SharedStrings read =
            xlsx::readSharedStrings(*archive, "xl/sharedStrings.xml", xlsx::kMaxSharedStrings, true, chunkBytes);
        items = read.strings.size();
    }
    state.counters["items"] = static_cast<double>(items);
}
// A chunk size of 0 means the part isn't split, which keeps the read on one thread.
BENCHMARK_CAPTURE(BM_XlsxReadSharedStrings, one_thread, 0)->Unit(benchmark::kMillisecond);
// Takes the chunk size from a default-constructed options object, so this measures what an
// ordinary open uses even if that default changes.
BENCHMARK_CAPTURE(BM_XlsxReadSharedStrings, every_core, xlsx::XlsxReadOptions{}.chunkBytes)->Unit(benchmark::kMillisecond);

void BM_XlsxOpenMillionCellsOnOneThread(benchmark::State& state) {
    xlsx::XlsxReadOptions options;
    options.chunkBytes = 0;
    importEach(state, libreOfficePackage(), options);
}
BENCHMARK(BM_XlsxOpenMillionCellsOnOneThread)->Unit(benchmark::kMillisecond);

void BM_XlsxOpenMillionMixedCellsOnOneThread(benchmark::State& state) {
    static const std::string bytes = millionCellPackage(kRows, mixedKindsRow);
    xlsx::XlsxReadOptions options;
    // One thread again, so that the cost of the mixed number and text kinds can be set against the
    // plainer rows of the benchmark above.
    options.chunkBytes = 0;
    importEach(state, bytes, options);
}
BENCHMARK(BM_XlsxOpenMillionMixedCellsOnOneThread)->Unit(benchmark::kMillisecond);

void BM_XlsxMillionCellsWriteCsv(benchmark::State& state) {
    // Read once, outside the timing. The sheet below is a reference into this result, which
    // therefore has to stay alive until the loop ends.
    const ImportResult read = readXlsxBytes(libreOfficePackage(), {});
    const lumicel::model::Sheet& sheet = *std::get<ImportedWorkbook>(read).workbook.ownedSheets.front();
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        // The sink only adds up lengths, so the figure is the cost of producing the CSV text, with
        // no disk or growing buffer in it.
        csvBody(sheet, CsvExportOptions{}, [&](std::string_view piece) { bytes += piece.size(); });
    }
    state.counters["CSV MB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_XlsxMillionCellsWriteCsv)->Unit(benchmark::kMillisecond);

void BM_XlsxOpenMillionCellsIndentedWithInlineStrings(benchmark::State& state) {
    static const std::string bytes = millionCellPackage(kRows, indentedInlineRow);
    importEach(state, bytes);
}
BENCHMARK(BM_XlsxOpenMillionCellsIndentedWithInlineStrings)->Unit(benchmark::kMillisecond);

// Three times the rows: the time should grow in proportion.
void BM_XlsxOpenThreeMillionCellsAsLibreOfficeWrites(benchmark::State& state) {
    // The texts stay at 50,000 while the references to them triple, so only the rows grow between
    // this and the single-size run.
    static const std::string bytes = millionCellPackage(3 * kRows, libreOfficeRow);
    importEach(state, bytes);
}
BENCHMARK(BM_XlsxOpenThreeMillionCellsAsLibreOfficeWrites)->Unit(benchmark::kMillisecond);

std::string relationships(const std::string& inside) {
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + inside +
           "</Relationships>";
}

// Calls item with 0 up to count - 1 and joins the results. Callers that need numbering from one
// add it themselves, and a count of zero gives an empty string.
std::string repeated(int count, const auto& item) {
    std::string text;
    for (int i = 0; i < count; ++i) text += item(i);
    return text;
}

// Puts 100,000 notes on A1 to A100000 of an otherwise empty sheet, so a reader that searched the
// earlier notes for each new one would make about five billion comparisons.
void BM_XlsxCraftedNotes(benchmark::State& state) {
    static const std::string bytes = [] {
        auto parts = workbookParts({{"Hoja1", sheetXml("<sheetData/>")}});
        parts.emplace_back("xl/worksheets/_rels/sheet1.xml.rels",
                           relationships("<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                                         "officeDocument/2006/relationships/comments\" Target=\"../comments1.xml\"/>"));
        parts.emplace_back("xl/comments1.xml",
                           "<comments><authors><author>Ana</author></authors><commentList>" +
                               repeated(100000, [](int i) {
                                   return "<comment ref=\"A" + std::to_string(i + 1) +
                                          "\" authorId=\"0\"><text><t>nota</t></text></comment>";
                               }) +
                               "</commentList></comments>");
        return package(parts);
    }();
    importEach(state, bytes);
}
BENCHMARK(BM_XlsxCraftedNotes)->Unit(benchmark::kMillisecond);

void BM_XlsxCraftedDefinedNames(benchmark::State& state) {
    // The names n0 to n99999 are all different, so a lookup for an existing name misses each time,
    // which is the worst case for a linear search.
    static const std::string bytes = package(workbookParts(
        {{"Hoja1", sheetXml("<sheetData/>")}},
        "<definedNames>" +
            repeated(100000, [](int i) { return "<definedName name=\"n" + std::to_string(i) + "\">Hoja1!$A$1</definedName>"; }) +
            "</definedNames>"));
    importEach(state, bytes);
}
BENCHMARK(BM_XlsxCraftedDefinedNames)->Unit(benchmark::kMillisecond);

void BM_XlsxCraftedFilterColumns(benchmark::State& state) {
    static const std::string bytes = package(workbookParts({{"Hoja1", sheetXml(
        "<sheetData/><autoFilter ref=\"A1:XFD9\">" +
        repeated(100000, [](int i) {
            return "<filterColumn colId=\"" + std::to_string(i) + "\"><filters><filter val=\"x\"/></filters></filterColumn>";
        }) +
        "</autoFilter>")}}));
    importEach(state, bytes);
}
BENCHMARK(BM_XlsxCraftedFilterColumns)->Unit(benchmark::kMillisecond);

void BM_XlsxCraftedTablesOfOneName(benchmark::State& state) {
    static const std::string bytes = [] {
        // All 5,000 tables are called T, so name collisions are the load here. Each has a part and
        // a relationship of its own and covers a different cell, A1 to A5000, so the ranges don't
        // overlap.
        constexpr int kTables = 5000;
        auto parts = workbookParts({{"Hoja1", sheetXml("<sheetData/><tableParts>" + repeated(kTables, [](int i) {
            return "<tablePart r:id=\"rId" + std::to_string(i) + "\"/>";
        }) + "</tableParts>")}});
        parts.emplace_back("xl/worksheets/_rels/sheet1.xml.rels", relationships(repeated(kTables, [](int i) {
            return "<Relationship Id=\"rId" + std::to_string(i) +
                   "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/table\" "
                   "Target=\"../tables/table" + std::to_string(i) + ".xml\"/>";
        })));
        for (int i = 0; i < kTables; ++i)
            parts.emplace_back("xl/tables/table" + std::to_string(i) + ".xml",
                               "<table displayName=\"T\" ref=\"A" + std::to_string(i + 1) + "\"/>");
        return package(parts);
    }();
    importEach(state, bytes);
}
BENCHMARK(BM_XlsxCraftedTablesOfOneName)->Unit(benchmark::kMillisecond);

void BM_XlsxCraftedSheetsOfOneName(benchmark::State& state) {
    static const std::string bytes = [] {
        constexpr int kSheets = 10000;
        auto parts = workbookParts({{"Datos", rowsXml("<row><c><v>1</v></c></row>")}});
        // All 10,000 entries carry the same name and point to the same worksheet through rId1, so
        // the package stays small while the names collide as often as they can.
        const std::string list = repeated(kSheets, [](int i) {
            return "<sheet name=\"Datos\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"rId1\"/>";
        });
        // The 8 is the length of the opening tag, so the replacement starts just after it and runs
        // to the closing tag, swapping the single original entry for the whole list.
        const std::size_t start = parts[1].second.find("<sheets>") + 8;
        parts[1].second.replace(start, parts[1].second.find("</sheets>") - start, list);
        return package(parts);
    }();
    importEach(state, bytes);
}
BENCHMARK(BM_XlsxCraftedSheetsOfOneName)->Unit(benchmark::kMillisecond);

void BM_XlsxCraftedColumnSpans(benchmark::State& state) {
    static const std::string bytes = package(workbookParts({{"Hoja1", sheetXml(
        "<cols>" + repeated(1000000, [](int) { return std::string("<col min=\"1\" max=\"256\" width=\"9\" hidden=\"1\"/>"); }) +
        "</cols><sheetData/>")}}));
    importEach(state, bytes);
}
BENCHMARK(BM_XlsxCraftedColumnSpans)->Unit(benchmark::kMillisecond);

void BM_XlsxCraftedAttributeFlood(benchmark::State& state) {
    static const std::string bytes = package(workbookParts({{"Hoja1", rowsXml(
        "<row r=\"1\"><c " + repeated(400000, [](int i) { return "a" + std::to_string(i) + "=\"1\" "; }) +
        "r=\"A1\" s=\"0\" t=\"n\"><v>1</v></c></row>")}}));
    importEach(state, bytes);
}
BENCHMARK(BM_XlsxCraftedAttributeFlood)->Unit(benchmark::kMillisecond);

void BM_XlsxCraftedStyleTables(benchmark::State& state) {
    static const std::string bytes = [] {
        constexpr int kFormats = 50000;
        auto parts = workbookParts({{"Hoja1", rowsXml(repeated(100000, [](int row) {
            std::string xml = "<row r=\"" + std::to_string(row + 1) + "\">";
            for (int column = 0; column < kColumns; ++column)
                xml += "<c s=\"" + std::to_string((row * kColumns + column) % kFormats) + "\"><v>1</v></c>";
            return xml + "</row>";
        }))}});
        parts.emplace_back("xl/styles.xml",
                           "<styleSheet><numFmts>" + repeated(kFormats, [](int i) {
                               // Ids start at 164 because the lower ones are kept for built-in
                               // formats. The quoted number makes each format code different, so
                               // no two can be merged into one.
                               return "<numFmt numFmtId=\"" + std::to_string(164 + i) + "\" formatCode=\"0.00&quot;" +
                                      std::to_string(i) + "&quot;\"/>";
                           }) + "</numFmts><cellXfs>" + repeated(kFormats, [](int i) {
                               return "<xf numFmtId=\"" + std::to_string(164 + i) + "\"/>";
                           }) + "</cellXfs></styleSheet>");
        return package(parts);
    }();
    importEach(state, bytes);
}
BENCHMARK(BM_XlsxCraftedStyleTables)->Unit(benchmark::kMillisecond);

void BM_XlsxCraftedUnknownFunctions(benchmark::State& state) {
    static const std::string bytes = package(workbookParts({{"Hoja1", rowsXml(repeated(100000, [](int row) {
        std::string xml = "<row r=\"" + std::to_string(row + 1) + "\">";
        for (int column = 0; column < kColumns; ++column)
            xml += "<c><f>FN" + std::to_string(row * kColumns + column) + "(1)</f></c>";
        return xml + "</row>";
    }))}}));
    importEach(state, bytes);
}
BENCHMARK(BM_XlsxCraftedUnknownFunctions)->Unit(benchmark::kMillisecond);


// One shared formula whose dependents fill a million rows; `master` is its text.
std::string sharedFormulaPackage(const std::string& master) {
    constexpr int kDependents = 1000000;
    // Only this first cell carries the formula text. The others name just the group index, and
    // their text follows from moving the master's relative references: with B1+1 here, A5 stands
    // for B5+1.
    std::string rows = "<row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:A" + std::to_string(kDependents) +
                       "\" si=\"0\">" + master + "</f><v>1</v></c></row>";
    for (int row = 2; row <= kDependents; ++row) {
        const std::string number = std::to_string(row);
        rows += "<row r=\"" + number + "\"><c r=\"A" + number + "\"><f t=\"shared\" si=\"0\"/><v>1</v></c></row>";
    }
    return package(workbookParts({{"Hoja1", rowsXml(rows)}}));
}

void BM_XlsxSharedFormulaOverAMillionCells(benchmark::State& state) {
    // A short master, so this shows the cost per dependent. The text grows only from 4 characters
    // in A1 to 10 in the last row, B1000000+1.
    static const std::string bytes = sharedFormulaPackage("B1+1");
    importEach(state, bytes);
}
BENCHMARK(BM_XlsxSharedFormulaOverAMillionCells)->Unit(benchmark::kMillisecond);

// Inputs the reader must refuse at the cost of the limit they pass, not of what they claim.
void refuseEach(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        ImportResult result = readXlsxBytes(bytes, {});
        // Success here means getting an error text back. Which text it is isn't checked, so anyone
        // changing a package must make sure that the intended limit is still the one it runs into.
        if (!std::holds_alternative<std::string>(result)) {
            state.SkipWithError("imported");
            break;
        }
    }
    state.counters["package MB"] = static_cast<double>(bytes.size()) / (1 << 20);
}

void BM_XlsxRefuseSharedFormulaPastTheTextBudget(benchmark::State& state) {
    // The 250 terms B1+B2 up to B250 come to 1,141 characters, so a million copies need over 1.1
    // billion even before any reference grows longer.
    static const std::string bytes = sharedFormulaPackage(repeated(250, [](int i) {
        return (i > 0 ? "+B" : "B") + std::to_string(i + 1);
    }));
    refuseEach(state, bytes);
}
BENCHMARK(BM_XlsxRefuseSharedFormulaPastTheTextBudget)->Unit(benchmark::kMillisecond);

// 891 bytes at the master, within the budget a million times over; twice
// that once its references reach the rows of its last dependents.
void BM_XlsxRefuseSharedFormulaWhoseMovesPassTheTextBudget(benchmark::State& state) {
    // In the last row the references run from B1000000 to B1000199, eight characters each, which
    // makes 1,799 characters with the plus signs. A check that multiplied the master's length by
    // the number of cells would miss this growth.
    static const std::string bytes = sharedFormulaPackage(repeated(200, [](int i) {
        return (i > 0 ? "+B" : "B") + std::to_string(i + 1);
    }));
    refuseEach(state, bytes);
}
BENCHMARK(BM_XlsxRefuseSharedFormulaWhoseMovesPassTheTextBudget)->Unit(benchmark::kMillisecond);

void BM_XlsxRefuseOnePartUnderManySheets(benchmark::State& state) {
    static const std::string bytes = [] {
        const std::string row = "<row>" + repeated(100, [](int) { return std::string("<c><v>1</v></c>"); }) + "</row>";
        // The part holds 100 rows of 100 cells. Taken by 4,000 sheets, those 10,000 cells would
        // become 40 million in the model, though the package stores them once.
        auto parts = workbookParts({{"Hoja1", rowsXml(repeated(100, [&](int) { return row; }))}});
        // Every sheet of the list names the one worksheet part.
        parts[1].second.replace(parts[1].second.find("</sheets>"), 0, repeated(3999, [](int i) {
            return "<sheet name=\"H" + std::to_string(i + 2) + "\" sheetId=\"" + std::to_string(i + 2) + "\" r:id=\"rId1\"/>";
        }));
        return package(parts);
    }();
    refuseEach(state, bytes);
}
BENCHMARK(BM_XlsxRefuseOnePartUnderManySheets)->Unit(benchmark::kMillisecond);

void BM_XlsxRefuseSharedStringsOnePastTheirCap(benchmark::State& state) {
    static const std::string bytes = [] {
        auto parts = workbookParts({{"Hoja1", sheetXml("<sheetData/>")}});
        std::string items = "<sst>";
        // Each empty item takes five bytes, so the list is about 84 MB; reserving it avoids
        // copying while it grows. The count is 2^24 + 1, a single item above the cap.
        items.reserve(5 * 16777217 + 16);
        for (int i = 0; i < 16777217; ++i) items += "<si/>";
        parts.emplace_back("xl/sharedStrings.xml", items + "</sst>");
        return package(parts);
    }();
    refuseEach(state, bytes);
}
BENCHMARK(BM_XlsxRefuseSharedStringsOnePastTheirCap)->Unit(benchmark::kMillisecond);

void BM_XlsxOpenHugeInlineText(benchmark::State& state) {
    static const std::string bytes = [] {
        std::string text;
        text.reserve(250u << 20);
        // Runs of 100 to 400 letters x, each ended by a, b or c in turn, make text that deflates
        // less extremely than one repeated letter would. The loop stops at the first run that
        // reaches 250 MiB.
        for (int run = 0; text.size() < (250u << 20); ++run) text.append(100 + run % 301, 'x').push_back('a' + run % 3);
        return package(workbookParts({{"Hoja1", rowsXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text +
                                                         "</t></is></c></row>")}}));
    }();
    importEach(state, bytes);
}
BENCHMARK(BM_XlsxOpenHugeInlineText)->Unit(benchmark::kMillisecond);

void BM_XlsxOpenHugeFormula(benchmark::State& state) {
    // Varied terms, so the part stays within the package's inflation ratio.
    static const std::string bytes = [] {
        std::string formula;
        for (int term = 0; formula.size() < (16u << 20); ++term) formula += std::to_string(term % 997) + "+";
        // Each term leaves a plus sign behind it, so the closing 1 is needed to make the sum a
        // complete formula.
        return package(workbookParts({{"Hoja1", rowsXml("<row r=\"1\"><c r=\"A1\"><f>" + formula +
                                                         "1</f><v>1</v></c></row>")}}));
    }();
    importEach(state, bytes);
}
BENCHMARK(BM_XlsxOpenHugeFormula)->Unit(benchmark::kMillisecond);

// One shared string of 1 MiB taken by 12,000 cells: each cell keeps the
// 32,767 characters a cell holds, 393 MB of text from a package of kilobytes.
void BM_XlsxOpenOneLongSharedStringInManyCells(benchmark::State& state) {
    static const std::string bytes = [] {
        std::string rows;
        for (int row = 1; row <= 1000; ++row) {
            const std::string number = std::to_string(row);
            rows += "<row r=\"" + number + "\">";
            // All 12,000 cells point to string 0, the only one in the table, so the cost lies in
            // giving each cell its text and not in parsing the string.
            for (int column = 0; column < 12; ++column) rows += "<c r=\"" + letter(column) + number + "\" t=\"s\"><v>0</v></c>";
            rows += "</row>";
        }
        std::string text;
        // The run length changes from 50 to 120 and the closing letter rotates, which keeps the
        // string from being one letter repeated a million times.
        for (int run = 0; text.size() < (1u << 20); ++run) text.append(50 + run % 71, 'x').push_back('a' + run % 3);
        auto parts = workbookParts({{"Hoja1", rowsXml(rows)}});
        parts.emplace_back("xl/sharedStrings.xml", "<sst><si><t>" + text + "</t></si></sst>");
        return package(parts);
    }();
    importEach(state, bytes);
}
BENCHMARK(BM_XlsxOpenOneLongSharedStringInManyCells)->Unit(benchmark::kMillisecond);

}  // namespace
