#pragma once

// The door of the XLSX reader: a package file or its bytes into a workbook
// with Spanish warnings, or one Spanish error text.

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/exchange_formats.h"
#include "io/package/xml_parser.h"
#include "io/package/zip_archive.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "io/xlsx/read/xlsx_part_tree.h"

namespace lumicel::io {

namespace xlsx {

using XlsxImport = ImportedWorkbook;

struct Relationships {
    std::map<std::string, std::string> targets;  // Id to package path
    std::string stylesPath;
    std::string sharedStringsPath;
    std::string themePath;
};

ImportResult readWorkbook(zip::Archive& archive, const XlsxReadOptions& options);

// A parsed part, or null (with the DOCTYPE warning when that is why).
ParsedPart parsePart(std::string_view text, std::string_view partName, WarningList& warnings,
                     std::uint64_t maxNodes = 0);
std::string doctypeWarning(std::string_view partName);
// Targets resolve against `folder`, the workbook part's folder ("" at the package root).
Relationships readRelationships(std::string_view text, std::string_view folder = "xl/");
std::string resolvePartPath(std::string_view target, std::string_view folder = "xl/");
std::vector<std::string> warnUnsupportedParts(const std::vector<std::string>& entryNames,
                                              std::string_view folder = "xl/");
// The part the package's root relationships name as its document; xl/workbook.xml without them.
std::string findWorkbookPart(zip::Archive& archive);

}  // namespace xlsx

ImportResult readXlsx(const std::filesystem::path& path, xlsx::XlsxReadOptions options);
ImportResult readXlsxBytes(std::string_view bytes, const xlsx::XlsxReadOptions& options);
ImportResult readXlsxBytes(const char* data, std::size_t size, const xlsx::XlsxReadOptions& options);

}  // namespace lumicel::io
