#pragma once

// How much an import may build: the cells of a sheet and the length of a cell
// text for every reader, and the caps of the delimited-text and XML importers,
// which settings may change.

#include <cstdint>
#include <optional>

#include "core/json.h"
#include "model/cell_address.h"

namespace lumicel::io {

// The cells one sheet may hold as every importer reads it.
inline constexpr int64_t kMaxCellsPerSheet = 3000000;
// The most UTF-16 units a cell text may hold.
inline constexpr std::size_t kMaxCellTextUnits = 32767;

// Caps handed whole to the delimited-text and XML data importers.
struct DataImportLimits {
    int64_t maxCellsPerSheet = kMaxCellsPerSheet;
    int32_t maxRowsPerSheet = model::kMaxRows;
    int32_t maxColumnsPerSheet = 1024;
    int32_t maxSheetsPerBook = 50;
};

// Overrides the caps that `settings` (an object) gives usable counts for, then
// keeps the rows within the sheet's.
void readDataImportLimits(DataImportLimits& limits, const core::Json& settings);

// A whole count of at least 1 from a number or a text holding one, truncated
// toward zero and capped at 2^62; nothing for null or anything unusable.
std::optional<int64_t> readPositiveCount(const core::Json* value);

}  // namespace lumicel::io
