#pragma once

#include <cstdint>
#include <optional>

#include "core/json.h"

namespace lumicel::io {

// Caps handed whole to the delimited-text and XML data importers.
struct DataImportLimits {
    int64_t maxCellsPerSheet = 3000000;
    int32_t maxRowsPerSheet = 1048576;
    int32_t maxColumnsPerSheet = 1024;
    int32_t maxSheetsPerBook = 50;
};

// Overrides the caps that `settings` (an object) gives usable counts for, then
// keeps the rows within the sheet's 1048576.
void readDataImportLimits(DataImportLimits& limits, const core::Json& settings);

// A whole count of at least 1 from a number or a text holding one, truncated
// toward zero and capped at 2^62; nothing for null or anything unusable.
std::optional<int64_t> readPositiveCount(const core::Json* value);

}  // namespace lumicel::io
