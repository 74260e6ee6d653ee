#pragma once

// Saving a workbook in the format its target (or the options) names.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "io/exchange_formats.h"
#include "io/file_format.h"
#include "io/native_save.h"
#include "model/workbook.h"

namespace lumicel::io {

// Default-constructed options are the command line's: the target's extension
// decides, native files stamped and compressed when large, delimited text
// with ";", a byte-order mark and CR LF.
struct SaveOptions {
    std::optional<FormatId> format;
    NativeSaveOptions native;
    XlsxExportOptions xlsx;
    CsvExportOptions csv;
};

struct SavedDocument {
    FormatId format = FormatId::Unknown;
    std::vector<std::string> warnings;
};

// "Formato no soportado: use " with every extension saved here, then the given ones.
std::string unsupportedSaveText(std::span<const std::string_view> moreExtensions = {});
std::variant<FormatId, std::string> checkSaveFormat(const std::filesystem::path& target,
                                                    std::optional<FormatId> requested);
std::variant<SavedDocument, std::string> saveDocument(model::Workbook& workbook, const std::filesystem::path& target,
                                                      const SaveOptions& options);

}  // namespace lumicel::io
