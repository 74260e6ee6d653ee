/*
 * Pins down the text the CSV export writes and checks that it survives the way back through the
 * importer. A two-sheet workbook is filled and exported, and its text, its warnings or the cells
 * read back are compared. The later tests aim at how the text is produced: the same cells are
 * stored in two orders to send them down different paths that must agree, and sinks measure the
 * pieces they are handed. The last test saves to real files.
 */
#include "io/text/csv_export.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "io/save_document.h"
#include "io/test_files.h"
#include "io/text/csv_import.h"

namespace lumicel::io {
namespace {

using Cell = model::Cell;

// Two sheets, so that a test can leave the second empty or fill it to call up the warning about
// sheets left out. Their ids, "s1" and "s2", differ from their names, which matters because the
// export picks a sheet by id.
struct Book {
    Book() : workbook("libro") {
        workbook.adoptSheet(std::make_unique<model::Sheet>("s1", "Hoja1"));
        workbook.adoptSheet(std::make_unique<model::Sheet>("s2", "Hoja2"));
    }
    model::Sheet& sheet(std::size_t index = 0) { return workbook.sheetAt(index); }

    model::Workbook workbook;
};

// A refusal comes back as text with "error: " in front, so one comparison covers both outcomes.
std::string textOf(const model::Workbook& workbook, const CsvExportOptions& options) {
    auto written = writeCsv(workbook, options);
    if (written.index() != 0) return "error: " + std::get<1>(written);
    return std::get<0>(written).text;
}

std::vector<std::string> warningsOf(const model::Workbook& workbook, const CsvExportOptions& options = {}) {
    return std::get<0>(writeCsv(workbook, options)).warnings;
}

TEST(WriteCsv, StartsAtA1WithTheCommandLineOptions) {
    Book book;
    // The one value stands in C2, yet the text starts at A1: row 1 is two delimiters for three
    // columns, and row 2 has two empty fields before the 5.
    book.sheet().setCell(2, 3, Cell::makeNumber(5, 0));
    EXPECT_EQ(textOf(book.workbook, {}), "\xEF\xBB\xBF;;\r\n;;5\r\n");
    CsvExportOptions plain;
    plain.byteOrderMark = false;
    plain.crlf = false;
    plain.delimiter = ',';
    EXPECT_EQ(textOf(book.workbook, plain), ",,\n,,5\n");

    // Without a value the last row stays 0 and no line is written, so only the byte-order mark is
    // left.
    Book empty;
    EXPECT_EQ(textOf(empty.workbook, {}), "\xEF\xBB\xBF");
    EXPECT_TRUE(warningsOf(empty.workbook).empty());
}

TEST(WriteCsv, StyleOnlyCellsDoNotWidenTheText) {
    Book book;
    book.sheet().setCell(1, 1, Cell::makeString("a", 0));
    // A cell with a style but no value does not count for the last row and column. If it did, this
    // one would stretch the text to 1048576 lines of 16384 fields.
    book.sheet().setCell(1048576, 16384, Cell::makeEmpty(0));
    book.sheet().setCell(3, 2, Cell::makeEmpty(0));
    // The literal is split because an "a" right after \xBF would be read as one more hex digit of
    // the escape.
    EXPECT_EQ(textOf(book.workbook, {}), "\xEF\xBB\xBF" "a\r\n");
}

TEST(WriteCsv, HiddenRowsAndColumns) {
    Book book;
    book.sheet().setCell(1, 1, Cell::makeString("a", 0));
    book.sheet().setCell(1, 2, Cell::makeString("b", 0));
    book.sheet().setCell(2, 1, Cell::makeString("c", 0));
    book.sheet().setRowHidden(2, true);
    book.sheet().setColumnHidden(1, true);
    CsvExportOptions options;
    options.byteOrderMark = false;
    EXPECT_EQ(textOf(book.workbook, options), "a;b\r\nc;\r\n");
    options.skipHidden = true;
    // Only B1 is left. With a single column written, a field is also quoted when it holds a
    // possible delimiter; "b" holds none.
    EXPECT_EQ(textOf(book.workbook, options), "b\r\n");
}

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
    struct Case {
        const char* text;
        char delimiter;
        const char* field;
    };
    // Only a space at either end calls for quotes: "x" with a tab after it stays bare under ";"
    // and is quoted under a tab because that is the delimiter. Text that looks like a formula or a
    // negative number is not touched.
    const Case cases[] = {
        {"a;b", ';', "\"a;b\""},       {"a;b", ',', "a;b"},           {"di \"no\"", ',', "\"di \"\"no\"\"\""},
        {" x", ';', "\" x\""},         {"x ", ';', "\"x \""},         {"x\t", ';', "x\t"},
        {"x\t", '\t', "\"x\t\""},      {"dos\nlíneas", ';', "\"dos\nlíneas\""}, {"a\rb", ';', "\"a\rb\""},
        {"", ';', ""},                 {"=SUMA(A1)", ';', "=SUMA(A1)"}, {"-1", ';', "-1"},
    };
    for (const Case& c : cases) EXPECT_EQ(csvField(c.text, c.delimiter), c.field) << c.text;
}

TEST(CsvCellText, FormattedAndRaw) {
    Book book;
    model::Sheet& sheet = book.sheet();
    sheet.styles = model::StyleTable(core::Json::Array{model::defaultStyle(), core::Json::object({{"numFmt", "dd/mm/aaaa"}}),
                                                       core::Json::object({{"numFmt", "0,00"}}),
                                                       core::Json::object({{"numFmt", "General"}})});
    sheet.setCell(1, 1, Cell::makeBoolean(true, 0));
    // A Boolean cell may hold a number; the kind decides that it is written as a truth value, so 0
    // must give FALSO and not "0".
    Cell zeroBoolean = Cell::makeNumber(0, 0);
    zeroBoolean.kind = model::CellKind::Boolean;
    sheet.setCell(1, 2, zeroBoolean);
    sheet.setCell(1, 3, Cell::makeNumber(0.1, 0));
    sheet.setCell(1, 4, Cell::makeError("#¡DIV/0!", 0));
    sheet.setCell(1, 5, Cell::makeDate(45306, 1));
    sheet.setCell(1, 6, Cell::makeDate(45306, 0));
    sheet.setCell(1, 7, Cell::makeNumber(1234.5, 2));
    sheet.setCell(1, 8, Cell::makeString("texto", 0));
    sheet.setCell(1, 9, Cell::makeNumber(123456789012.0, 0));
    sheet.setCell(1, 10, Cell::makeNumber(1234567.8900000001, 3));
    sheet.setCell(1, 11, Cell::makeNumber(-1.5e-7, 0));
    sheet.setCell(1, 12, Cell::makeDate(45306.75, 0));
    // The sum is 0.30000000000000004 as a double. Fifteen digits give "0,3", while the raw form
    // checked further down keeps all seventeen.
    sheet.setCell(1, 13, Cell::makeNumber(0.1 + 0.2, 0));
    sheet.setCell(1, 14, Cell::makeNumber(7 * 0.8, 3));
    sheet.setCell(1, 15, Cell::makeNumber(1.0 / 3.0, 0));
    sheet.setCell(1, 16, Cell::makeNumber(1234567.125, 0));
    sheet.setCell(1, 17, Cell::makeNumber(5e-11, 0));
    sheet.setCell(1, 18, Cell::makeNumber(1e21, 0));
    sheet.setCell(1, 19, Cell::makeNumber(-1.23456789012345e-120, 0));

    // General numbers keep 15 significant digits, not the 11 they show; a format code keeps its display text.
    const std::pair<int, const char*> formatted[] = {
        {1, "VERDADERO"},      {2, "FALSO"},          {3, "0,1"},      {4, "#¡DIV/0!"},
        {5, "15/01/2024"},     {6, "45306"},          {8, "texto"},    {9, "123456789012"},
        {10, "1234567,89"},    {11, "-1,5E-07"},      {12, "45306,75"}, {13, "0,3"},
        {14, "5,6"},           {15, "0,333333333333333"}, {16, "1234567,125"},
        // Exponents as the sheet shows them.
        {17, "5E-11"},         {18, "1E+21"},         {19, "-1,23456789012345E-120"}};
    for (const auto& [col, text] : formatted) EXPECT_EQ(csvCellText(sheet, 1, col), text) << col;
    // Looks only at where the first comma stands, third from the end as in "1234,50", where 4 is 7
    // - 3. Whether the thousands are grouped is left open.
    EXPECT_EQ(csvCellText(sheet, 1, 7).find(','), csvCellText(sheet, 1, 7).size() - 3);

    // Raw texts ignore the style: the date in column 5 is its serial number in spite of its date
    // code, and 0.1 keeps its point only where the comma delimits.
    const std::tuple<int, char, const char*> raw[] = {{1, ';', "TRUE"}, {2, ';', "FALSE"}, {3, ';', "0,1"},
                                                      {3, '\t', "0,1"}, {3, ',', "0.1"},   {4, ';', "#¡DIV/0!"},
                                                      {5, ';', "45306"}, {8, ';', "texto"},
                                                      {13, ';', "0,30000000000000004"}};
    for (const auto& [col, delimiter, text] : raw) EXPECT_EQ(csvCellText(sheet, 1, col, delimiter), text) << col;
    EXPECT_EQ(csvCellText(sheet, 9, 9), "");

    CsvExportOptions comma;
    comma.delimiter = ',';
    comma.byteOrderMark = false;
    EXPECT_EQ(textOf(book.workbook, comma).substr(0, 20), "VERDADERO,FALSO,0.1,");
    CsvExportOptions tab;
    tab.delimiter = '\t';
    tab.byteOrderMark = false;
    EXPECT_EQ(textOf(book.workbook, tab).substr(0, 20), "VERDADERO\tFALSO\t0,1\t");
    EXPECT_NE(textOf(book.workbook, tab).find("\t0,3\t5,6\t0,333333333333333\t"), std::string::npos);
    EXPECT_NE(textOf(book.workbook, comma).find(",0.3,5.6,0.333333333333333,"), std::string::npos);
}

TEST(WriteCsv, ErrorsAndWarnings) {
    model::Workbook none("vacio");
    EXPECT_EQ(textOf(none, {}), "error: El libro no tiene ninguna hoja para exportar");

    Book book;
    CsvExportOptions byName;
    // The lookup goes by id, so the sheet's visible name finds nothing although the sheet exists.
    byName.sheetId = "Hoja1";
    EXPECT_EQ(textOf(book.workbook, byName), "error: No existe la hoja: Hoja1");

    book.sheet().setCell(1, 1, Cell::makeNumber(1, 0));
    Cell formula = Cell::makeNumber(2, 0);
    formula.formula = "=A1*2";
    book.sheet().setCell(1, 2, formula);
    EXPECT_EQ(warningsOf(book.workbook),
              std::vector<std::string>{"Las fórmulas se exportan como valores: un archivo CSV no guarda fórmulas"});
    book.sheet(1).setCell(5, 5, Cell::makeString("otra", 0));
    EXPECT_EQ(warningsOf(book.workbook),
              (std::vector<std::string>{"El archivo CSV solo contiene la hoja activa; las demás hojas no se exportan",
                                        "Las fórmulas se exportan como valores: un archivo CSV no guarda fórmulas"}));
    CsvExportOptions second;
    second.sheetId = "s2";
    second.byteOrderMark = false;
    EXPECT_EQ(textOf(book.workbook, second), ";;;;\r\n;;;;\r\n;;;;\r\n;;;;\r\n;;;;otra\r\n");
    // One warning only, for the first sheet being left out: formulas count on the exported sheet
    // alone, and this one has none.
    EXPECT_EQ(warningsOf(book.workbook, second).size(), 1u);
}

DelimitedImport reimport(const std::string& text) {
    auto read = readCsv(text, "vuelta.csv", {});
    if (read.index() != 0) throw std::runtime_error(std::get<1>(read));
    return std::move(std::get<0>(read));
}

// A first field like "sep=|" written bare could be taken for a line naming the delimiter, so the
// export quotes it, whatever the case of its letters and even with a blank ahead. Each text names
// a character other than the delimiter in use, so obeying it would show up in the delimiter read
// back.
TEST(WriteCsv, SepLookingFirstFieldReadsBackAsText) {
    for (const auto& [delimiter, text] : std::vector<std::pair<char, std::string>>{
             {';', "sep=|"}, {'\t', "sep=x"}, {',', " SEP=;"}, {';', "Sep=,"}}) {
        Book book;
        book.sheet().setCell(1, 1, Cell::makeString(text, 0));
        book.sheet().setCell(2, 1, Cell::makeString("b", 0));
        // Row 1 holds only the first field; row 2 makes the delimiter detectable.
        book.sheet().setCell(2, 3, Cell::makeString("c", 0));
        CsvExportOptions options;
        options.delimiter = delimiter;
        options.valueMode = CsvValueMode::Plain;
        const DelimitedImport back = reimport(textOf(book.workbook, options));
        EXPECT_EQ(back.delimiter, delimiter) << text;
        // The comparison with ' ' counts as 1 for " SEP=;" and as 0 for the others, so substr
        // drops the leading space, which is not expected back from the import.
        EXPECT_EQ(back.workbook.sheets().front()->valueAt(1, 1), model::CellValue(std::string(text).substr(text[0] == ' ')))
            << text;
    }
}

TEST(WriteCsv, RawExportReadsBackToTheSameValues) {
    Book book;
    model::Sheet& sheet = book.sheet();
    const std::vector<model::CellValue> values = {0.1, -1234.5, 1e-7, 123456789012.0, true, false,
                                                  std::string("dos\nlíneas"), std::string("a;\"b\""),
                                                  std::string("x  y")};
    // Rows start at 2, which puts an empty line first in the text, and column 1 holds a number in
    // each of them so that no value stands alone on its line.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int row = static_cast<int>(i) + 2;
        sheet.setCell(row, 1, Cell::makeNumber(static_cast<double>(i), 0));
        if (const auto* number = std::get_if<double>(&values[i])) sheet.setCell(row, 2, Cell::makeNumber(*number, 0));
        if (const auto* flag = std::get_if<bool>(&values[i])) sheet.setCell(row, 2, Cell::makeBoolean(*flag, 0));
        if (const auto* text = std::get_if<model::Text>(&values[i])) sheet.setCell(row, 2, Cell::makeString(*text, 0));
    }
    for (char delimiter : {';', ',', '\t'}) {
        CsvExportOptions options;
        options.delimiter = delimiter;
        options.valueMode = CsvValueMode::Plain;
        const DelimitedImport back = reimport(textOf(book.workbook, options));
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(back.workbook.sheets().front()->valueAt(static_cast<int>(i) + 2, 2), values[i])
                << i << " with " << delimiter;
        }
    }
}

