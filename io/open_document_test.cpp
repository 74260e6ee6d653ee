#include "io/open_document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <tuple>

#include "io/exchange_formats_test_support.h"
#include "io/gzip.h"

namespace lumicel::io {
namespace {

using namespace std::string_literals;

const std::string kDocument = R"({"name": "Nativo", "sheets": [{"id": "s1", "name": "Hoja1", "cells": {}}]})";

std::string messageOf(const OpenResult& result) { return result.index() == 1 ? std::get<1>(result) : "<document>"; }

const OpenedDocument& documentOf(const OpenResult& result) {
    if (result.index() != 0) throw std::runtime_error("expected a document: " + std::get<1>(result));
    return std::get<0>(result);
}

ImportedWorkbook imported(std::string name, std::vector<std::string> warnings) {
    return ImportedWorkbook{model::Workbook(std::move(name)), std::move(warnings), {}};
}

class OpenDocumentTest : public testsupport::WithoutExchangeFormats {};

TEST_F(OpenDocumentTest, NativeDocumentsWhateverTheirName) {
    for (const auto& [name, bytes, format] : std::vector<std::tuple<std::string, std::string, FormatId>>{
             {"libro.lumicel", kDocument, FormatId::Native},
             {"libro.json", gzipCompress(kDocument, 6), FormatId::Json},
             {"libro.xlsx", kDocument, FormatId::Json},
             {"libro.XLSX", gzipCompress(kDocument, 6), FormatId::Native},
             {"sin_extension", kDocument, FormatId::Json}}) {
        const OpenResult result = openDocument(dir.write(name, bytes), OpenOptions{});
        const OpenedDocument& document = documentOf(result);
        EXPECT_EQ(document.format, format) << name;
        EXPECT_TRUE(document.warnings.empty());
        EXPECT_FALSE(document.needsSaveAs);
        EXPECT_EQ(document.workbook.name, "Nativo");
        EXPECT_EQ(document.workbook.ownedSheets.size(), 1u);
    }
}

TEST_F(OpenDocumentTest, Refusals) {
    const std::string unsupported = "Solo se admiten archivos .lumicel, .json, .xlsx, .xml, .csv y .tsv";
    EXPECT_EQ(messageOf(openDocument(dir.root, {})), "No se pudo leer el archivo: " + dir.root.string());
    EXPECT_EQ(messageOf(openDocument("falta.lumicel", {})), "No se pudo leer el archivo: falta.lumicel");
    EXPECT_EQ(messageOf(openDocument(dir.write("binario", "abc\0def"s), {})), unsupported);
    EXPECT_EQ(messageOf(openDocument(dir.write("vacio", ""), {})), unsupported);
    EXPECT_EQ(messageOf(openDocument(dir.write("vacio.lumicel", ""), {})), "El archivo está vacío");
    EXPECT_EQ(messageOf(openDocument(dir.write("roto.json", "{"), {})).rfind(
                  "El archivo no es un libro de Lumicel válido: ", 0),
              0u);

    OpenOptions forced;
    forced.format = static_cast<FormatId>(9);
    EXPECT_EQ(messageOf(openDocument(dir.write("libro.lumicel", kDocument), forced)), unsupported);
    forced.format = FormatId::Native;
    EXPECT_EQ(messageOf(openDocument("falta.xlsx", forced)), "No se pudo leer el archivo: falta.xlsx");
}

// Told apart before any reader runs: these are no ZIP archives.
TEST_F(OpenDocumentTest, CompoundFilesSayWhatTheyAre) {
    const std::string encrypted = "El archivo está protegido con contraseña (cifrado); no se puede abrir";
    const std::string binary = "Es un libro de Excel antiguo (.xls, formato binario): guárdalo como .xlsx para abrirlo";
    const std::string notSheet =
        "El archivo no es una hoja de cálculo: es un documento binario de Office sin libro (como un .doc, un .ppt o "
        "un .msg)";
    const std::string signature = testsupport::compoundFile({}).substr(0, 8);
    // The second stream's right sibling leads back to the first.
    std::string looping = testsupport::compoundFile({"WordDocument", "1Table"});
    looping.replace(1024 + 2 * 128 + 0x48, 4, std::string("\x01\0\0\0", 4));
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"cifrado.xlsx", testsupport::compoundFile({"EncryptedInfo", "EncryptedPackage"}),
         "No se pudo importar el .xlsx: " + encrypted},
        {"cifrado", testsupport::compoundFile({"EncryptedPackage"}), encrypted},
        {"antiguo.xls", testsupport::compoundFile({"Workbook", "SummaryInformation"}), binary},
        // Named so or not, it is told what it is.
        {"antiguo.xlsx", testsupport::compoundFile({"Book"}), binary},
        {"mayusculas.xls", testsupport::compoundFile({"\x05SummaryInformation", "WORKBOOK"}), binary},
        {"casi.xlsx", testsupport::compoundFile({"EncryptedPackag"}), "No se pudo importar el .xlsx: " + notSheet},
        {"carta.doc", testsupport::compoundFile({"WordDocument", "1Table"}), notSheet},
        {"anexo.doc", testsupport::compoundFile({"WordDocument"}, {"Workbook"}), notSheet},
        {"charla.ppt", testsupport::compoundFile({"PowerPoint Document", "Current User"}), notSheet},
        {"correo.msg", testsupport::compoundFile({"__properties_version1.0"}), notSheet},
        {"vacio.xlsx", testsupport::compoundFile({}), "No se pudo importar el .xlsx: " + notSheet},
        {"roto.xlsx", signature + std::string(600, '\xFF'), "No se pudo importar el .xlsx: " + notSheet},
        {"corto.xls", signature, notSheet},
        {"bucle.doc", looping, notSheet},
    };
    for (const auto& [name, bytes, expected] : cases)
        EXPECT_EQ(messageOf(openDocument(dir.write(name, bytes), {})), expected) << name;
    OpenOptions forced;
    forced.format = FormatId::Xlsx;
    EXPECT_EQ(messageOf(openDocument(dir.write("forzado.bin", testsupport::compoundFile({"EncryptedPackage"})), forced)),
              "No se pudo importar el .xlsx: " + encrypted);
}

