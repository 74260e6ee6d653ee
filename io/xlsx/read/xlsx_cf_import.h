#pragma once

// Conditional-format rules of a worksheet into the model's rules: each cfRule
// is read into an object in the package's own vocabulary, then mapped.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.h"
#include "io/package/xml_document.h"
#include "io/xlsx/read/xlsx_colors.h"
#include "io/xlsx/common/xlsx_formula.h"
#include "io/xlsx/common/xlsx_helpers.h"

namespace lumicel::io::xlsx {

// What the rule readers need of the import besides the element.
struct RuleContext {
    const std::vector<core::Json>* dxfs = nullptr;
    const ThemeColors* theme = nullptr;
    const SheetRenames* renames = nullptr;
};

// Empty, with the drop warning, for a type outside the eighteen of the format.
std::optional<core::Json> readCfRule(const xml::Node& rule, std::string_view sqref, const RuleContext& context,
                                     WarningList& warnings);
// Empty when the rule is dropped.
std::optional<core::Json> cfRuleToModel(const core::Json& rule, int fallbackPriority, WarningList& warnings);

core::Json readCfvo(const xml::Node& cfvo, const RuleContext& context, WarningList& warnings);
std::optional<std::string> cfOperatorToModel(std::string_view op);
// The model's icon set name and whether it is the same set.
std::pair<std::string, bool> iconSetToModel(std::string_view name);
bool cfFormulaFallback(const core::Json& rule, core::Json& model);
std::optional<double> cfvoNumber(const core::Json& value);
std::string cfDroppedMessage(std::string_view type);
std::string cfApproximateMessage(std::string_view type);

}  // namespace lumicel::io::xlsx