// Numbers of up to 15 significant digits, what the formatted export keeps of General numbers.
TEST(WriteCsv, FormattedExportReadsBackToTheSameValuesAndKinds) {
    Book book;
    model::Sheet& sheet = book.sheet();
    sheet.styles = model::StyleTable(core::Json::Array{model::defaultStyle(), core::Json::object({{"numFmt", "0%"}}),
                                                       core::Json::object({{"numFmt", "0,0 %"}}),
                                                       core::Json::object({{"numFmt", "0,0E+00"}})});
    // The numbers lose nothing under their codes: 0.21 is a whole percentage, -0.215 needs one
    // decimal as a percentage and 1.5e11 one in its mantissa. The texts at the end resemble a
    // percentage, a boolean and an exponent, and have to stay texts.
    const std::vector<Cell> cells = {
        Cell::makeNumber(0.123456789012345, 0), Cell::makeNumber(123456789012.0, 0), Cell::makeNumber(-1.5e-7, 0),
        Cell::makeNumber(1e21, 0),          Cell::makeNumber(0.21, 1),           Cell::makeNumber(-0.215, 2),
        Cell::makeNumber(1.5e11, 3),        Cell::makeBoolean(true, 0),          Cell::makeBoolean(false, 0),
        Cell::makeString("21 % de IVA", 0), Cell::makeString("verdadero", 0),    Cell::makeString("1,5E+11 km", 0)};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int row = static_cast<int>(i) + 2;
        sheet.setCell(row, 1, Cell::makeNumber(static_cast<double>(i), 0));
        sheet.setCell(row, 2, cells[i]);
    }
    for (char delimiter : {';', '\t'}) {
        CsvExportOptions options;
        options.delimiter = delimiter;
        const DelimitedImport back = reimport(textOf(book.workbook, options));
        const model::Sheet& read = *back.workbook.sheets().front();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const model::Cell* cell = read.findCell(static_cast<int>(i) + 2, 2);
            ASSERT_NE(cell, nullptr) << i;
            EXPECT_EQ(cell->value, cells[i].value) << i << " with " << delimiter;
            EXPECT_EQ(cell->kind, cells[i].kind) << i << " with " << delimiter;
        }
        // Row 7 is index 5, the -0.215 with style 2. The loop above has asserted that the cell
        // exists, so the pointer can be used here.
        const model::Cell* percent = read.findCell(7, 2);
        EXPECT_EQ(read.styles.style(static_cast<std::size_t>(percent->style)).get("numFmt").asString(), "0,0 %");
    }
}

