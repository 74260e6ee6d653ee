#pragma once

// Merged ranges as a worksheet part may list them: single cells and overlaps,
// which a file's merges never have, are left out.

#include <string>
#include <vector>

#include "io/xlsx/write/xlsx_export_types.h"

namespace lumicel::io::xlsx {

// The stored merges that are ranges of two or more cells, in A1 form, minus
// any that shares a cell with one kept before it; one warning for the rest.
std::vector<std::string> exportableMergedRanges(const std::vector<std::string>& stored,
                                                WarningList* warnings);

}  // namespace lumicel::io::xlsx
