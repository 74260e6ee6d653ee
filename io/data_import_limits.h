#pragma once

#include <cstdint>

namespace lumicel::io {

// Caps handed whole to the delimited-text and XML data importers.
struct DataImportLimits {
    int64_t maxCellsPerSheet = 3000000;
    int32_t maxRowsPerSheet = 1048576;
    int32_t maxColumnsPerSheet = 1024;
    int32_t maxSheetsPerBook = 50;
};

}  // namespace lumicel::io
