#pragma once

// Opening any supported file into a workbook: the format is forced or
// detected, one reader builds the workbook, failures are one Spanish message.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "io/data_import_limits.h"
#include "io/file_format.h"
#include "model/workbook.h"

namespace lumicel::io {

struct OpenOptions {
    std::optional<FormatId> format;  // unset or Unknown: detect
    DataImportLimits limits;
    int64_t xlsxMaxCells = kMaxCellsPerSheet;
    int64_t xmlStreamThreshold = 4194304;
};

struct OpenedDocument {
    FormatId format = FormatId::Unknown;
    std::vector<std::string> warnings;
    std::vector<std::string> losses;  // the warnings that tell of content dropped, approximated or cut
    bool needsSaveAs = false;
    bool incomplete = false;  // parts of the file could not be read
    model::Workbook workbook{"Libro1.xlsx"};
};

using OpenResult = std::variant<OpenedDocument, std::string>;

OpenResult openDocument(const std::filesystem::path& path, const OpenOptions& options);
// "No se pudo importar el .<ext>: " followed by the reader's message.
OpenResult importError(FormatId format, const std::string& readerMessage);
// Appends the new warnings that the list does not hold yet, in order.
void appendWarnings(std::vector<std::string>& list, const std::vector<std::string>& newWarnings);

}  // namespace lumicel::io
