#pragma once

// The workbook part with its sheet list and defined names, its relationships
// and the core document properties.

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "io/exchange_formats.h"
#include "io/xlsx/write/xlsx_export_types.h"
#include "io/xlsx/common/xlsx_sheet_names.h"
#include "model/workbook.h"

namespace lumicel::io::xlsx {

// With the names the package gives the sheets; formulas follow the renames.
std::string writeWorkbookXml(const model::Workbook& workbook, const PackageSheetNames& sheetNames,
                             std::size_t activeTab, const std::vector<std::string>& filterRefs,
                             const std::vector<SheetParts>& records);
void writeDefinedNames(std::string& out, const core::Json& names, std::string_view localSheetId,
                       std::set<std::string>* written, const SheetRenames* renames = nullptr);
std::string writeWorkbookRels(std::size_t sheetCount, bool hasSharedStrings);
std::string writeCoreProperties(const model::Workbook& workbook, const XlsxExportOptions& options);

}  // namespace lumicel::io::xlsx
