#pragma once

// Sheet names as a package must hold them, repaired where a stored name breaks
// its rules, and formulas renamed to follow the repaired names.

#include <string>
#include <utility>
#include <vector>

#include "io/xlsx/common/xlsx_formula.h"
#include "model/workbook.h"
#include "io/xlsx/write/xlsx_export_types.h"

namespace lumicel::io::xlsx {

struct PackageSheetNames {
    // In sheet order.
    std::vector<std::string> names;
    // By the key of the stored name, for the references that name a changed
    // sheet; a duplicate name keeps meaning the first sheet.
    SheetRenames renames;
};

// Names another program accepts: no forbidden characters, no apostrophes at
// the ends, at most 31 UTF-16 units, unique ignoring case; one warning per
// sheet whose name changes.
PackageSheetNames packageSheetNames(const model::Workbook& workbook, WarningList* warnings);

// A native formula whose references follow the package names; unchanged
// without renames.
std::string renameSheetsInFormula(std::string formula, const SheetRenames* renames);

}  // namespace lumicel::io::xlsx
