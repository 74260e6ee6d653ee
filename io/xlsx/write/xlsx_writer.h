#pragma once

// A whole workbook as an .xlsx package.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "io/exchange_formats.h"
#include "io/xlsx/write/xlsx_export_types.h"
#include "model/workbook.h"

namespace lumicel::io {

std::variant<std::vector<uint8_t>, std::string> writeXlsx(const model::Workbook& workbook,
                                                          std::vector<std::string>* warnings,
                                                          const XlsxExportOptions& options);

namespace xlsx {

// The package's parts; the large ones are produced as they are read and
// read the workbook, which must outlive them.
std::variant<std::vector<PackageEntry>, std::string> writeXlsxPackage(const model::Workbook& workbook,
                                                                      std::vector<std::string>* warnings,
                                                                      const XlsxExportOptions& options);

}  // namespace xlsx
}  // namespace lumicel::io
