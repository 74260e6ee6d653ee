/*
 * Checks the import through its public functions, mostly on short literal inputs: records and
 * quoting, refusals, the header decision, caps, encoding fallback, column widths and read
 * failures. importOf() and messageOf() unwrap the two outcomes of a DelimitedResult, and the tests
 * then look at the sheet, the counts and the exact warning texts. Two readers are made for the
 * purpose, one that never ends and one that breaks off. The last test compares a large import with
 * typing each field singly.
 */
#include "io/text/csv_import.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <streambuf>

#include "io/test_files.h"
#include "io/text/csv_fields.h"
#include "io/text/import_sheet.h"
#include "io/text/text_decoding.h"

namespace lumicel::io {
namespace {

using namespace std::string_literals;

// Throws with the import's own message, so an unexpected refusal shows its reason in the test
// output.
DelimitedImport importOf(DelimitedResult result) {
    if (result.index() != 0) throw std::runtime_error("expected an import: " + std::get<1>(result));
    return std::move(std::get<0>(result));
}

// The placeholder equals none of the expected messages, so a comparison fails when an import
// succeeds unexpectedly.
std::string messageOf(const DelimitedResult& result) { return result.index() == 1 ? std::get<1>(result) : "<import>"; }

// The reference points into the import, which has to be kept in a variable while the sheet is in
// use.
const model::Sheet& sheetOf(const DelimitedImport& imported) { return *imported.workbook.sheets().front(); }

model::CellValue valueAt(const DelimitedImport& imported, int row, int col) {
    return sheetOf(imported).valueAt(row, col);
}

TEST(ReadCsv, LineEndsAndQuotes) {
    // The same four cells with CR LF, CR, LF, and no line end after the last record.
    for (const char* text : {"a,b\r\nc,d\r\n", "a,b\rc,d\r", "a,b\nc,d\n", "a,b\nc,d"}) {
        const DelimitedImport imported = importOf(readCsv(text, "x.csv", {}));
        EXPECT_EQ(imported.cellCount, 4) << text;
        EXPECT_EQ(valueAt(imported, 2, 2), model::CellValue(std::string("d"))) << text;
        EXPECT_EQ(imported.delimiter, ',');
    }
    const DelimitedImport blankLine = importOf(readCsv("a\n\nb\n", "x.csv", {}));
    // The blank line keeps its place as row 2, so "b" lands in row 3, yet no cell is stored for
    // it.
    EXPECT_EQ(valueAt(blankLine, 3, 1), model::CellValue(std::string("b")));
    EXPECT_EQ(sheetOf(blankLine).cells.size(), 2u);

    const DelimitedImport quoted = importOf(readCsv("k;v\r\n\"dos\r\nlíneas\";\"a \"\"b\"\"\"\r\n", "x.csv", {}));
    // A CR LF inside quotes becomes a single LF in the cell.
    EXPECT_EQ(valueAt(quoted, 2, 1), model::CellValue(std::string("dos\nlíneas")));
    EXPECT_EQ(valueAt(quoted, 2, 2), model::CellValue(std::string("a \"b\"")));
}

TEST(ReadCsv, RefusalsReturnNoWorkbook) {
    struct Case {
        // A std::string with its length, because the binary case contains a NUL at which a plain C
        // string would end.
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"", "El archivo CSV está vacío"},
        {"  \r\n", "El archivo CSV está vacío"},
        {"\xEF\xBB\xBF", "El archivo CSV no tiene ninguna fila de datos"},
        {"sep=;", "El archivo CSV no tiene ninguna fila de datos"},
        {"sep=;\n", "El archivo CSV no tiene ninguna fila de datos"},
        {",,\n,,\n", "El archivo CSV no tiene ninguna fila de datos"},
        {"a;\0;b\n"s, "El archivo no es un texto delimitado: contiene datos binarios. Si es un libro de Excel, "
                      "ábrelo como .xlsx."},
    };
    for (const Case& c : cases) EXPECT_EQ(messageOf(readCsv(c.text, "x.csv", {})), c.message) << c.text;

