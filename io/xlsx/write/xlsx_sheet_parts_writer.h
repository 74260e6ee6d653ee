#pragma once

// The parts that belong to one sheet besides its worksheet (notes with their
// drawing, tables), the worksheet's relationships and the fragments the
// worksheet and workbook parts carry for them and for the page setup.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/xlsx/write/xlsx_export_types.h"
#include "io/xlsx/write/xlsx_export_unique_names.h"
#include "model/sheet.h"

namespace lumicel::io::xlsx {

struct RelationshipList {
    std::int32_t nextId = 1;
    std::string xml;
};

// `tableNames` holds the names taken in the export so far.
SheetParts writeSheetParts(const model::Sheet& sheet, PartCounters& counters, WarningList& warnings,
                           UniqueNames& tableNames);
// Appends the relationship and returns its id.
std::string writeRelationship(RelationshipList& list, std::string_view type, const std::string& target);
std::string absoluteCellRef(int row, int column);

}  // namespace lumicel::io::xlsx
