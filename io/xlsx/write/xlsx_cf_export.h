#pragma once

// A model conditional-format rule as the rule object the cfRule writer takes,
// in OOXML vocabulary. Text and date rules become native formulas anchored at
// the top-left cell of the rule's first range.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "model/model_dates.h"
#include "io/xlsx/write/xlsx_export_types.h"

namespace lumicel::io::xlsx {

std::optional<core::Json> cfRuleToXlsx(const core::Json& rule, WarningList* warnings,
                                       const model::Clock& clock);
// A rule operand as native formula text.
std::string cfValueToFormula(const core::Json& value, const model::Clock& clock);
std::string cfOperatorToXlsx(std::string_view modelOperator);
// Empty for a name outside the model's four.
std::string iconSetToXlsx(std::string_view modelName);
void setRuleType(core::Json& object, std::string_view type);

}  // namespace lumicel::io::xlsx
