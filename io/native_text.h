#pragma once

// The native document's text read into its Json, with the cells and the
// styles of each sheet read aside straight into their model.

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json.h"
#include "core/json_reader.h"
#include "model/cell_map.h"
#include "model/style_table.h"

namespace lumicel::io {

// What one sheet element held in "cells" (an Object) and "styles" (a
// non-empty Array), when it did.
struct SheetReadAside {
    std::unique_ptr<model::CellMap> cells;
    std::unique_ptr<model::StyleTable> styles;
};

struct NativeText {
    // The parsed document, except that a sheet's "cells" Object and "styles"
    // Array are empty and that "sheets" ends at its first element that is
    // not a sheet, if any.
    core::Json document;
    // Per element of "sheets". Empty when an element is not a sheet, as the
    // document is refused.
    std::vector<SheetReadAside> sheets;
    // Some cell text was longer than a cell holds, and was cut.
    bool textsCut = false;
};

// Fails with the message of core::Json::parse on the same text, or on a
// string longer than kMaxNativeStringBytes. Members the workbook does not
// keep (of the wrong type, or ignored) are skipped unbuilt and read as null.
std::variant<NativeText, std::string> readNativeText(std::string_view text);
// The same over text that arrives in blocks, read as it comes.
std::variant<NativeText, std::string> readNativeText(core::JsonBlocks blocks);

}  // namespace lumicel::io