TEST_F(OpenDocumentTest, ExchangeFormatsNotLinkedInAreRefused) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"libro.xlsx", "PK\x03\x04"s},
        {"datos.csv", "a;b"},
        {"datos.tsv", "a\tb"},
        {"datos.xml", "<a/>"},
        {"datos.txt", "a;b"},
        {"paquete.lumicel", "PK\x03\x04"s},
    };
    for (const auto& [name, bytes] : cases) {
        const std::string message = messageOf(openDocument(dir.write(name, bytes), {}));
        const std::string extension = name == "datos.txt"         ? "csv"
                                      : name == "paquete.lumicel" ? "xlsx"
                                                                  : name.substr(name.find('.') + 1);
        EXPECT_EQ(message, "No se pudo importar el ." + extension + ": el formato ." + extension +
                               " todavía no está disponible");
    }
}

TEST_F(OpenDocumentTest, ReadersGetTheirOptionsAndWarningsAreDeduplicated) {
    std::string seenName;
    int64_t seenCells = 0;
    exchangeFormats().readXlsx = [&](const std::filesystem::path&, const xlsx::XlsxReadOptions& options) {
        seenName = options.name;
        seenCells = options.maxCells;
        return ImportResult(imported("Importado.xlsx", {"uno", "dos", "uno"}));
    };
    int32_t seenSheets = 0;
    exchangeFormats().readCsvFile = [&](const std::filesystem::path&, const DataImportLimits& limits) {
        seenSheets = limits.maxSheetsPerBook;
        return ImportResult(imported("datos.csv", {"csv"}));
    };
    int64_t seenThreshold = 0;
    exchangeFormats().readXmlData = [&](const std::filesystem::path&, const DataImportLimits&, int64_t threshold) {
        seenThreshold = threshold;
        return ImportResult(imported("datos.xml", {}));
    };

    OpenOptions options;
    options.xlsxMaxCells = 77;
    options.limits.maxSheetsPerBook = 5;
    options.xmlStreamThreshold = 123;

    const OpenResult xlsx = openDocument(dir.write("libro.xlsx", "PK\x05\x06"s), options);
    EXPECT_EQ(documentOf(xlsx).format, FormatId::Xlsx);
    EXPECT_EQ(documentOf(xlsx).warnings, (std::vector<std::string>{"uno", "dos"}));
    EXPECT_FALSE(documentOf(xlsx).needsSaveAs);
    EXPECT_EQ(seenName, "Importado.xlsx");
    EXPECT_EQ(seenCells, 77);

    options.format = FormatId::Tsv;
    const OpenResult tsv = openDocument(dir.write("informe.csv", "a;b"), options);
    EXPECT_EQ(documentOf(tsv).format, FormatId::Tsv);
    EXPECT_TRUE(documentOf(tsv).needsSaveAs);
    EXPECT_EQ(documentOf(tsv).workbook.name, "datos.csv");
    EXPECT_EQ(seenSheets, 5);

    options.format.reset();
    const OpenResult xml = openDocument(dir.write("datos.xml", "{}"), options);
    EXPECT_EQ(documentOf(xml).format, FormatId::Xml);
    EXPECT_TRUE(documentOf(xml).needsSaveAs);
    EXPECT_EQ(seenThreshold, 123);

    const OpenResult text = openDocument(dir.write("datos.txt", "x"), {});
    EXPECT_EQ(documentOf(text).format, FormatId::Csv);
    EXPECT_TRUE(documentOf(text).needsSaveAs);
}

