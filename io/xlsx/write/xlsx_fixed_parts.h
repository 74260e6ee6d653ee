#pragma once

// The parts whose text does not depend on the workbook's cells.

#include <string>
#include <vector>

#include "io/xlsx/write/xlsx_export_types.h"

namespace lumicel::io::xlsx {

std::string writeContentTypes(std::size_t sheetCount, bool hasSharedStrings, const std::vector<SheetParts>& records);
std::string writeRootRels();
std::string writeAppProperties();
std::string writeTheme();

}  // namespace lumicel::io::xlsx
