#pragma once

// The typing of delimited-text fields, the header decision and the sheet
// name proposed from the source name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/cell.h"

namespace lumicel::io {

// Day-month-year dates, Spanish numbers unless the delimiter is ",", then
// the shared typing; nothing for a blank field.
std::optional<model::Cell> csvFieldValue(std::string_view field, char delimiter);

// Row 1 is a header when all its non-blank fields are texts and a later
// record has a non-blank field.
bool looksLikeHeader(const std::vector<std::vector<std::string>>& rows, char delimiter);

// The file name without folders and extension; "Datos" when nothing is left.
std::string sheetNameFromSource(std::string_view name);

}  // namespace lumicel::io
