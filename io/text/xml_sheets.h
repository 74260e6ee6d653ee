#pragma once

// The tables found in an XML document as the sheets of the imported
// workbook: names, header row, typed cells, widths and the import caps.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "io/data_import_limits.h"
#include "io/text/xml_tables.h"
#include "model/workbook.h"

namespace lumicel::io {

std::unique_ptr<model::Sheet> newImportSheet(std::string id, std::string name);
std::string tooManyTablesWarning(int limit);
std::string tooManyColumnsWarning(int limit);
std::string rowLimitWarning(std::string_view sheetName, int64_t rows);
// Every field name of the table's rows in first-appearance order; each shared
// inherited level is walked once.
std::vector<std::string> tableFieldNames(MappingWarnings& mapping, const XmlTable& table);
// Widths of 64, the default, are not stored.
void applyColumnWidths(model::Sheet& sheet, const std::vector<int>& widths);
void adoptImportedSheets(model::Workbook& workbook, std::vector<std::unique_ptr<model::Sheet>>& sheets);

// One sheet per kept table, the caps' warnings in `limitWarnings`; one empty
// sheet named after the root when no table is kept.
std::vector<std::unique_ptr<model::Sheet>> xmlTablesToSheets(MappingWarnings& mapping, std::vector<XmlTable>& tables,
                                                             const xml::Node& root, const DataImportLimits& limits,
                                                             UniqueTexts& limitWarnings);

}  // namespace lumicel::io
