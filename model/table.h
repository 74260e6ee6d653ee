#pragma once

#include "core/json.h"
#include "model/cell_address.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Sheet tables. A sheet stores its tables only as the Json objects of its
// `tables` array; a Table is made from one when needed and written back.
namespace lumicel::model {

class Sheet;
class Workbook;

struct Table {
    std::string id;
    std::string name;
    std::string range;  // the whole table, header and total rows included
    std::string style = "TableStyleMedium2";
    bool headerRow = true;
    bool bandedRows = true;
    bool totalRow = false;
    bool firstCol = false;
    bool lastCol = false;
    std::optional<std::vector<std::string>> cols;
    // Members of the object this table was read from that it does not know.
    core::Json extra{core::Json::Type::Object};

    std::optional<CellRange> cellRange() const;
};

// Missing or mistyped members take their defaults.
Table tableFromJson(const core::Json& json);
// The objects of the sheet's `tables` array, in order.
std::vector<Table> tablesFromJson(const Sheet& sheet);
core::Json tableToJson(const Table& table);

// Letters (ASCII or the Spanish accented ones) and "_", then also digits and
// "."; no spaces.
bool isValidTableName(std::string_view name);
// The trimmed name, or why it cannot be used. Names are unique in the
// workbook ignoring case; the table with id `exceptTableId` is left out.
Checked<std::string> validateTableName(const Workbook& workbook, std::string_view name,
                                       std::string_view exceptTableId);
// Id and name for a new table: "t" and "Tabla" with the first free number.
std::pair<std::string, std::string> nextTableName(const Workbook& workbook);

// The block of filled cells around a cell, diagonal neighbours included.
CellRange currentRegion(const Sheet& sheet, std::int32_t row, std::int32_t col);
// Whether the range's first row holds only texts and so can be its header.
bool isTextRow(const Sheet& sheet, const CellRange& range);

}  // namespace lumicel::model
