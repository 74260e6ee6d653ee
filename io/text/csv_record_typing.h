#pragma once

// The fields of delimited-text records typed into cells apart from the
// sheet, so that many can be typed on several threads: each field is typed
// on its own, and CsvRowStore stores the results in field order.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/text/delimited_splitter.h"
#include "model/cell.h"

namespace lumicel::io {

struct TypedField {
    std::optional<model::Cell> cell;
    // For a percent, the code of the number format its style needs.
    std::string percentFormat;
    int width = 0;  // the column width its text asks for
    bool cutToCell = false;  // longer than a cell holds, and cut
    bool readAsFallback = false;  // not valid UTF-8, and read as Windows-1252
};

// With `validateUtf8`, a field that is not valid UTF-8 is read as
// Windows-1252; a header field becomes a header cell.
TypedField typeRecordField(std::string_view field, char delimiter, bool isHeader, bool validateUtf8);

// The fields of records `firstRecord` on, none of them a header, into `typed`
// in field order.
void typeRecords(const DelimitedRecords& records, std::size_t firstRecord, char delimiter, bool validateUtf8,
                 std::vector<TypedField>& typed);

}  // namespace lumicel::io
