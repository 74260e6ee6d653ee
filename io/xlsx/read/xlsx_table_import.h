#pragma once

// Table parts into the sheet's tables, their style laid on the cells within
// a budget of styled positions for the whole import, and the workbook-wide
// ids and names.

#include <cstdint>

#include "core/json.h"
#include "io/data_import_limits.h"
#include "io/package/xml_document.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "model/sheet.h"
#include "model/workbook.h"

namespace lumicel::io::xlsx {

// Cell positions the import may still give a table's style.
struct TableStyleBudget {
    std::int64_t positionsLeft = kMaxCellsPerSheet;
};

// Null when the ref is not a range.
core::Json readTablePart(const xml::Node& table);
// A table larger than what the budget has left keeps its object, not its formatting.
void applyTableStyle(model::Sheet& sheet, const core::Json& table, TableStyleBudget& budget, WarningList& warnings);
void assignTableNames(model::Workbook& workbook);

}  // namespace lumicel::io::xlsx
