#pragma once

// Data validations of a sheet as the worksheet's dataValidations element:
// model validations become OOXML-shaped objects, which are then written.

#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "io/xlsx/common/xlsx_formula.h"
#include "model/model_dates.h"
#include "io/xlsx/write/xlsx_export_types.h"

namespace lumicel::io::xlsx {

std::optional<core::Json> validationToXlsx(const core::Json& validation, WarningList* warnings,
                                           const model::Clock& clock);
// Entries whose type, operator or error style fall outside their lists are
// left out with one warning.
std::string writeDataValidations(const core::Json& validations, WarningList* warnings,
                                 const SheetRenames* renames);
// A comparison operand as native formula text; none when there is nothing to
// compare with.
std::optional<std::string> validationOperandText(const core::Json* operand, bool isDate, const model::Clock& clock);

}  // namespace lumicel::io::xlsx