TEST_F(OpenDocumentTest, ReaderFailuresArePrefixed) {
    exchangeFormats().readXlsx = [](const std::filesystem::path& path, const xlsx::XlsxReadOptions&) {
        return ImportResult("Archivo no encontrado: " + path.string());
    };
    exchangeFormats().readCsvFile = [](const std::filesystem::path&, const DataImportLimits&) {
        return ImportResult(std::string("El archivo está vacío"));
    };
    OpenOptions forced;
    forced.format = FormatId::Xlsx;
    EXPECT_EQ(messageOf(openDocument("falta.xlsx", forced)),
              "No se pudo importar el .xlsx: Archivo no encontrado: falta.xlsx");
    EXPECT_EQ(messageOf(openDocument(dir.write("vacio.csv", ""), {})),
              "No se pudo importar el .csv: El archivo está vacío");
}

TEST_F(OpenDocumentTest, AFileThatCannotBeReadNamesTheCause) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    const std::filesystem::path file = dir.write("cerrado.xlsx", "PK\x05\x06"s);
    std::filesystem::permissions(file, std::filesystem::perms::none);
    EXPECT_EQ(messageOf(openDocument(file, {})), "Permiso denegado: " + file.string());
}

TEST(AppendWarnings, KeepsTheFirstAppearance) {
    std::vector<std::string> list{"b"};
    appendWarnings(list, {"a", "b", "c", "a", std::string(40, 'x'), std::string(40, 'x')});
    EXPECT_EQ(list, (std::vector<std::string>{"b", "a", "c", std::string(40, 'x')}));
}

TEST(ImportError, NamesTheExtensionWithoutItsDot) {
    EXPECT_EQ(std::get<1>(importError(FormatId::Tsv, "motivo")), "No se pudo importar el .tsv: motivo");
    EXPECT_EQ(std::get<1>(importError(FormatId::Xml, "")), "No se pudo importar el .xml: ");
}

}  // namespace
}  // namespace lumicel::io