// What is written with the delimiters of .csv and .tsv reads back as the same
// cells in as many columns, decimal commas and a header row included.
TEST(WriteCsv, SheetsReadBackInTheirColumns) {
    using Rows = std::vector<std::vector<model::CellValue>>;
    const auto text = [](const char* value) { return model::CellValue(std::string(value)); };
    // Under a semicolon the row 1.5, 2.5, 0.25 becomes "1,5;2,5;0,25", with three commas against
    // two semicolons, so the decimals must not pass for delimiters. In a one-column sheet no
    // delimiter stands in the text, and the export quotes "1,5" to keep it whole.
    const struct {
        const char* name;
        Rows rows;
    } sheets[] = {
        {"one decimal column", {{1.5}, {2.5}, {-0.25}}},
        {"one decimal column under a header", {{text("Importe")}, {1.5}, {2.5}}},
        {"decimal columns", {{1.5, 2.5, 0.25}, {3.5, 4.5, 0.75}}},
        {"decimal columns under a header", {{text("a"), text("b"), text("c")}, {1.5, 2.5, 0.25}, {3.5, 4.5, 0.75}}},
        {"one decimal row", {{1.5, 2.5, 0.25}}},
        {"one column of texts", {{text("Luz, agua")}, {text("a|b")}, {text("x;y")}, {text("1	2")}}},
        {"texts and numbers", {{text("Concepto"), text("Importe")}, {text("Luz, agua"), -45.9}, {text("Nómina"), 2345.67}}},
    };
    for (const auto& sheet : sheets) {
        Book book;
        for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
            for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
                const model::CellValue& value = sheet.rows[r][c];
                const int row = static_cast<int>(r) + 1;
                const int col = static_cast<int>(c) + 1;
                if (const auto* number = std::get_if<double>(&value)) book.sheet().setCell(row, col, Cell::makeNumber(*number, 0));
                if (const auto* words = std::get_if<model::Text>(&value)) book.sheet().setCell(row, col, Cell::makeString(*words, 0));
            }
        }
        for (char delimiter : {';', '\t'}) {
            CsvExportOptions options;
            options.delimiter = delimiter;
            const std::string written = textOf(book.workbook, options);
            const DelimitedImport back = reimport(written);
            const model::Sheet& read = *back.workbook.sheets().front();
            for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
                const int row = static_cast<int>(r) + 1;
                // No column past the sheet's.
                EXPECT_EQ(read.findCell(row, static_cast<int>(sheet.rows[r].size()) + 1), nullptr) << sheet.name << "\n" << written;
                for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
                    EXPECT_EQ(read.valueAt(row, static_cast<int>(c) + 1), sheet.rows[r][c]) << sheet.name << "\n" << written;
                }
            }
        }
    }
}

