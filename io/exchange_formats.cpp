#include "io/exchange_formats.h"

#include "io/text/csv_export.h"
#include "io/text/csv_import.h"

namespace lumicel::io {
namespace {

ImportResult importedCsv(const std::filesystem::path& path, const DataImportLimits& limits) {
    DelimitedResult read = readCsvFile(path, limits);
    if (auto* message = std::get_if<std::string>(&read)) return std::move(*message);
    DelimitedImport& imported = std::get<DelimitedImport>(read);
    return ImportedWorkbook{std::move(imported.workbook), std::move(imported.warnings)};
}

ExchangeFormats linkedFormats() {
    ExchangeFormats formats;
    formats.readCsvFile = importedCsv;
    formats.writeCsv = streamCsv;
    return formats;
}

}  // namespace

ExchangeFormats& exchangeFormats() {
    static ExchangeFormats formats = linkedFormats();
    return formats;
}

std::string unavailableFormatText(std::string_view extension) {
    return "el formato " + std::string(extension) + " todavía no está disponible";
}

}  // namespace lumicel::io
