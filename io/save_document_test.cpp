/*
 * Checks saving from the choice of format to the bytes on disk. The fixture starts with no
 * exchange writers, so each test that needs one installs a small stub in exchangeFormats() before
 * it calls saveDocument, and the stub records or echoes the options it was given. Native and JSON
 * saves use the real writer and are read back with loadNative. Results go through two helpers, one
 * for the message and one for the saved document.
 */
#include "io/save_document.h"

#include <gtest/gtest.h>

#include "io/exchange_formats_test_support.h"
#include "io/gzip.h"
#include "io/native_file.h"

namespace lumicel::io {
namespace {

namespace fs = std::filesystem;

// A save that unexpectedly succeeds yields "<saved>", so the comparison fails with a readable
// value instead of a bad variant access.
std::string messageOf(const std::variant<SavedDocument, std::string>& result) {
    return result.index() == 1 ? std::get<1>(result) : "<saved>";
}

// Throws on a failed save, which fails the test and shows the message, so a bare call works as an
// assertion. The reference points into the result: keep that in a variable if the reference is
// used after the statement.
const SavedDocument& savedOf(const std::variant<SavedDocument, std::string>& result) {
    if (result.index() != 0) throw std::runtime_error("expected a save: " + std::get<1>(result));
    return std::get<0>(result);
}

// The extensions stand in the order of fileFormats(), so adding or moving a savable format there
// changes this text.
const std::string kUnsupported = "Formato no soportado: use .lumicel, .json, .xlsx, .csv, .tsv o .xml";

class SaveDocumentTest : public testsupport::WithoutExchangeFormats {
protected:
    model::Workbook workbook = model::Workbook::createDefault("Libro1.xlsx");
};

TEST(CheckSaveFormat, ExtensionOrRequest) {
    EXPECT_EQ(std::get<FormatId>(checkSaveFormat("Libro.XLSX", std::nullopt)), FormatId::Xlsx);
    EXPECT_EQ(std::get<FormatId>(checkSaveFormat("datos.tsv", std::nullopt)), FormatId::Tsv);
    // The request overrules the extension in the name.
    EXPECT_EQ(std::get<FormatId>(checkSaveFormat("datos.tsv", FormatId::Csv)), FormatId::Csv);
    for (const char* name : {"informe.txt", "informe.pdf", "sin_extension"})
        EXPECT_EQ(std::get<std::string>(checkSaveFormat(name, std::nullopt)), kUnsupported) << name;
    // Unknown given explicitly does not fall back to the valid .xlsx extension.
    EXPECT_EQ(std::get<std::string>(checkSaveFormat("libro.xlsx", FormatId::Unknown)), kUnsupported);
}

TEST(SaveOptionsDefaults, AreTheCommandLineValues) {
    const SaveOptions options;
    EXPECT_FALSE(options.format);
    // False here means that no choice was made, not that compression is off: large native files
    // are still gzipped with these defaults.
    EXPECT_FALSE(options.native.compress);
    EXPECT_EQ(options.native.indent, -1);
    EXPECT_TRUE(options.native.stampModified);
    EXPECT_TRUE(options.native.modifiedAt.empty());
    EXPECT_TRUE(options.xlsx.modifiedAt.empty());
    EXPECT_EQ(options.xlsx.compressionLevel, 4);
    EXPECT_EQ(options.csv.delimiter, ';');
    EXPECT_EQ(options.csv.valueMode, CsvValueMode::Displayed);
    EXPECT_TRUE(options.csv.byteOrderMark);
    EXPECT_TRUE(options.csv.crlf);
    EXPECT_FALSE(options.csv.sheetId);
    EXPECT_FALSE(options.csv.skipHidden);
}

TEST_F(SaveDocumentTest, NativeAndJsonTargets) {
    SaveOptions options;
    options.native.stampModified = false;
    const auto native = saveDocument(workbook, dir.path("libro.lumicel"), options);
    EXPECT_EQ(savedOf(native).format, FormatId::Native);
    EXPECT_TRUE(savedOf(native).warnings.empty());
    const auto json = saveDocument(workbook, dir.path("libro.json"), options);
    EXPECT_EQ(savedOf(json).format, FormatId::Json);
    for (const char* name : {"libro.lumicel", "libro.json"}) {
        const auto loaded = loadNative(dir.path(name));
        ASSERT_EQ(loaded.index(), 0u) << name;
        EXPECT_EQ(std::get<0>(loaded).ownedSheets.size(), 3u);
    }
    // Small JSON stays plain by default; the save below shows that an explicit true is honoured
    // for it.
    EXPECT_FALSE(isGzip(testsupport::readBytes(dir.path("libro.json"))));
    options.native.compress = true;
    savedOf(saveDocument(workbook, dir.path("libro.json"), options));
    EXPECT_TRUE(isGzip(testsupport::readBytes(dir.path("libro.json"))));
}

TEST_F(SaveDocumentTest, LargeTextIsCompressedOnlyForNativeTargets) {
    // The filler alone is kCompressAbove characters long, so the text around it takes the file
    // past the limit.
    workbook.extra.set("relleno", core::Json(std::string(kCompressAbove, 'r')));
    const SaveOptions options;
    savedOf(saveDocument(workbook, dir.path("grande.lumicel"), options));
    savedOf(saveDocument(workbook, dir.path("grande.json"), options));
    EXPECT_TRUE(isGzip(testsupport::readBytes(dir.path("grande.lumicel"))));
    EXPECT_FALSE(isGzip(testsupport::readBytes(dir.path("grande.json"))));
    // The options asked for nothing, so the gzip in the .lumicel file came from its size alone.
    EXPECT_FALSE(options.native.compress);
}

TEST_F(SaveDocumentTest, ExchangeWritersNotLinkedInWriteNothing) {
    for (const char* name : {"libro.xlsx", "datos.csv", "datos.tsv", "datos.xml"}) {
        const fs::path target = dir.path(name);
        const std::string extension = fs::path(name).extension().string();
        // The message names the extension with its dot, and for .tsv it must say .tsv although the
        // same writer serves .csv.
        EXPECT_EQ(messageOf(saveDocument(workbook, target, {})),
                  "No se pudo guardar el archivo: " + target.string() + " (el formato " + extension +
                      " todavía no está disponible)");
        EXPECT_FALSE(fs::exists(target));
        // The missing writer is noticed before the temporary file is created, so that must not be
        // left behind either.
        EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
    }
    // An unsupported extension gets the list of formats, not the text about a missing writer,
    // because the format is checked first.
    EXPECT_EQ(messageOf(saveDocument(workbook, dir.path("informe.pdf"), {})), kUnsupported);
}

TEST_F(SaveDocumentTest, DelimiterFollowsTheFormat) {
    std::vector<char> delimiters;
    exchangeFormats().writeCsv = [&](const model::Workbook&, const CsvExportOptions& options, const TextSink& sink) {
        delimiters.push_back(options.delimiter);
        // Two calls to the sink show that the pieces are joined in order in the file.
        sink("a;b");
        sink("\r\n");
        return std::variant<std::vector<std::string>, std::string>(
            std::vector<std::string>{"w", "w", "solo la hoja activa"});
    };
    SaveOptions options;
    const auto tsv = saveDocument(workbook, dir.path("libro.TSV"), options);
    EXPECT_EQ(savedOf(tsv).format, FormatId::Tsv);
    EXPECT_EQ(savedOf(tsv).warnings, (std::vector<std::string>{"w", "solo la hoja activa"}));
    // The same options object is used after the TSV save, so ";" here proves that the tab did not
    // leak into it.
    savedOf(saveDocument(workbook, dir.path("libro.csv"), options));
    options.format = FormatId::Csv;
    savedOf(saveDocument(workbook, dir.path("datos.tsv"), options));
    // One entry per save: libro.TSV, libro.csv, then datos.tsv with Csv requested, which keeps
    // ";".
    EXPECT_EQ(delimiters, (std::vector<char>{'\t', ';', ';'}));
    EXPECT_EQ(testsupport::readBytes(dir.path("datos.tsv")), "a;b\r\n");
    EXPECT_EQ(SaveOptions{}.csv.delimiter, ';');
}

TEST_F(SaveDocumentTest, WriterFailureLeavesTheTarget) {
    // An earlier file at the target makes it visible whether a failed save has touched it.
    const fs::path target = dir.write("libro.xlsx", "anterior");
    using Package = std::variant<std::vector<uint8_t>, std::string>;
    exchangeFormats().writeXlsx = [](const model::Workbook&, std::vector<std::string>* warnings,
                                     const XlsxExportOptions&) {
        // A warning raised before the failure has no place in the result, which then carries the
        // message alone.
        warnings->push_back("perdida");
        return Package(std::in_place_index<1>, "No se pudo crear el archivo .xlsx");
    };
    EXPECT_EQ(messageOf(saveDocument(workbook, target, {})), "No se pudo crear el archivo .xlsx");
    EXPECT_EQ(testsupport::readBytes(target), "anterior");

    exchangeFormats().writeXlsx = [](const model::Workbook&, std::vector<std::string>* warnings,
                                     const XlsxExportOptions& options) {
        warnings->assign({"x", "x"});
        // The level is written into the bytes to prove that options.xlsx reaches the writer: the
        // default of 4 gives "PK4".
        const std::string text = "PK" + std::to_string(options.compressionLevel);
        return Package(std::in_place_index<0>, std::vector<uint8_t>(text.begin(), text.end()));
    };
    const auto saved = saveDocument(workbook, target, {});
    EXPECT_EQ(savedOf(saved).warnings, std::vector<std::string>{"x"});
    EXPECT_EQ(testsupport::readBytes(target), "PK" + std::to_string(XlsxExportOptions().compressionLevel));
}

TEST_F(SaveDocumentTest, XmlWriterWarningsAndSafeWriteFailures) {
    exchangeFormats().writeXmlData = [](const model::Workbook&, const TextSink& sink) {
        sink("<libro");
        sink("/>");
        return std::vector<std::string>{"El libro no tiene ninguna celda con datos: el XML generado está vacío"};
    };
    const auto xml = saveDocument(workbook, dir.path("datos.xml"), {});
    EXPECT_EQ(savedOf(xml).warnings.size(), 1u);
    EXPECT_EQ(testsupport::readBytes(dir.path("datos.xml")), "<libro/>");
    // The directory "falta" is never created, so the writer stub is fine and the failure comes
    // from writing the file.
    const fs::path missing = dir.path("falta/datos.xml");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the reason in brackets is left unchecked.
    EXPECT_EQ(messageOf(saveDocument(workbook, missing, {})).rfind("No se pudo guardar el archivo: " + missing.string() + " (", 0),
              0u);
}

}  // namespace
}  // namespace lumicel::io
