/*
 * Builds three separate XML strings for one sheet: autofilter, conditional formats and data
 * validations. The last two follow the same path: a stored value that is not an array gives empty
 * text, entries in the model's form go through a converter that may drop them, the rest are
 * copied, and one writer call serialises the collected list. Only conditional formats are
 * reordered first, and only they use the style registry.
 */
#include "io/xlsx/write/xlsx_extras_writer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/number_text.h"
#include "io/xlsx/write/xlsx_autofilter_export.h"
#include "io/xlsx/write/xlsx_cf_export.h"
#include "io/xlsx/write/xlsx_cf_rule_writer.h"
#include "io/xlsx/write/xlsx_validation_export.h"

namespace lumicel::io::xlsx {
namespace {

// Sort key for one rule. Numbers, numeric text and true (as 1) count as a priority; a missing,
// zero or NaN value falls back to the 1-based position. Entries not in the model's form use their
// position even when they hold a priority.
double priorityKey(const core::Json& entry, double position) {
    if (!isModelCfRule(entry)) return position;
    const core::Json& priority = entry.get("priority");
    double value = 0;
    if (priority.isNumber()) value = priority.asNumber(0);
    else if (priority.isBool() && priority.asBool(false)) value = 1;
    else if (priority.isString()) value = core::stringToNumber(priority.asString());
    // NaN must not reach the sort, whose comparison needs a consistent ordering.
    return value == 0 || std::isnan(value) ? position : value;
}

std::string conditionalFormats(const core::Json& rules, StyleRegistry& registry, WarningList* warnings,
                               const model::Clock& clock, const SheetRenames* renames) {
    if (!rules.isArray()) return {};
    // Points into rules, which must stay unchanged until the loop below has copied or converted
    // the entries.
    std::vector<std::pair<double, const core::Json*>> ordered;
    ordered.reserve(rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i) {
        ordered.emplace_back(priorityKey(rules.at(i), static_cast<double>(i + 1)), &rules.at(i));
    }
    // Stable, so ties keep stored order: priorities 2, none, 1 give keys 2, 2, 1 and the order
    // third, first, second.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    core::Json collected(core::Json::Type::Array);
    for (const auto& [key, entry] : ordered) {
        if (!isModelCfRule(*entry)) {
            collected.push(core::Json(*entry));
        } else if (std::optional<core::Json> rule = cfRuleToXlsx(*entry, warnings, clock)) {
            collected.push(std::move(*rule));
        }
    }
    return writeConditionalFormatting(collected, registry, warnings, renames);
}

std::string validations(const core::Json& entries, WarningList* warnings, const model::Clock& clock,
                        const SheetRenames* renames) {
    if (!entries.isArray()) return {};
    core::Json collected(core::Json::Type::Array);
    for (const core::Json& entry : entries.asArray()) {
        if (!isModelValidation(entry)) {
            collected.push(core::Json(entry));
        } else if (std::optional<core::Json> validation = validationToXlsx(entry, warnings, clock)) {
            collected.push(std::move(*validation));
        }
    }
    return writeDataValidations(collected, warnings, renames);
}

}  // namespace

// The presence of the key decides; its value is not looked at.
bool isModelCfRule(const core::Json& entry) { return entry.isObject() && entry.find("ranges") != nullptr; }

bool isModelValidation(const core::Json& entry) {
    if (!entry.isObject()) return false;
    static constexpr std::string_view kModelKeys[] = {
        "ranges",       "rule",      "v1",           "v2",        "list",        "source",      "ignoreBlank",
        "inputTitle",   "inputMessage", "showInput", "errorMessage", "showError", "showDropdown", "formula"};
    for (std::string_view key : kModelKeys) {
        if (entry.find(key)) return true;
    }
    const auto textIs = [&](std::string_view key, std::initializer_list<std::string_view> values) {
        const core::Json& value = entry.get(key);
        return value.isString() && std::find(values.begin(), values.end(), value.asString()) != values.end();
    };
    // Without a model key, an entry still counts by its wording: "greaterOrEqual" marks the
    // model's form, while "greaterThanOrEqual" does not.
    return textIs("type", {"any"}) || textIs("operator", {"greaterOrEqual", "lessOrEqual"}) ||
           textIs("errorStyle", {"stop", "info"});
}

WorksheetExtrasXml writeWorksheetExtras(const model::Sheet& sheet, StyleRegistry& registry,
                                        WarningList* warnings, const model::Clock& clock,
                                        const SheetRenames* renames) {
    WorksheetExtrasXml extras;
    extras.autoFilter = writeAutoFilter(sheet.autofilter);
    extras.conditionalFormatting = conditionalFormats(sheet.conditionalFormatting, registry, warnings, clock, renames);
    extras.dataValidations = validations(sheet.dataValidations, warnings, clock, renames);
    return extras;
}

}  // namespace lumicel::io::xlsx
