/*
 * Fits the CSV and XML readers to one common result type and gathers them with the writers in a
 * shared table of functions. Callers reach the formats through that table.
 */
#include "io/exchange_formats.h"

#include <algorithm>

#include "io/text/csv_export.h"
#include "io/text/csv_import.h"
#include "io/text/xml_data_import.h"
#include "io/text/xml_export.h"

namespace lumicel::io {
namespace {

ImportResult importedCsv(const std::filesystem::path& path, const DataImportLimits& limits) {
    DelimitedResult read = readCsvFile(path, limits);
    // A string in the result is the error message and is passed on as the failure.
    if (auto* message = std::get_if<std::string>(&read)) return std::move(*message);
    DelimitedImport& imported = std::get<DelimitedImport>(read);
    return ImportedWorkbook{std::move(imported.workbook), std::move(imported.warnings), std::move(imported.losses)};
}

ImportResult importedXml(const std::filesystem::path& path, const DataImportLimits& limits, int64_t threshold) {
    // A negative threshold is raised to 0 first, since the cast would turn -1 into a huge size.
    XmlDataResult read = readXmlData(path, limits, static_cast<std::size_t>(std::max<int64_t>(threshold, 0)));
    if (auto* message = std::get_if<std::string>(&read)) return std::move(*message);
    XmlDataImport& imported = std::get<XmlDataImport>(read);
    // Every XML warning also counts as a loss; the copy must precede the move below, which empties
    // the warnings.
    std::vector<std::string> losses = imported.warnings;
    return ImportedWorkbook{std::move(imported.workbook), std::move(imported.warnings), std::move(losses)};
}

ExchangeFormats linkedFormats() {
    ExchangeFormats formats;
    formats.readCsvFile = importedCsv;
    formats.readXmlData = importedXml;
    formats.writeCsv = streamCsv;
    formats.writeXmlData = streamXmlData;
    return formats;
}

}  // namespace

// The table is built on the first call, and a change made through the reference is seen by later
// callers.
ExchangeFormats& exchangeFormats() {
    static ExchangeFormats formats = linkedFormats();
    return formats;
}

std::string unavailableFormatText(std::string_view extension) {
    return "el formato " + std::string(extension) + " todavía no está disponible";
}

}  // namespace lumicel::io