struct CountingSink {
    std::size_t bytes = 0;
    std::size_t largestPiece = 0;
    std::size_t lines = 0;
    void operator()(std::string_view piece) {
        bytes += piece.size();
        largestPiece = std::max(largestPiece, piece.size());
        lines += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
    }
};

TEST(CsvBody, FarCellStreamsInBoundedPieces) {
    Book book;
    book.sheet().setCell(1, 1, Cell::makeString("a", 0));
    book.sheet().setCell(4096, 16384, Cell::makeNumber(7, 0));
    CountingSink sink;
    CsvExportOptions options;
    // std::ref makes the counts land in the local sink, which is read below, even if the callable
    // is copied on the way.
    csvBody(book.sheet(), options, std::ref(sink));
    EXPECT_EQ(sink.lines, 4096u);
    // Each line is 16383 delimiters plus CRLF, 16385 bytes; over 4096 lines, with the "a" and the
    // "7" added, that makes 67112962. The body carries no byte-order mark.
    EXPECT_EQ(sink.bytes, 4096u * (16383 + 2) + 2);
    EXPECT_LE(sink.largestPiece, 1048576u);
}

// The store in key order is walked as it is, any other sorted by row: the
// same cells give the same text either way.
TEST(CsvBody, CellsStoredInAnyOrderGiveTheSameText) {
    struct Placed {
        int row;
        int col;
        Cell cell;
    };
    // The text with a NUL is given its length of 3, as the literal would otherwise end at the NUL.
    // Row 4 has a third cell without a value and rows 3 and 5 have no cells; all of these come out
    // as empty fields.
    const std::vector<Placed> cells = {
        {1, 1, Cell::makeString("sep=,", 0)}, {1, 3, Cell::makeNumber(0.5, 0)},
        {2, 2, Cell::makeString(std::string("a\0b", 3), 0)}, {4, 1, Cell::makeString(" con espacio", 0)},
        {4, 2, Cell::makeString("di \"hola\"; adiós", 0)}, {4, 3, Cell::makeEmpty(0)},
        {6, 3, Cell::makeBoolean(true, 0)},
    };
    Book ascending;
    for (const Placed& placed : cells) ascending.sheet().setCell(placed.row, placed.col, placed.cell);
    Book descending;
    for (auto placed = cells.rbegin(); placed != cells.rend(); ++placed)
        descending.sheet().setCell(placed->row, placed->col, placed->cell);
    // The comparison rests on these two checks: if both stores were in key order, both texts would
    // come from the same walk and agreeing would show nothing.
    ASSERT_TRUE(ascending.sheet().cells.inKeyOrder());
    ASSERT_FALSE(descending.sheet().cells.inKeyOrder());
    const std::string expected =
        "\"sep=,\";;0,5\r\n;ab;\r\n;;\r\n\" con espacio\";\"di \"\"hola\"\"; adiós\";\r\n;;\r\n;;VERDADERO\r\n";
    EXPECT_EQ(csvBody(ascending.sheet(), {}), expected);
    EXPECT_EQ(csvBody(descending.sheet(), {}), expected);
}

