/*
 * Turns a sheet's autofilter JSON into the text of one autoFilter XML element. writeAutoFilter
 * reduces the accepted input shapes to a single record, takes the range and the per-column filters
 * from the edit layer, and hands each filter to the builder for its kind. An empty string means
 * "nothing to write" at both levels: from a builder it drops that column alone, from
 * writeAutoFilter it drops the whole element. Searched text passes through wildcard escaping first
 * and XML escaping last.
 */
#include "io/xlsx/write/xlsx_autofilter_export.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "edit/column_filter.h"
#include "io/package/xml_escape.h"
#include "io/xlsx/write/xlsx_export_types.h"
#include "io/xlsx/common/xlsx_helpers.h"

namespace lumicel::io::xlsx {
namespace {

// An empty string among the values stands for blank cells and becomes the blank attribute instead
// of an item. The result is never empty, so a filter with no values still gets its column written.
std::string valuesCriterion(const edit::ColumnFilter& filter) {
    bool blank = false;
    std::string items;
    for (const std::string& value : filter.values) {
        if (value.empty()) {
            blank = true;
        } else {
            items += "<filter val=\"" + xml::escapeAttribute(value) + "\"/>";
        }
    }
    std::string out = blank ? "<filters blank=\"1\"" : "<filters";
    return items.empty() ? out + "/>" : out + ">" + items + "</filters>";
}

// An operator outside the four handled here, or a non-finite first number, gives an empty
// criterion, and the caller then skips the column.
std::string numberCriterion(const edit::ColumnFilter& filter) {
    if (!std::isfinite(filter.a)) return {};
    const auto single = [&](std::string_view name) {
        return "<customFilters>" + customFilterXml(name, filter.a) + "</customFilters>";
    };
    if (filter.op == "gt") return single("greaterThan");
    if (filter.op == "lt") return single("lessThan");
    if (filter.op == "eq") return single("equal");
    if (filter.op != "between") return {};
    // A missing or non-finite second bound falls back to the first, so "between" 5 and nothing
    // means >= 5 and <= 5. Bounds may come in either order: 10 and 3 are written as >= 3 and <=
    // 10.
    const double b = filter.b && std::isfinite(*filter.b) ? *filter.b : filter.a;
    return "<customFilters and=\"1\">" + customFilterXml("greaterThanOrEqual", std::min(filter.a, b)) +
           customFilterXml("lessThanOrEqual", std::max(filter.a, b)) + "</customFilters>";
}

std::string textCriterion(const edit::ColumnFilter& filter) {
    if (filter.text.empty()) return {};
    // Must run before the pattern's own asterisks are added, or those would be escaped too. With
    // startsWith, the text "a*b" becomes "a~*b" and then "a~*b*".
    const std::string escaped = escapeFilterWildcards(filter.text);
    const std::string pattern = filter.op == "startsWith" ? escaped + "*" : "*" + escaped + "*";
    return "<customFilters><customFilter val=\"" + xml::escapeAttribute(pattern) + "\"/></customFilters>";
}

}  // namespace

std::string customFilterXml(std::string_view operatorName, double value) {
    return "<customFilter operator=\"" + std::string(operatorName) + "\" val=\"" +
           xml::escape(core::numberToString(value), false) + "\"/>";
}

std::string escapeFilterWildcards(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '*' || c == '?' || c == '~') out += '~';
        out += c;
    }
    return out;
}

std::string writeAutoFilter(const core::Json& autofilter) {
    core::Json record;
    if (autofilter.isArray()) {
        if (autofilter.size() == 0) return {};
        // Only the first element of an array is exported.
        record = autofilter.at(0);
    } else if (autofilter.isString()) {
        // A bare string is taken as the range and wrapped, so it follows the same path as a full
        // record.
        record = core::Json::object({{"range", autofilter}});
    } else if (autofilter.isObject()) {
        record = autofilter;
    } else {
        return {};
    }
    const std::optional<model::CellRange> range = edit::autoFilterRange(record);
    if (!range) return {};
    const std::optional<std::string> ref = cellFormRange(*range);
    if (!ref) return {};
    // This is the largest valid offset, not the number of columns: for columns 2 to 4 it is 2, and
    // offsets 0, 1 and 2 pass the check below.
    const int width = range->col2 - range->col1;
    std::string columns;
    for (const auto& [offset, filter] : edit::columnFilters(record)) {
        if (offset < 0 || offset > width) continue;
        std::string criterion;
        if (filter.kind == edit::ColumnFilter::kValues) criterion = valuesCriterion(filter);
        else if (filter.kind == edit::ColumnFilter::kNumber) criterion = numberCriterion(filter);
        else if (filter.kind == edit::ColumnFilter::kText) criterion = textCriterion(filter);
        if (criterion.empty()) continue;
        columns += "<filterColumn colId=\"" + std::to_string(offset) + "\">" + criterion + "</filterColumn>";
    }
    std::string out = "<autoFilter ref=\"" + xml::escape(toUpperAscii(*ref), false) + "\"";
    return columns.empty() ? out + "/>" : out + ">" + columns + "</autoFilter>";
}

}  // namespace lumicel::io::xlsx
