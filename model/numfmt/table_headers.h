#pragma once

// Column names of a sheet table: the header row's display texts, or
// generated names, unique within the table ignoring letter case.

#include <string>
#include <vector>

#include "model/cell_address.h"
#include "model/sheet.h"

namespace lumicel::model {

std::vector<std::string> tableHeaderNames(const Sheet& sheet, const CellRange& range, bool hasHeaderRow);

}  // namespace lumicel::model
