#pragma once

// The native document's text read into its Json, with the cells of each
// sheet read aside straight into cell maps.

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json.h"
#include "model/cell_map.h"

namespace lumicel::io {

struct NativeText {
    // The parsed document, except that a sheet's "cells" Object is empty and
    // that "sheets" ends at its first element that is not a sheet, if any.
    core::Json document;
    // Per element of "sheets": the cells of its "cells" Object, when it has
    // one. Empty when an element is not a sheet, as the document is refused.
    std::vector<std::unique_ptr<model::CellMap>> sheetCells;
};

// Fails with the message of core::Json::parse on the same text.
std::variant<NativeText, std::string> readNativeText(std::string_view text);

}  // namespace lumicel::io
