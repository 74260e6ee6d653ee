// Files written by other programs (a spreadsheet suite, a second spreadsheet
// program, Python's csv module, iconv) against the records Python's csv module
// reads from them, and the chunk-boundary property of the whole import.

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "io/test_files.h"
#include "io/text/csv_import.h"
#include "io/text/delimited_decoder.h"
#include "io/text/delimited_splitter.h"

namespace lumicel::io {
namespace {

using Records = std::vector<std::vector<std::string>>;

const std::filesystem::path kFixtures = std::filesystem::path(LUMICEL_TEST_DATA) / "csv";

// Each name needs a companion file, the same name plus ".records.json", which expectedRecords()
// loads. A name added here also joins the chunk-boundary test below.
const char* const kFixtureNames[] = {
    "libreoffice-semicolon.csv", "libreoffice-default.csv", "gnumeric.csv", "python-quote-all.csv",
    "windows-1252.csv",          "utf16le-bom.tsv",         "utf16le.tsv",  "utf16be-bom.tsv",
    "utf16be.tsv",               "sep-line.csv",
};

std::string fixture(std::string_view name) { return testsupport::readBytes(kFixtures / name); }

// The expected records are a JSON array of arrays of strings, so numbers and dates are compared as
// written, before any typing. If parsing yields no Json, std::get throws and the test fails there.
Records expectedRecords(std::string_view name) {
    const core::Json json = std::get<core::Json>(core::Json::parse(fixture(std::string(name) + ".records.json")));
    Records records;
    for (const core::Json& record : json.asArray()) {
        records.emplace_back();
        for (const core::Json& field : record.asArray()) records.back().push_back(field.asString());
    }
    return records;
}

// A refused import holds its message at index 1, so std::get<0> throws std::bad_variant_access and
// ends the test.
DelimitedImport imported(DelimitedResult result) { return std::move(std::get<0>(result)); }

// Runs just the decoder and the splitter, without typing or caps from DataImportLimits. The
// decoded text goes in as one piece, and finish() comes before takeRecords() so that a last record
// without a line end is closed too.
Records ourRecords(std::string_view bytes) {
    auto decoded = decodeDelimitedText(bytes);
    // These names refer into `decoded`, which therefore has to stay alive while the splitter reads
    // the text.
    const auto& [head, text] = std::get<0>(decoded);
    DelimitedSplitter splitter(head.delimiter);
    splitter.append(text.size(), text.data());
    splitter.finish();
    Records records;
    DelimitedRecords taken;
    if (!splitter.takeRecords(taken)) return records;
    for (std::size_t r = 0; r < taken.size(); ++r) {
        std::vector<std::string>& record = records.emplace_back();
        // Each field is copied into a string of its own, because `taken` is gone once the function
        // returns.
        for (std::size_t i = 0; i < taken.fieldCount(r); ++i) record.emplace_back(taken.field(r, i));
    }
    return records;
}

TEST(CsvFixtures, RecordsMatchAnIndependentReader) {
    for (const char* name : kFixtureNames) EXPECT_EQ(ourRecords(fixture(name)), expectedRecords(name)) << name;
}

TEST(CsvFixtures, TypedCells) {
    const DelimitedImport office = imported(readCsv(fixture("libreoffice-semicolon.csv"), "lo.csv", {}));
    const model::Sheet& sheet = *office.workbook.sheets().front();
    EXPECT_TRUE(office.hasHeader);
    EXPECT_EQ(office.delimiter, ';');
    // Rows and columns count from 1, and the header takes row 1, so this is the second field of
    // the first data row.
    EXPECT_EQ(sheet.valueAt(2, 2), model::CellValue(30.5));
    EXPECT_EQ(sheet.findCell(3, 3)->kind, model::CellKind::Date);
    EXPECT_EQ(sheet.valueAt(3, 4), model::CellValue(std::string("dos\nlíneas")));

    const DelimitedImport gnumeric = imported(readCsv(fixture("gnumeric.csv"), "gn.csv", {}));
    EXPECT_EQ(gnumeric.workbook.sheets().front()->valueAt(4, 2), model::CellValue(-7.0));
    EXPECT_EQ(gnumeric.workbook.sheets().front()->findCell(2, 3)->kind, model::CellKind::String);  // 2024/01/15

    const DelimitedImport python = imported(readCsv(fixture("python-quote-all.csv"), "py.csv", {}));
    EXPECT_EQ(python.workbook.sheets().front()->valueAt(3, 3), model::CellValue(1234.5));
    EXPECT_EQ(python.workbook.sheets().front()->valueAt(2, 3), model::CellValue(3.5));

    const DelimitedImport latin = imported(readCsv(fixture("windows-1252.csv"), "w.csv", {}));
    EXPECT_EQ(latin.encoding, TextEncoding::Windows1252);
    // In Windows-1252 the euro sign is byte 0x80, which ISO 8859-1 leaves to a control code, so
    // this text tells the two encodings apart.
    EXPECT_EQ(latin.workbook.sheets().front()->valueAt(2, 3), model::CellValue(std::string("año €5")));

    // Paired by index with `wide` below: each byte order comes once with a byte order mark and
    // once without, where it has to be found from the bytes themselves.
    const TextEncoding encodings[] = {TextEncoding::Utf16Le, TextEncoding::Utf16Le, TextEncoding::Utf16Be,
                                      TextEncoding::Utf16Be};
    const char* wide[] = {"utf16le-bom.tsv", "utf16le.tsv", "utf16be-bom.tsv", "utf16be.tsv"};
    for (int i = 0; i < 4; ++i) {
        const DelimitedImport utf16 = imported(readCsv(fixture(wide[i]), wide[i], {}));
        EXPECT_EQ(utf16.encoding, encodings[i]) << wide[i];
        // U+1F600 lies outside the basic plane and takes two UTF-16 units, D83D DE00, which have
        // to be joined into one character.
        EXPECT_EQ(utf16.workbook.sheets().front()->valueAt(2, 2), model::CellValue(std::string("\U0001F600")));
    }

    const DelimitedImport sep = imported(readCsv(fixture("sep-line.csv"), "sep.csv", {}));
    EXPECT_EQ(sep.delimiter, ';');
    // The first data record is row 1, so the separator line takes up no row, and the comma stays
    // inside the field.
    EXPECT_EQ(sep.workbook.sheets().front()->valueAt(1, 1), model::CellValue(std::string("a,b")));
}

// Every cell, the warnings and the summary as one text, so that imports compare whole.
std::string importDump(const DelimitedResult& result) {
    // Refusals become text as well, so two imports that fail alike compare equal and a failure
    // never matches a workbook.
    if (result.index() == 1) return "error: " + std::get<1>(result);
    const DelimitedImport& imported = std::get<0>(result);
    const model::Sheet& sheet = *imported.workbook.sheets().front();
    std::string dump = sheet.name + " " + std::to_string(imported.dataRows) + " " + std::to_string(imported.cellCount) +
                       " " + imported.delimiter + " " + std::to_string(int(imported.encoding)) + " " +
                       std::to_string(imported.hasHeader) + "\n";
    for (const std::string& warning : imported.warnings) dump += warning + "\n";
    // Sorted keys keep the dump independent of the cell map's own order; readCsv() reserves that
    // map from the input size, while importInPieces() gives no size.
    for (const model::CellKey& key : sheet.sortedCellKeys()) {
        dump += std::to_string(key.row) + ":" + std::to_string(key.col) + " " +
                cellToJson(*sheet.findCell(key.row, key.col)).dump(-1) + "\n";
    }
    for (const auto& [column, width] : sheet.colWidths) dump += column + "=" + std::to_string(width) + "\n";
    return dump;
}

// Each read asks for 1 to `largest` bytes, so a count of 0, which parseDelimited() takes as the
// end, comes when the bytes run out. The generator is passed by reference, so repeated runs cut
// the same input in different places.
DelimitedResult importInPieces(const std::string& bytes, std::mt19937& random, std::size_t largest) {
    std::size_t position = 0;
    auto reader = [&](char* destination, std::size_t capacity) {
        const std::size_t wanted = 1 + random() % largest;
        const std::size_t count = std::min({capacity, wanted, bytes.size() - position});
        std::copy_n(bytes.data() + position, count, destination);
        position += count;
        return count;
    };
    return parseDelimited(reader, "trozos.csv", {});
}

TEST(CsvFixtures, AnyReadSizesGiveTheSameImport) {
    std::vector<std::string> inputs;
    for (const char* name : kFixtureNames) inputs.push_back(fixture(name));
    // Longer than one head and one chunk, with invalid UTF-8 past the head.
    std::string large = "\xEF\xBB\xBF" "sep=;\r\n";
    // For i = 9 the record is 9;"x ""2""(CR LF)y";12,5;ñ and U+1F600. A cut can thus fall between
    // doubled quotes, inside a CR LF within or outside quotes, or inside a character of two or
    // four bytes.
    for (int i = 0; i < 20000; ++i) {
        large += std::to_string(i) + ";\"x \"\"" + std::to_string(i % 7) + "\"\"\r\ny\";12,5;ñ\U0001F600\r\n";
    }
    // The input ends in a lone CR, so whether an LF follows is settled only at the end of the
    // input.
    large += "fin;caf\xE9\r";
    inputs.push_back(large);

    // The fixed seed repeats the same cuts on every run, so a failure can be reproduced.
    std::mt19937 random(20241215);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string whole = importDump(readCsv(inputs[i], "trozos.csv", {}));
        for (std::size_t largest : {1u, 3u, 17u, 4096u, 300000u}) {
            // The large input has about 629,000 bytes, which at `largest` = 1 means as many reads,
            // so small pieces get one run there and four elsewhere.
            const int runs = inputs[i].size() > 100000 && largest < 1000 ? 1 : 4;
            for (int run = 0; run < runs; ++run) {
                EXPECT_EQ(importDump(importInPieces(inputs[i], random, largest)), whole)
                    << "input " << i << ", pieces up to " << largest;
            }
        }
    }
}

}  // namespace
}  // namespace lumicel::io
