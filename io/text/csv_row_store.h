#pragma once

// Stores the typed records of a delimited-text import into its sheet within
// the import caps, gathering column widths and the caps' warnings.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "io/data_import_limits.h"
#include "io/text/csv_record_typing.h"
#include "io/warning_list.h"
#include "model/sheet.h"

namespace lumicel::io {

struct CsvRowStore {
    CsvRowStore(model::Sheet* sheet, const DataImportLimits* limits) : sheet(sheet), limits(limits) {}

    // Stores the record's cells as sheet row `row`, or stops at the row or cell cap.
    void writeRow(std::span<TypedField> fields, int row);

    model::Sheet* sheet;
    const DataImportLimits* limits;
    WarningList warnings;
    std::vector<int> columnWidths;  // widest text per column, 0 for a column without cells
    int64_t cellCount = 0;
    int32_t lastRow = 0;
    bool stopped = false;
};


}  // namespace lumicel::io
