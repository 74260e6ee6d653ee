#pragma once

// A table style laid onto the cells it covers, as a table read from a file
// brings its look: here the style lives in the cells, not in the table.

#include "model/table_style.h"

#include <vector>

namespace lumicel::model {

class Sheet;

// Merges each layer's patch over the style of every cell it covers, layer
// after layer, creating empty cells where none exist. Cells outside the
// sheet are skipped. Builds the sheet directly, as readers do, and publishes
// nothing: the caller announces the change.
void applyTableStyleRegions(Sheet& sheet, const std::vector<TableStyleRegion>& layers);

}  // namespace lumicel::model
