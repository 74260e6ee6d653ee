#pragma once

// Rule objects in OOXML vocabulary as conditionalFormatting elements, one per
// rule, with priorities 1, 2, 3 ... in list order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "io/xlsx/common/xlsx_formula.h"
#include "io/xlsx/write/xlsx_style_registry.h"
#include "io/xlsx/write/xlsx_export_types.h"

namespace lumicel::io::xlsx {

// Rules whose enumerated values fall outside their lists are left out with
// one warning.
std::string writeConditionalFormatting(const core::Json& rules, StyleRegistry& registry,
                                       WarningList* warnings, const SheetRenames* renames);

enum class CfRuleOutcome { Written, Skipped, InvalidValue };

// Empty for a type it does not write or a value outside its enumeration
// (`outcome` tells which).
std::optional<std::string> writeCfRule(const core::Json& rule, std::string_view type, int priority,
                                       StyleRegistry& registry, const SheetRenames* renames,
                                       CfRuleOutcome* outcome = nullptr);
std::string writeCfvo(const core::Json& point, std::string_view defaultType, const core::Json* value,
                      const SheetRenames* renames);
std::string cfvoValAttribute(const core::Json* value, const SheetRenames* renames);
std::string writeCfColor(const core::Json* color, std::string_view defaultColor);
std::string writeCfFormulas(const core::Json& rule, const SheetRenames* renames);

}  // namespace lumicel::io::xlsx
