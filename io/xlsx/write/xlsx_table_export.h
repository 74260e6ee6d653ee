#pragma once

// One element of a sheet's "tables" as a table part, or its refusal.

#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "io/xlsx/write/xlsx_export_types.h"
#include "io/xlsx/write/xlsx_export_unique_names.h"
#include "model/sheet.h"

namespace lumicel::io::xlsx {

struct TablePart {
    std::string xml;
    // Where the worksheet must show each column's name.
    std::vector<TableHeaderCell> headers;
};

// `names` holds the table and defined names the export has used; the
// table's name is made unique among them, with a warning.
std::optional<TablePart> writeTablePart(const model::Sheet& sheet, const core::Json& table, int id, UniqueNames& names,
                                        WarningList* warnings);
// Bytes a defined name may hold; a leading digit, "." or a cell address is
// guarded.
std::string tableNameFrom(std::string_view text);

}  // namespace lumicel::io::xlsx
