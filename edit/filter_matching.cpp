/*
 * Decides whether one cell passes one column filter. The constructor does the per-filter work, and
 * matches then tests a cell's value and text by filter kind, sending number filters through
 * matchesNumber. passesEverything lets applyFilterVisibility drop a filter before it walks the
 * rows.
 */
#include "edit/filter_matching.h"

#include <algorithm>
#include <cmath>

#include "edit/edit_text.h"
#include "edit/filter_visibility.h"

namespace lumicel::edit {

namespace {

bool matchesNumber(const ColumnFilter& filter, double number) {
    if (filter.op == "gt") return number > filter.a;
    if (filter.op == "lt") return number < filter.a;
    if (filter.op == "eq") return number == filter.a;
    if (filter.op == "between") {
        // With b NaN, std::min and std::max would both return a, so a = 5 would let 5 through.
        if (!filter.b || std::isnan(filter.a) || std::isnan(*filter.b)) return false;
        // The bounds may come in either order and both count: a = 10, b = 5 passes 5 to 10.
        return std::min(filter.a, *filter.b) <= number && number <= std::max(filter.a, *filter.b);
    }
    return true;
}

}  // namespace

PreparedFilter::PreparedFilter(const ColumnFilter& filter) : filter(filter) {
    if (filter.kind == ColumnFilter::kValues) {
        accepted.reserve(filter.values.size());
        // The set views the strings in filter.values, so those must not change while this object
        // is in use.
        accepted.insert(filter.values.begin(), filter.values.end());
    } else if (filter.kind == ColumnFilter::kText) {
        loweredText = lowerText(filter.text);
    }
}

bool PreparedFilter::passesEverything() const {
    switch (filter.kind) {
        case ColumnFilter::kValues: return false;
        // An unknown operator still fails cells without a number.
        case ColumnFilter::kNumber: return false;
        case ColumnFilter::kText: return filter.text.empty();
        default: return true;
    }
}

bool PreparedFilter::matches(const model::CellValue& value, std::optional<std::string_view> text) const {
    switch (filter.kind) {
        case ColumnFilter::kNumber: {
            std::optional<double> number;
            if (const auto* stored = std::get_if<double>(&value)) {
                // A stored number is compared as it is, whatever its display text; only other
                // values are parsed from text.
                number = *stored;
            } else if (text) {
                number = parseFilterNumber(*text);
            }
            return number && matchesNumber(filter, *number);
        }
        case ColumnFilter::kText: {
            const std::string subject =
                lowerText(text ? std::string(*text)
                               : std::holds_alternative<std::monostate>(value) ? std::string() : cellValueText(value));
            if (filter.op == "startsWith") return subject.starts_with(loweredText);
            // Operators other than startsWith search for the text anywhere.
            return loweredText.empty() || subject.find(loweredText) != std::string::npos;
        }
        case ColumnFilter::kValues: return accepted.count(text.value_or(std::string_view())) > 0;
        default: return true;
    }
}

}  // namespace lumicel::edit
