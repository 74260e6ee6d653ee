#pragma once

// A sheet's autofilter, conditional formats and data validations as the three
// texts the worksheet places apart.

#include <string>
#include <vector>

#include "core/json.h"
#include "io/xlsx/common/xlsx_formula.h"
#include "io/xlsx/write/xlsx_style_registry.h"
#include "model/model_dates.h"
#include "model/sheet.h"
#include "io/xlsx/write/xlsx_export_types.h"

namespace lumicel::io::xlsx {

struct WorksheetExtrasXml {
    std::string autoFilter;
    std::string conditionalFormatting;
    std::string dataValidations;
};

WorksheetExtrasXml writeWorksheetExtras(const model::Sheet& sheet, StyleRegistry& registry,
                                        WarningList* warnings, const model::Clock& clock,
                                        const SheetRenames* renames);
// Entries in the model's form are converted; the others are already shaped
// for the package and pass unchanged.
bool isModelCfRule(const core::Json& entry);
bool isModelValidation(const core::Json& entry);

}  // namespace lumicel::io::xlsx
