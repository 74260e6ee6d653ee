/*
 * Checks worksheet text by comparing it with literal XML or with a second way of producing it.
 * Most sheet tests splice JSON members into a one-sheet workbook, export it as a package and
 * search the text of sheet1.xml, so they also pass through the native reader. The chunk test
 * instead builds a sheet in memory and drives WorksheetStream directly with its own registries,
 * because there the cut size has to vary. Number text is tested apart from both, against literals
 * and against std::to_chars.
 */
#include "io/xlsx/write/xlsx_worksheet_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/parallel_tasks.h"
#include "io/xlsx/write/xlsx_sheet_parts_writer.h"
#include "io/xlsx/write/xlsx_writer_test_support.h"

namespace lumicel::io::xlsx {
namespace {

using testsupport::packageParts;
using testsupport::partText;
using testsupport::workbookFromNative;

// The argument is pasted straight after a comma inside the sheet object, so it must be one or more
// complete JSON members with no trailing comma, such as "cells":{}.
std::string sheetWith(const std::string& sheetMembers) {
    return R"({"version":1,"name":"Libro","sheets":[{"id":"s1","name":"Hoja1",)" + sheetMembers + "}]}";
}

TEST(XlsxWorksheetWriterTest, CellNumberText) {
    // The exponent form wins where it is shorter: 100000 takes six characters and 1e+05 five,
    // while 1234567 stays plain.
    const std::pair<double, const char*> cases[] = {{100000, "1e+05"}, {0.1, "0.1"},          {-0.0, "0"},
                                                    {1234567, "1234567"}, {2.5e-7, "2.5e-07"}, {-1.5, "-1.5"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(cellNumberText(value), text) << value;
    EXPECT_EQ(cellNumberText(std::numeric_limits<double>::infinity()), "");
}

// Whole numbers take a road of their own; they are written as the shortest
// round-trip text is, whatever their trailing zeros, sign and size.
TEST(XlsxWorksheetWriterTest, WholeNumbersAreWrittenAsTheirShortestText) {
    // std::to_chars without a format gives the shortest text that reads back as the same double,
    // which makes it the reference; 32 bytes hold any such text.
    const auto shortest = [](double value) {
        char buffer[32];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    };
    // The values around 9007199254740992 (2^53) sit where doubles stop holding every whole number;
    // the literal ending in 993 rounds to the one ending in 992. The last two values are
    // fractions, for the other road.
    std::vector<double> values = {1, 7, 45352, 99999, 9007199254740991, 9007199254740992, 9007199254740993.0,
                                  1e16, 1e22, 123456789012345680000.0, 0.5, 2.5e-7};
    // Sixteen scales from 1 to 1e15 move the same digits through growing runs of trailing zeros,
    // up to 1234567e15, far beyond 64-bit integers.
    for (double scale = 1; scale <= 1e15; scale *= 10) {
        for (const double digits : {1.0, 12.0, 120.0, 99.0, 1234567.0}) values.push_back(digits * scale);
    }
    for (const double value : values) {
        // Zero is left out of the values because to_chars writes -0 as "-0", while cellNumberText
        // must give "0".
        for (const double signedValue : {value, -value}) {
            EXPECT_EQ(cellNumberText(signedValue), shortest(signedValue)) << signedValue;
        }
    }
}

// Each cell alone in a sheet: its element as written, and the shared texts.
TEST(XlsxWorksheetWriterTest, CellKindsAsWritten) {
    // A null sharedText means the shared strings are not looked at, not that they must be empty.
    struct Case {
        const char* cell;
        const char* element;
        const char* sharedText;
    };
    // Texts show the escapes: _x0041_ would be read back as the letter A, so its underscore
    // becomes _x005F_, while _x41_ lacks four digits and stays. A carriage return is written as
    // &#13; since XML parsers turn a raw one into a line feed. Error names in Spanish become the
    // English ones, and a circular mark or a missing value becomes #VALUE!.
    const Case cases[] = {
        {R"({"t":"s","v":" a "})", R"(<c r="A1" t="s"><v>0</v></c>)", R"(<t xml:space="preserve"> a </t>)"},
        {R"({"t":"s","v":"_x0041_ y _x41_"})", R"(<c r="A1" t="s"><v>0</v></c>)", "<t>_x005F_x0041_ y _x41_</t>"},
        {R"({"t":"s","v":"a\rb<&"})", R"(<c r="A1" t="s"><v>0</v></c>)", "<t>a&#13;b&lt;&amp;</t>"},
        {R"({"t":"s","v":""})", R"(<c r="A1"/>)", nullptr},
        {R"({"t":"n","v":"hola"})", R"(<c r="A1" t="s"><v>0</v></c>)", "<t>hola</t>"},
        {R"({"t":"n","v":100000})", R"(<c r="A1"><v>1e+05</v></c>)", nullptr},
        {R"({"t":"b","v":true})", R"(<c r="A1" t="b"><v>1</v></c>)", nullptr},
        {R"({"t":"b","v":"0"})", R"(<c r="A1" t="b"><v>0</v></c>)", nullptr},
        {R"({"t":"e","v":"#N/D"})", R"(<c r="A1" t="e"><v>#N/A</v></c>)", nullptr},
        {R"({"t":"e","v":"#¡DIV/0!"})", R"(<c r="A1" t="e"><v>#DIV/0!</v></c>)", nullptr},
        {R"({"t":"e","v":"#SPILL!"})", R"(<c r="A1" t="e"><v>#SPILL!</v></c>)", nullptr},
        {R"({"t":"e","v":"#¡CIRCULAR!"})", R"(<c r="A1" t="e"><v>#VALUE!</v></c>)", nullptr},
        {R"({"t":"e"})", R"(<c r="A1" t="e"><v>#VALUE!</v></c>)", nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        const auto parts = packageParts(workbookFromNative(sheetWith(std::string(R"("cells":{"A1":)") + c.cell + "}")));
        const std::string sheet = partText(parts, "xl/worksheets/sheet1.xml");
        // Matching from the start of sheetData to the end of the row also proves that the row has
        // no extra attributes and no second cell.
        EXPECT_NE(sheet.find(std::string("<sheetData><row r=\"1\">") + c.element + "</row>"), std::string::npos)
            << c.cell << "\n" << sheet;
        if (c.sharedText) {
            EXPECT_NE(partText(parts, "xl/sharedStrings.xml").find(c.sharedText), std::string::npos) << c.cell;
        }
    }
}

TEST(XlsxWorksheetWriterTest, FormulasInEnglishWithStoredResults) {
    // A self-reference keeps the circular mark, which is written as the formula alone.
    model::Workbook workbook = workbookFromNative(sheetWith(R"J("cells":{"A1":{"t":"n","v":2},
        "B1":{"t":"n","v":4.5,"f":"=SUMA(A1;2,5)"},"C1":{"t":"s","v":"x","f":"=\"x\""},
        "D1":{"t":"n","v":1,"f":"==A1"}})J"));
    // Row 1, column 5 is E1, so the formula =E1+1 refers to its own cell.
    workbook.sheetAt(0).cells[model::Sheet::cellKey(1, 5)] =
        model::Cell{model::CellKind::Error, 0, std::string("#¡CIRCULAR!"), std::string("=E1+1")};
    const std::string sheet = partText(packageParts(workbook), "xl/worksheets/sheet1.xml");
    // One leading equals sign is removed, so ==A1 keeps the second. Argument and decimal
    // separators change together: A1;2,5 becomes A1,2.5. A text result is stored in place with
    // t="str" instead of as a shared string index.
    for (const char* element : {R"J(<c r="B1"><f>SUM(A1,2.5)</f><v>4.5</v></c>)J",
                                R"(<c r="C1" t="str"><f>&quot;x&quot;</f><v>x</v></c>)",
                                R"(<c r="D1"><f>=A1</f><v>1</v></c>)", R"(<c r="E1"><f>E1+1</f></c>)"}) {
        EXPECT_NE(sheet.find(element), std::string::npos) << element << "\n" << sheet;
    }
}

TEST(XlsxWorksheetWriterTest, RowsDimensionViewsAndColumns) {
    const std::string sheet = partText(
        packageParts(workbookFromNative(sheetWith(R"("cells":{"Z5":{"t":"n","v":1}},"rowHeights":{"3":30,"x":9},
            "hiddenRows":[7],"colWidths":{"ab":100,"A1":5,"XFE":5},"hiddenCols":[2],"freeze":{"rows":1,"cols":2},
            "zoom":1.254,"gridlines":false,"activeCell":"b3","selections":["a1:b2","d4"])"))),
        "xl/worksheets/sheet1.xml");
    // Worked values: zoom 1.254 gives 125, a height of 30 gives 22.5, column "ab" is 1*26+2 = 28,
    // and freezing one row and two columns puts the lower pane's first cell at C2. The cols
    // element is matched whole, so the keys "A1" and "XFE", one past the last column XFD, must
    // leave no entry. The dimension covers Z5 alone, although rows 3 and 7 are written too.
    for (const char* part :
         {R"(<dimension ref="Z5"/>)",
          R"(<sheetView showGridLines="0" tabSelected="1" zoomScale="125" workbookViewId="0"><pane xSplit="2" ySplit="1" )"
          R"(topLeftCell="C2" activePane="bottomRight" state="frozen"/><selection pane="bottomRight" activeCell="B3" )"
          R"(sqref="A1:B2 D4"/></sheetView>)",
          R"(<sheetFormatPr defaultColWidth="9.140625" defaultRowHeight="15"/>)",
          R"(<cols><col min="2" max="2" width="9.140625" hidden="1"/>)"
          R"(<col min="28" max="28" width="14.285156" customWidth="1"/></cols>)",
          R"(<row r="3" ht="22.5" customHeight="1"/><row r="5"><c r="Z5"><v>1</v></c></row><row r="7" hidden="1"/>)"}) {
        EXPECT_NE(sheet.find(part), std::string::npos) << part << "\n" << sheet;
    }
}

TEST(XlsxWorksheetWriterTest, EmptySheetHasTheMinimalParts) {
    const std::string sheet = partText(packageParts(workbookFromNative(sheetWith(R"("cells":{})"))),
                                       "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find(R"(<dimension ref="A1"/>)"), std::string::npos);
    // The page margins follow at once, so no optional element may appear between them and the
    // empty sheetData.
    EXPECT_NE(sheet.find("<sheetData></sheetData><pageMargins"), std::string::npos);
    // The schema wants at least one child in cols and in mergeCells, so with nothing to list the
    // element itself must be absent.
    EXPECT_EQ(sheet.find("<cols>"), std::string::npos);
    EXPECT_EQ(sheet.find("mergeCells"), std::string::npos);
}

TEST(XlsxWorksheetWriterTest, MergesAreCheckedRangesWithoutOverlaps) {
    std::vector<std::string> warnings;
    // Earlier ranges win: B2:C3 meets A1:B2 at B2, A250 lies in A200:A300 and F9 in column F.
    // Corners given backwards are put in order, so d5:c4 becomes C4:D5.
    const std::string sheet = partText(
        packageParts(workbookFromNative(sheetWith(R"("cells":{},"merged":["a1:b2","foo","B2:C3","D1","d5:c4","A200:A300","A250","F:F","F9"])")),
                     &warnings),
        "xl/worksheets/sheet1.xml");
    // A whole column is written up to its last row, which every reader takes.
    EXPECT_NE(sheet.find(R"(<mergeCells count="4"><mergeCell ref="A1:B2"/><mergeCell ref="C4:D5"/>)"
                         R"(<mergeCell ref="A200:A300"/><mergeCell ref="F1:F1048576"/></mergeCells>)"),
              std::string::npos)
        << sheet;
    // Five entries are dropped, yet the message is expected once.
    EXPECT_EQ(warnings, std::vector<std::string>{"Rango combinado no válido o superpuesto: no se exporta"});
}

// Numbers, shared texts, dates and formulas over rows with gaps, with rows
// that have a height or are hidden before, among, between and after them.
model::Sheet chunkedSheet() {
    model::Sheet sheet("s1", "Hoja1");
    // Cells below use style indices 0 and 1, so the table needs two entries.
    sheet.styles = model::StyleTable(core::Json::Array{model::defaultStyle(), model::defaultStyle()});
    for (int row = 3; row <= 6000; ++row) {
        // Multiples of 97 get no cells; of these, 97, 194 and 776 still get a height or are hidden
        // below, so they must be written as empty rows between the filled ones.
        if (row % 97 == 0) continue;
        // Rows differ in start and length: row 3 fills columns 2 to 4 and row 8 columns 1 to 6.
        // Cuts by cell count therefore fall at uneven row distances.
        for (int col = 1 + row % 2; col <= 4 + row % 3; ++col) {
            model::Cell cell = model::Cell::makeNumber(row * 0.5 + col, col % 2);
            // The texts repeat every 300 rows, so later chunks refer to strings first registered
            // in earlier ones.
            if (col == 2) cell = model::Cell::makeString("t" + std::to_string(row % 300), 0);
            if (col == 3) cell = model::Cell::makeDate(45000 + row, 1);
            if (col == 4 && row % 50 == 0) cell.formula = std::string("=A1*2");
            sheet.setCell(row, col, std::move(cell));
        }
    }
    for (int row : {1, 97, 250, 500, 776, 5000, 6003}) sheet.setRowHeight(row, 30);
    for (int row : {2, 194, 333, 666, 6001, 6010}) sheet.setRowHidden(row, true);
    return sheet;
}

struct ChunkedText {
    std::size_t chunks = 0;
    std::string inOrder;
    // Each chunk written on its own, last first and on several threads, then joined.
    std::string apart;
};

ChunkedText worksheetInChunks(const model::Sheet& sheet, std::size_t cellsPerChunk) {
    // Fresh registries for each call make style and string indices start alike, without which two
    // cuts of one sheet could not be compared.
    StyleRegistry styles;
    SharedStringTable strings;
    WarningList warnings;
    const XlsxExportOptions options = testsupport::fixedTimeOptions();
    PartCounters counters;
    UniqueNames tableNames;
    const SheetParts parts = writeSheetParts(sheet, counters, warnings, tableNames);
    WorksheetWriteContext context;
    context.sheet = &sheet;
    context.styles = &styles;
    context.strings = &strings;
    context.warnings = &warnings;
    context.options = &options;
    context.parts = &parts;
    context.cellsPerChunk = cellsPerChunk;
    // The context holds pointers to the locals above, which are declared first and so outlive the
    // stream. Styles and strings are registered here, before any chunk is written.
    const WorksheetStream stream(std::move(context));
    ChunkedText text;
    text.chunks = stream.chunkCount();
    for (std::size_t i = 0; i < text.chunks; ++i) stream.writeChunk(i, text.inOrder);
    // Sized beforehand with one string per chunk, so no two tasks share a string and the vector
    // does not move while they run.
    std::vector<std::string> pieces(text.chunks);
    core::runInParallel(
        text.chunks,
        [&](std::size_t i) {
            // Reversed order: with four chunks, task 0 writes chunk 3. Any dependence on an
            // earlier chunk having been written would show up.
            const std::size_t index = text.chunks - 1 - i;
            stream.writeChunk(index, pieces[index]);
        },
        4);
    for (const std::string& piece : pieces) text.apart += piece;
    return text;
}

// However the rows are cut, the chunks joined are the text of one chunk.
TEST(XlsxWorksheetWriterTest, ChunksJoinIntoTheTextOfOne) {
    const model::Sheet sheet = chunkedSheet();
    // No row can pass this limit, so the whole sheet is one chunk and serves as the reference
    // text.
    const ChunkedText whole = worksheetInChunks(sheet, std::numeric_limits<std::size_t>::max());
    ASSERT_EQ(whole.chunks, 1u);
    EXPECT_NE(whole.inOrder.find(R"(<row r="1" ht="22.5" customHeight="1"/><row r="2" hidden="1"/><row r="3">)"),
              std::string::npos);
    EXPECT_NE(whole.inOrder.find(R"(<row r="6010" hidden="1"/></sheetData>)"), std::string::npos);
    // From a cut at nearly every filled row up to the default size; the sheet has over 26,000
    // cells, so even 16384 cuts it.
    for (std::size_t cellsPerChunk : {1, 7, 1000, 16384}) {
        const ChunkedText cut = worksheetInChunks(sheet, cellsPerChunk);
        // Without a real cut the comparisons below would prove nothing.
        EXPECT_GT(cut.chunks, 1u) << cellsPerChunk;
        EXPECT_EQ(cut.inOrder, whole.inOrder) << cellsPerChunk;
        EXPECT_EQ(cut.apart, whole.inOrder) << cellsPerChunk;
    }
}

}  // namespace
}  // namespace lumicel::io::xlsx