    std::string blankRows;
    // 25 records are more than the 20 held back for the header decision, so these blank rows are
    // accepted, unlike the two in the cases above.
    for (int i = 0; i < 25; ++i) blankRows += ",,\n";
    const DelimitedImport empty = importOf(readCsv(blankRows, "x.csv", {}));
    EXPECT_EQ(empty.cellCount, 0);
    EXPECT_EQ(empty.dataRows, 25);
}

TEST(ReadCsv, HeaderRowDecision) {
    // Row 1 is the header, so dataRows is 2 and the second price is found in row 3. "1.234,5" is
    // read with a point for thousands and a decimal comma, giving 1234.5.
    const DelimitedImport header = importOf(readCsv("Producto;Precio\nMesa;30\nSilla;1.234,5\n", "x.csv", {}));
    EXPECT_TRUE(header.hasHeader);
    EXPECT_EQ(header.dataRows, 2);
    EXPECT_EQ(sheetOf(header).freezeRows, 1);
    EXPECT_EQ(sheetOf(header).findCell(1, 1)->style, 1);
    EXPECT_EQ(valueAt(header, 3, 2), model::CellValue(1234.5));
    EXPECT_TRUE(sheetOf(header).styles.style(1).get("font").get("bold").asBool(false));

    // Three first rows that are no header: one with a number among the names, one with no record
    // after it, and one with blank names.
    for (const char* text : {"Año;2024\nx;1\n", "Producto;Precio\n", " ; \nx;1\n"}) {
        const DelimitedImport data = importOf(readCsv(text, "x.csv", {}));
        EXPECT_FALSE(data.hasHeader) << text;
        EXPECT_EQ(sheetOf(data).freezeRows, 0) << text;
    }
    // Header decided over the first 20 records, even when data arrives later.
    std::string late = "nombre;edad\n";
    // The first 20 records are the names and 19 blank lines; "Ana;30" is record 32 and comes too
    // late to count.
    for (int i = 0; i < 30; ++i) late += "\n";
    late += "Ana;30\n";
    EXPECT_FALSE(importOf(readCsv(late, "x.csv", {})).hasHeader);
}

TEST(ReadCsv, CapsAndTheirWarnings) {
    DataImportLimits limits;
    limits.maxColumnsPerSheet = 3;
    // Both records go past the third column, the first with just an empty field. Three cells of
    // each are kept, which makes 6.
    const DelimitedImport wide = importOf(readCsv("a,b,c,\nd,e,f,g,h\n", "x.csv", limits));
    EXPECT_EQ(wide.cellCount, 6);
    EXPECT_EQ(wide.warnings,
              std::vector<std::string>{"El archivo tiene más de 3 columnas: las sobrantes se han descartado"});

    std::string ten;
    for (int i = 1; i <= 10; ++i) ten += std::to_string(i) + "\n";
    limits = {};
    limits.maxRowsPerSheet = 5;
    const DelimitedImport rows = importOf(readCsv(ten, "x.csv", limits));
    EXPECT_EQ(rows.dataRows, 5);
    EXPECT_EQ(rows.warnings,
              std::vector<std::string>{"El archivo supera el límite de la hoja: se han importado las primeras 5 filas"});
    // Exactly as many rows as the cap is not an overflow, so there is no warning.
    EXPECT_TRUE(importOf(readCsv("1\n2\n3\n4\n5\n", "x.csv", limits)).warnings.empty());

    limits = {};
    // The first row brings 3 cells, still below 4, so the second is stored whole and the count
    // reaches 6. The third row is left out: a row is not cut in the middle to meet the cell cap.
    limits.maxCellsPerSheet = 4;
    const DelimitedImport cells = importOf(readCsv("1,2,3\n4,5,6\n7,8,9\n", "x.csv", limits));
    EXPECT_EQ(cells.cellCount, 6);
    EXPECT_EQ(cells.warnings.front(), "El archivo supera el límite de la hoja: se han importado las primeras 2 filas");
}

TEST(ReadCsv, StopsReadingAtTheRowCap) {
    std::size_t delivered = 0;
    std::string chunk;
    for (int i = 0; i < 100000; ++i) chunk += "1\n";
    // This reader never returns 0, so the test ends only if the import stops by itself at the row
    // cap.
    auto endless = [&](char* destination, std::size_t capacity) {
        const std::size_t count = std::min(capacity, chunk.size());
        std::copy_n(chunk.data(), count, destination);
        delivered += count;
        return count;
    };
    const DelimitedImport imported = importOf(parseDelimited(endless, "x.csv", {}));
    EXPECT_EQ(imported.dataRows, 1048576);
    EXPECT_EQ(imported.warnings.front(),
              "El archivo supera el límite de la hoja: se han importado las primeras 1.048.576 filas");
    // Each row takes 2 bytes, so the cap is reached after 2,097,152 bytes; the rest of the bound
    // leaves room for 524,288 bytes read ahead.
    EXPECT_LT(delivered, 2 * 1048576u + 2 * 262144u);
}

TEST(ReadCsv, LongFieldsAreCutToACell) {
    // The cell limit of 32,767 falls within the 40,000 letters x, so nothing of the é or the y run
    // may appear in the cell.
    const std::string text = "a,\"" + std::string(40000, 'x') + "\xC3\xA9" + std::string(200000, 'y') + "\n";
    const DelimitedImport imported = importOf(readCsv(text, "x.csv", {}));
    EXPECT_EQ(valueAt(imported, 1, 2), model::CellValue(std::string(32767, 'x')));
    EXPECT_EQ(imported.warnings,
              std::vector<std::string>{"Algunos campos tenían más de 32.767 caracteres y se han recortado"});

    // The first record has 10,000,001 fields. The next one must still start at row 2 with its
    // fields in place, however much of the first was dropped.
    const std::string giant = std::string(10000000, ';') + "\n";
    const DelimitedImport semicolons = importOf(readCsv("x" + giant + "y;z\n", "x.csv", {}));
    EXPECT_EQ(semicolons.warnings,
              std::vector<std::string>{"El archivo tiene más de 1024 columnas: las sobrantes se han descartado"});
    EXPECT_EQ(valueAt(semicolons, 2, 2), model::CellValue(std::string("z")));
}

TEST(ReadCsv, InvalidUtf8FieldsFallBackToWindows1252) {
    std::string text;
    while (text.size() < 70000) text += "1;2\n";
    // 17,500 lines of 4 bytes come first, 70,000 bytes in all, so the invalid byte is not seen
    // when the encoding is detected. It shows up in one field later, and that field alone is
    // converted.
    text += "x;caf\xE9\n";
    const DelimitedImport imported = importOf(readCsv(text, "x.csv", {}));
    EXPECT_EQ(imported.encoding, TextEncoding::Utf8);
    // There is no header, so dataRows is also the number of the last row, 17,501.
    EXPECT_EQ(valueAt(imported, imported.dataRows, 2), model::CellValue(std::string("café")));
    EXPECT_EQ(imported.warnings,
              std::vector<std::string>{"Algunos campos no eran texto UTF-8 válido y se han leído como Windows-1252"});
    // Here the invalid byte is in the head, so the whole input is taken as Windows-1252 from the
    // start and no field needs the fallback.
    const DelimitedImport latin = importOf(readCsv("caf\xE9;ni\xF1o\n", "x.csv", {}));
    EXPECT_EQ(latin.encoding, TextEncoding::Windows1252);
    EXPECT_EQ(valueAt(latin, 1, 2), model::CellValue(std::string("niño")));
    EXPECT_TRUE(latin.warnings.empty());
}

TEST(ReadCsv, ColumnWidthsFromTheWidestText) {
    const DelimitedImport imported =
        importOf(readCsv("abc;" + std::string(20, 'w') + ";\nxyz;a;" + std::string(40, 'z') + "\n", "x.csv", {}));
    const model::SizeMap& widths = sheetOf(imported).colWidths;
    EXPECT_FALSE(widths.contains("A"));
    // The expected widths fit 7 per character plus 16: 20 characters give 156 and 40 give 296. The
    // three characters of column A would give 37, and that column gets no entry.
    EXPECT_EQ(widths.at("B"), 156);
    EXPECT_EQ(widths.at("C"), 296);
}

TEST(ReadCsvFile, NamesAndReadFailures) {
    testsupport::ScratchDir dir;
    const DelimitedImport imported = importOf(readCsvFile(dir.write("ventas.csv", "a,b\n"), {}));
    EXPECT_EQ(imported.workbook.name, "ventas.csv");
    EXPECT_EQ(sheetOf(imported).name, "ventas");
    EXPECT_EQ(sheetOf(imported).id, "s1");
    EXPECT_EQ(imported.workbook.activeSheet(), imported.workbook.sheets().front());
    EXPECT_EQ(imported.sheetCount, 1);

    EXPECT_EQ(messageOf(readCsvFile(dir.path("x") / "datos.csv", {})), "No se pudo leer el archivo: datos.csv");
    // A directory has no readable content, and it must be reported as a read failure, not as an
    // empty CSV.
    std::filesystem::create_directory(dir.path("carpeta.csv"));
    EXPECT_EQ(messageOf(readCsvFile(dir.path("carpeta.csv"), {})), "No se pudo leer el archivo: carpeta.csv");

    // The delimiter comes from the content: a .tsv name does not force tabs.
    const DelimitedImport tsv = importOf(readCsvFile(dir.write("coma.tsv", "a,b\n1,2\n"), {}));
    EXPECT_EQ(tsv.delimiter, ',');
}

// Hands out its text, then fails as a disk error would.
class BreakingBuffer : public std::streambuf {
public:
    // The text is kept in the object because underflow() points the get area into it. It must not
    // be empty, since its first character is returned as the next one.
    BreakingBuffer(std::string text) : text(std::move(text)) {}

protected:
    int_type underflow() override {
        // istream::read() catches this and sets badbit, which is what the import asks for once the
        // reader returns 0.
        if (served) throw std::ios_base::failure("error de E/S");
        served = true;
        setg(text.data(), text.data(), text.data() + text.size());
        return traits_type::to_int_type(text[0]);
    }

private:
    std::string text;
    bool served = false;
};

TEST(ReadCsv, AStreamThatBreaksOffIsAnError) {
    // Breaks off while the head is still being gathered, so no encoding or delimiter has been
    // detected yet.
    BreakingBuffer early("a;b\n1;2\n");
    std::istream shortStream(&early);
    EXPECT_EQ(messageOf(readCsv(shortStream, "roto.csv", {})), "No se pudo leer el archivo: roto.csv");

    std::string big;
    // These records come to 428,890 bytes, so that the failure arrives late and the rows already
    // read must not be returned as an import.
    for (int i = 0; i < 40000; ++i) big += "fila;" + std::to_string(i) + "\n";
    BreakingBuffer late(big);
    std::istream longStream(&late);
    EXPECT_EQ(messageOf(readCsv(longStream, "roto.csv", {})), "No se pudo leer el archivo: roto.csv");

    // The same bytes from a sound stream import completely, which shows that the error above came
    // from the break and not from the content.
    std::istringstream whole(big);
    EXPECT_EQ(importOf(readCsv(whole, "bien.csv", {})).dataRows, 40000);
}

// Enough records for their fields to be typed on several threads: every
// cell, and the styles of the percents in the order they first appear, are
// those of typing the fields one after another.
TEST(ReadCsv, FieldsTypedSideBySideMatchTypingOneByOne) {
    const std::vector<std::string> kinds = {"12",   "3,5",       "2024-03-01", "15/03/2024", "VERDADERO", "texto",
                                            "",     " 7 ",       "caf\xE9",    "1.234,5",    "0,25%",     "x\"y"};
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < 6000; ++r) {
        std::vector<std::string>& row = rows.emplace_back();
        // 7 and 5 share no factor with 12, so every column runs through all the kinds within 12
        // rows and no row repeats a kind. Row 0 starts with kinds 0, 5 and 10.
        for (std::size_t c = 0; c < 8; ++c) row.push_back(kinds[(r * 7 + c * 5) % kinds.size()]);
        // Two percents with decimals not seen before, far apart, so that their styles are added
        // late and their order can be checked.
        if (r == 3000) row.push_back("12,5 %");
        if (r == 5990) row.push_back("-3,125%");
    }
    std::string csv;
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) csv += ';';
            // Just one kind contains a quote, so its quoted form is written out directly.
            csv += row[c].find('"') == std::string::npos ? row[c] : "\"x\"\"y\"";
        }
        csv += '\n';
    }
    const DelimitedImport imported = importOf(readCsv(csv, "t.csv", {}));
    ASSERT_FALSE(imported.hasHeader);
    const model::Sheet& sheet = sheetOf(imported);
    // The reference table starts from the same defaults and grows as the loop types fields row by
    // row, which fixes the order of new styles.
    model::StyleTable styles = defaultImportStyles();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            bool fallback = false;
            // Converted first as the import does it, so "caf\xE9" is compared as "café".
            const std::string field = fieldToUtf8(rows[r][c], fallback);
            const std::optional<model::Cell> expected = csvFieldValue(field, ';', &styles);
            const model::Cell* cell = sheet.findCell(static_cast<int>(r + 1), static_cast<int>(c + 1));
            // An empty field yields no cell, so presence has to agree before the contents can be
            // compared.
            ASSERT_EQ(cell != nullptr, expected.has_value()) << r << "," << c;
            if (!cell) continue;
            EXPECT_EQ(cell->kind, expected->kind) << r << "," << c;
            EXPECT_EQ(cell->value, expected->value) << r << "," << c;
            EXPECT_EQ(cell->style, expected->style) << r << "," << c;
        }
    }
    // Equal tables mean that the same styles were added in the same order, with none extra.
    EXPECT_EQ(sheet.styles.toJson(), styles.toJson());
}

}  // namespace
}  // namespace lumicel::io
