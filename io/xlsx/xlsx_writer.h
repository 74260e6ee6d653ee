/*
 * Declares the export of a workbook, either as the bytes of a finished file or as its list of
 * parts.
 */
#pragma once

// A whole workbook as an .xlsx package.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "io/exchange_formats.h"
#include "io/xlsx/xlsx_export_types.h"
#include "model/workbook.h"

namespace lumicel::io {

// Index 0 holds the bytes and index 1 the message of a refusal, such as for a workbook without
// sheets. The warnings pointer may be null.
std::variant<std::vector<uint8_t>, std::string> writeXlsx(const model::Workbook& workbook,
                                                          std::vector<std::string>* warnings,
                                                          const XlsxExportOptions& options);

namespace xlsx {

std::variant<std::vector<PackagePart>, std::string> writeXlsxPackage(const model::Workbook& workbook,
                                                                     std::vector<std::string>* warnings,
                                                                     const XlsxExportOptions& options);

}  // namespace xlsx
}  // namespace lumicel::io
