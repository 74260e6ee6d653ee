#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/workbook.h"

namespace lumicel::io::xlsx {

struct PackageSheetNames {
    // In sheet order.
    std::vector<std::string> names;
    // (stored name, package name) of every sheet whose name changed, for the
    // references that name it; a duplicate keeps meaning the first sheet.
    std::vector<std::pair<std::string, std::string>> renames;
};

// Names another program accepts: no forbidden characters, no apostrophes at
// the ends, at most 31 UTF-16 units, unique ignoring case; one warning per
// sheet whose name changes.
PackageSheetNames packageSheetNames(const model::Workbook& workbook, std::vector<std::string>* warnings);

}  // namespace lumicel::io::xlsx
