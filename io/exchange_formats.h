#pragma once

// The seam between the open and save dispatch and the readers and writers of
// the data-exchange formats (XLSX, CSV/TSV, XML data). A reader or writer
// plugs in by filling its slot of exchangeFormats(); the dispatch calls the
// slot with the options it builds. An empty slot means the format is not
// available and the dispatch refuses it with a Spanish message, writing nothing.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "io/data_import_limits.h"
#include "model/model_dates.h"
#include "model/workbook.h"

namespace lumicel::io {

namespace xlsx {

struct XlsxReadOptions {
    int64_t maxCells = kMaxCellsPerSheet;  // cell elements per worksheet
    std::string name = "Importado.xlsx";
    bool scanCells = true;  // false: expat reads every cell and shared string, the road the scanners are held to
    // Scanned sheet data and shared strings are read on every core in chunks of about this many bytes; 0: on one.
    std::size_t chunkBytes = 512 * 1024;
};

}  // namespace xlsx

struct XlsxExportOptions {
    std::string modifiedAt;  // empty: the current UTC time
    model::Clock clock = model::systemClock();
    // libdeflate's: 4 packs a sheet within about 8 % of zlib's 6 (smaller on
    // mixed cells), in well under half of its 5's time.
    int32_t compressionLevel = 4;
};

// Cells as displayed (number formats applied, "VERDADERO"/"FALSO"), or their
// plain values ("TRUE"/"FALSE"); any value but Displayed writes plain ones.
enum class CsvValueMode : int32_t { Displayed = 0, Plain = 1 };

struct CsvExportOptions {
    char delimiter = ';';
    CsvValueMode valueMode = CsvValueMode::Displayed;
    bool byteOrderMark = true;
    bool crlf = true;
    std::optional<std::string> sheetId;  // unset: the active sheet
    bool skipHidden = false;
};

struct ImportedWorkbook {
    model::Workbook workbook;
    std::vector<std::string> warnings;
    // What a save over the input would lose: the warnings that tell of content
    // dropped, approximated or cut, then the losses not worth a warning to a
    // command that only reads (such as the document's author), said only to
    // a save over the input and by info.
    std::vector<std::string> losses;
    // Parts of the file could not be read: saving over it would lose them.
    bool incomplete = false;
};

// A text file made whole in memory, with the writer's warnings.
struct TextExport {
    std::string text;
    std::vector<std::string> warnings;
};

// Receives an export's text piece by piece.
using TextSink = std::function<void(std::string_view)>;

using ImportResult = std::variant<ImportedWorkbook, std::string>;

struct ExchangeFormats {
    std::function<ImportResult(const std::filesystem::path&, const xlsx::XlsxReadOptions&)> readXlsx;
    std::function<ImportResult(const std::filesystem::path&, const DataImportLimits&)> readCsvFile;
    std::function<ImportResult(const std::filesystem::path&, const DataImportLimits&, int64_t streamThreshold)>
        readXmlData;
    // The package bytes, or a message; warnings are appended to the list.
    std::function<std::variant<std::vector<uint8_t>, std::string>(const model::Workbook&, std::vector<std::string>*,
                                                                  const XlsxExportOptions&)>
        writeXlsx;
    // Streams the text into the sink and returns the warnings, or returns the
    // message before writing anything.
    std::function<std::variant<std::vector<std::string>, std::string>(const model::Workbook&, const CsvExportOptions&,
                                                                      const TextSink&)>
        writeCsv;
    // Streams the text into the sink and returns the warnings; it cannot fail.
    std::function<std::vector<std::string>(const model::Workbook&, const TextSink&)> writeXmlData;
};

// The one process-wide set of slots, built on first use.
ExchangeFormats& exchangeFormats();

// The refusal for a format whose reader or writer is not linked in.
std::string unavailableFormatText(std::string_view extension);

}  // namespace lumicel::io