// A large store in key order is written in blocks of rows on every core:
// rows across block edges, a row far longer than a block, hidden rows and
// columns, the "sep=" first line and styled cells past the last value give
// the text the one-thread walk of the same cells gives.
TEST(CsvBody, BlocksWrittenApartJoinIntoTheOneThreadText) {
    struct Placed {
        int row;
        int col;
        Cell cell;
    };
    std::vector<Placed> cells = {{1, 1, Cell::makeString("a", 0)}, {2, 2, Cell::makeString("Sep=,", 0)}};
    // Two cells in each row not divisible by 7 give 51426 cells, past the 32768 from which blocks
    // are used when more than one thread is available. A block closes at the first new row once it
    // holds 16384 cells, so the second one starts at row 9559.
    for (int row = 3; row <= 30000; ++row) {
        if (row % 7 == 0) continue;
        cells.push_back({row, 1, Cell::makeNumber(row + 0.25, 0)});
        cells.push_back({row, 3, Cell::makeString(row % 5 == 0 ? "x;\"y\"" : "t" + std::to_string(row), 0)});
    }
    // Three MiB in one field, above the 1 MiB that ends a block but below the 64 MiB that would
    // give blocks up. The row is not split: its block ends before row 20002.
    cells.push_back({20001, 2, Cell::makeString(std::string(std::size_t{3} << 20, 'L'), 0)});
    for (int row = 30001; row <= 30010; ++row) cells.push_back({row, 2, Cell::makeEmpty(0)});
    std::sort(cells.begin(), cells.end(),
              [](const Placed& a, const Placed& b) { return std::pair(a.row, a.col) < std::pair(b.row, b.col); });

    Book ascending;
    for (const Placed& placed : cells) ascending.sheet().setCell(placed.row, placed.col, placed.cell);
    Book descending;
    for (auto placed = cells.rbegin(); placed != cells.rend(); ++placed)
        descending.sheet().setCell(placed->row, placed->col, placed->cell);
    for (Book* book : {&ascending, &descending}) {
        book->sheet().setRowHidden(1, true);
        book->sheet().setRowHidden(15000, true);
        book->sheet().setColumnHidden(1, true);
    }
    ASSERT_TRUE(ascending.sheet().cells.inKeyOrder());
    ASSERT_FALSE(descending.sheet().cells.inKeyOrder());
    for (const bool skipHidden : {false, true}) {
        CsvExportOptions options;
        options.skipHidden = skipHidden;
        // The store filled backwards is not in key order and goes through the one-thread walk,
        // which makes its text the reference.
        const std::string expected = csvBody(descending.sheet(), options);
        // With row 1 and column 1 skipped, "Sep=," becomes the first field of the first line and
        // is quoted; otherwise it stands second in row 2 and stays bare.
        EXPECT_EQ(expected.substr(0, 10), skipHidden ? "\"Sep=,\";\r\n" : "a;;\r\n;Sep=");
        // Compared inside EXPECT_TRUE, so a difference does not print two texts of several
        // megabytes.
        EXPECT_TRUE(csvBody(ascending.sheet(), options) == expected) << "skipHidden " << skipHidden;
    }
}

