#pragma once

// The sheet object of the native document: a model sheet with its view
// state, sizes, cells, styles and the Json features carried untyped.

#include <cstddef>
#include <optional>
#include <string>

#include "core/json.h"
#include "io/native_members.h"
#include "model/sheet.h"

namespace lumicel::io {

core::Json sheetToJson(const model::Sheet& sheet);
// Appends sheetToJson(sheet).write(out, indent, depth) without building the
// Json of the cells, handing the text on to the drain between cells and styles.
void writeSheetText(std::string& out, const model::Sheet& sheet, int indent, int depth,
                    const TextDrain& drain = TextDrain());
// Never fails: members of the wrong type give the defaults of a new sheet.
// The sheet is not bound to any event bus.
model::Sheet sheetFromJson(const core::Json& object);
// Why the element at `index` of "sheets" is not a sheet, if it is not one.
std::optional<std::string> validateSheet(const core::Json& sheet, std::size_t index);

}  // namespace lumicel::io
