#pragma once

// The native document's text read into its Json, with the cells and the
// styles of each sheet read aside straight into their model.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json.h"
#include "core/json_reader.h"
#include "model/cell_map.h"
#include "model/style_table.h"

namespace lumicel::io {

// What one sheet element held in "cells" (an Object), "styles" (a non-empty
// Array), "hiddenRows" and "hiddenCols" (Arrays), when it did.
struct SheetReadAside {
    std::unique_ptr<model::CellMap> cells;
    std::unique_ptr<model::StyleTable> styles;
    std::optional<std::set<int>> hiddenRows;
    std::optional<std::set<int>> hiddenCols;
};

struct NativeText {
    // The parsed document, except that a sheet's "cells" Object and its
    // "styles", "hiddenRows" and "hiddenCols" Arrays are empty and that
    // "sheets" ends at its first element that is not a sheet, if any.
    core::Json document;
    // Per element of "sheets". Empty when an element is not a sheet, as the
    // document is refused.
    std::vector<SheetReadAside> sheets;
    // Some cell text was longer than a cell holds, and was cut.
    bool textsCut = false;
};

// Fails with the message of nativeJsonFailure for what core::Json::parse
// refuses in the same text, or for a string longer than kMaxNativeStringBytes
// or a number longer than kMaxNativeNumberBytes; or with a message naming
// the member that holds more than the model can hold. Members the workbook
// does not keep (of the wrong type, or ignored) are skipped unbuilt and read
// as null.
std::variant<NativeText, std::string> readNativeText(std::string_view text);
// The same over text that arrives in blocks, read as it comes.
std::variant<NativeText, std::string> readNativeText(core::JsonBlocks blocks);

}  // namespace lumicel::io
