#pragma once

// The typing of delimited-text fields, the header decision and the sheet
// name proposed from the source name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/cell.h"
#include "model/style_table.h"

namespace lumicel::io {

struct CsvFieldValue {
    std::optional<model::Cell> cell;
    // For a percent, the code of the number format its style needs ("0,0 %").
    std::string percentFormat;
};

// Day-month-year dates, the booleans and percents a formatted export writes,
// Spanish numbers unless the delimiter is ",", then the shared typing;
// nothing for a blank field. Reads nothing shared, so fields can be typed on
// several threads; the styles of percents are left to percentStyle.
CsvFieldValue typeCsvField(std::string_view field, char delimiter);
// The style of a percent in that format, derived from the default style.
int percentStyle(model::StyleTable& styles, const std::string& formatCode);
// The typed field's cell; a percent's style is added to `styles` when given.
std::optional<model::Cell> csvFieldValue(std::string_view field, char delimiter, model::StyleTable* styles = nullptr);

// Row 1 is a header when all its non-blank fields are texts and a later
// record has a non-blank field.
bool looksLikeHeader(const std::vector<std::vector<std::string>>& rows, char delimiter);

// The file name without folders and extension; "Datos" when nothing is left.
std::string sheetNameFromSource(std::string_view name);

}  // namespace lumicel::io