TEST(CsvBody, PiecesAreWholeMebibytesButTheLast) {
    Book book;
    const std::string text(1000, 'x');
    for (int row = 1; row <= 3000; ++row) book.sheet().setCell(row, 1, Cell::makeString(text, 0));
    std::vector<std::size_t> sizes;
    csvBody(book.sheet(), {}, [&](std::string_view piece) { sizes.push_back(piece.size()); });
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], 1048576u);
    EXPECT_EQ(sizes[1], 1048576u);
    // Each line is 1000 letters and CRLF, so 3000 lines make 3006000 bytes; two whole pieces take
    // 2097152 and leave 908848.
    EXPECT_EQ(sizes[2], 3000u * 1002 - 2 * 1048576u);
}

TEST(SaveDocument, CsvTargetsAreStreamedIntoTheFile) {
    testsupport::ScratchDir dir;
    Book book;
    book.sheet().setCell(1, 1, Cell::makeString("x", 0));
    book.sheet().setCell(2, 2, Cell::makeNumber(2.5, 0));
    const auto saved = saveDocument(book.workbook, dir.path("datos.tsv"), {});
    ASSERT_EQ(saved.index(), 0u);
    EXPECT_EQ(testsupport::readBytes(dir.path("datos.tsv")), "\xEF\xBB\xBFx\t\r\n\t2,5\r\n");

    const std::filesystem::path kept = dir.write("viejo.csv", "anterior");
    SaveOptions missing;
    // The missing sheet is found out before the first byte is handed over, byte-order mark
    // included, so the old file must keep its content and no temporary one may stay behind.
    missing.csv.sheetId = "s9";
    const auto refused = saveDocument(book.workbook, kept, missing);
    ASSERT_EQ(refused.index(), 1u);
    EXPECT_EQ(std::get<1>(refused), "No existe la hoja: s9");
    EXPECT_EQ(testsupport::readBytes(kept), "anterior");
    EXPECT_FALSE(std::filesystem::exists(dir.path("viejo.csv.tmp")));
}

}  // namespace
}  // namespace lumicel::io
