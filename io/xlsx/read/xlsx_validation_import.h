#pragma once

// Data validations of a worksheet into the model's validation objects: each
// dataValidation is read into an object in the package's vocabulary, then mapped.

#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "io/package/xml_document.h"
#include "io/xlsx/common/xlsx_formula.h"
#include "io/xlsx/common/xlsx_helpers.h"

namespace lumicel::io::xlsx {

// Empty, silently, for a blank range, a missing type or the type "none".
std::optional<core::Json> readDataValidation(const xml::Node& validation, WarningList& warnings,
                                             const SheetRenames* renames);
// Empty when the type or operator is unsupported (warned) or the range is blank.
std::optional<core::Json> validationToModel(const core::Json& validation, WarningList& warnings);

std::optional<std::string> validationOperatorFromXlsx(std::string_view op);
std::string errorStyleFromXlsx(std::string_view style);
std::string unsupportedValidationWarning(std::string_view text);

}  // namespace lumicel::io::xlsx
