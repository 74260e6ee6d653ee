/*
 * Converts a sheet's autofilter record and its column filters between Json and typed values, and
 * builds a filter from what a user chose in a filter list. Reading a record takes two steps:
 * autoFilterRange rewrites it in place and returns the checked range, then columnFilters reads the
 * entries under "filters" through columnFilterFromJson. Malformed input turns into an empty
 * optional, a skipped entry or a fallback value. The decision on a cell is left to PreparedFilter,
 * which ColumnFilter::matches builds anew for each call.
 */
#include "edit/column_filter.h"

#include <cmath>
#include <limits>
#include <unordered_set>

#include "core/number_text.h"
#include "edit/filter_matching.h"
#include "model/cell_range.h"

namespace lumicel::edit {

namespace {

using core::Json;

// An optional "-" and at least one digit, nothing else, within 32 bits.
std::optional<std::int64_t> parseOffsetKey(std::string_view key) {
    bool negative = false;
    if (!key.empty() && key.front() == '-') {
        negative = true;
        key.remove_prefix(1);
    }
    // An empty key and a lone "-" both arrive here with no digits left.
    if (key.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checking after each digit keeps the 64-bit value far from overflow, however long the key
        // is. The bound is one above the 32-bit maximum so that "-2147483648" gets through; a
        // positive 2147483648 is refused after the sign is applied.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return value;
}

Json rangeObject(const model::CellRange& range) {
    return Json::object({{"r1", Json(range.row1)}, {"c1", Json(range.col1)}, {"r2", Json(range.row2)},
                         {"c2", Json(range.col2)}});
}

}  // namespace

ColumnFilter ColumnFilter::makeValues(std::vector<std::string> values) {
    ColumnFilter filter;
    filter.kind = kValues;
    filter.values = std::move(values);
    return filter;
}

ColumnFilter ColumnFilter::makeNumber(std::string op, double a, std::optional<double> b) {
    ColumnFilter filter;
    filter.kind = kNumber;
    filter.op = std::move(op);
    filter.a = a;
    filter.b = b;
    return filter;
}

ColumnFilter ColumnFilter::makeText(std::string op, std::string text) {
    ColumnFilter filter;
    filter.kind = kText;
    filter.op = std::move(op);
    filter.text = std::move(text);
    return filter;
}

bool ColumnFilter::matches(const model::CellValue& value, const ColumnFilter* filter,
                           std::optional<std::string_view> text) {
    // A null filter means the column is not filtered, so the cell passes.
    if (!filter) return true;
    return PreparedFilter(*filter).matches(value, text);
}

Json columnFilterToJson(const ColumnFilter& filter) {
    switch (filter.kind) {
        case ColumnFilter::kValues: {
            Json values(Json::Type::Array);
            for (const std::string& value : filter.values) values.push(Json(value));
            return Json::object({{"type", Json("values")}, {"values", values}});
        }
        case ColumnFilter::kNumber: {
            Json out = Json::object({{"type", Json("num")}, {"op", Json(filter.op)}, {"a", Json(filter.a)}});
            // "b" is left out when absent, so reading the result back gives an empty bound again
            // and not a number.
            if (filter.b) out.set("b", Json(*filter.b));
            return out;
        }
        case ColumnFilter::kText:
            return Json::object({{"type", Json("text")}, {"op", Json(filter.op)}, {"s", Json(filter.text)}});
        // The unknown type's name is not kept in ColumnFilter, so there is nothing to write but
        // null.
        default: return Json();
    }
}

std::optional<ColumnFilter> columnFilterFromJson(const Json& json) {
    if (!json.isObject()) return std::nullopt;
    const std::string& type = json.get("type").asString();
    if (type == "values") {
        std::vector<std::string> values;
        for (const Json& value : json.get("values").asArray()) {
            // Entries that are not strings are dropped, not converted: [1,"Lima",null] gives just
            // "Lima".
            if (value.isString()) values.push_back(value.asString());
        }
        return ColumnFilter::makeValues(std::move(values));
    }
    if (type == "num") {
        const Json& a = json.get("a");
        const Json& b = json.get("b");
        // A missing or non-numeric "a" becomes NaN rather than 0, so an incomplete filter does not
        // quietly compare against zero.
        return ColumnFilter::makeNumber(json.get("op").asString(),
                                        a.isNumber() ? a.asNumber(0.0) : std::numeric_limits<double>::quiet_NaN(),
                                        b.isNumber() ? std::optional<double>(b.asNumber(0.0)) : std::nullopt);
    }
    if (type == "text") {
        const Json& s = json.get("s");
        // Numbers and booleans are turned into text, 12 into "12"; any other kind of "s", or none,
        // leaves the text empty.
        std::string text;
        if (s.isString()) {
            text = s.asString();
        } else if (s.isNumber()) {
            text = core::numberToString(s.asNumber(0.0));
        } else if (s.isBool()) {
            text = s.asBool(false) ? "true" : "false";
        }
        return ColumnFilter::makeText(json.get("op").asString(), std::move(text));
    }
    // An object of unknown type still yields a filter, unlike a non-object, so columnFilters keeps
    // an entry for that column.
    ColumnFilter unrecognised;
    unrecognised.kind = ColumnFilter::kUnrecognised;
    return unrecognised;
}

std::optional<model::CellRange> autoFilterRange(Json& record) {
    Json* range = record.find("range");
    if (!record.isObject() || !range) return std::nullopt;
    if (range->isString()) {
        // Text that does not parse overwrites "range" with null and returns before "filters" is
        // filled in.
        const std::optional<model::CellRange> parsed = model::parseRange(range->asString());
        *range = parsed ? rangeObject(*parsed) : Json();
        if (!parsed) return std::nullopt;
    }
    if (!range->isObject()) return std::nullopt;
    double corners[4];
    const char* const keys[4] = {"r1", "c1", "r2", "c2"};
    for (int i = 0; i < 4; ++i) {
        const Json* corner = range->find(keys[i]);
        // One missing, non-numeric or non-finite corner ends the call with "filters" untouched.
        if (!corner || !corner->isNumber() || !std::isfinite(corner->asNumber(0.0))) return std::nullopt;
        corners[i] = corner->asNumber(0.0);
    }
    const auto checked = model::makeRange(corners[0], corners[1], corners[2], corners[3]);
    // This runs before the outcome of makeRange is looked at, so four numeric corners that it
    // refuses, such as r1 = 1.5, still get a "filters" object.
    if (Json* filters = record.find("filters"); !filters || !filters->isObject()) {
        record.set("filters", Json(Json::Type::Object));
    }
    if (const auto* result = std::get_if<model::CellRange>(&checked)) return *result;
    return std::nullopt;
}

std::map<int, ColumnFilter> columnFilters(const Json& record) {
    std::map<int, ColumnFilter> filters;
    for (const auto& [key, value] : record.get("filters").asObject()) {
        const std::optional<std::int64_t> offset = parseOffsetKey(key);
        if (!offset || *offset < 0) continue;
        std::optional<ColumnFilter> filter = columnFilterFromJson(value);
        if (!filter) continue;
        // Different keys can give the same offset, such as "7" and "007" or "0" and "-0"; the one
        // visited last wins.
        filters.insert_or_assign(static_cast<int>(*offset), std::move(*filter));
    }
    return filters;
}

std::optional<double> parseFilterNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text) {
        if (c != '.') cleaned += c;
    }
    // "1.234,5" has become "1234,5" and now turns into "1234.5". Later commas stay, so "1,2,3"
    // becomes "1.2,3" and fails as a number.
    if (const auto comma = cleaned.find(','); comma != std::string::npos) cleaned[comma] = '.';
    const double number = core::stringToNumber(cleaned);
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<ColumnFilter> columnFilterFromChoice(const FilterChoice& choice) {
    if (!choice.numberOp.empty()) {
        const std::optional<double> a = parseFilterNumber(choice.numberA);
        // A chosen number operator settles the matter: with an unreadable first number there is no
        // filter, even if text or ticked values were given.
        if (!a) return std::nullopt;
        // An unreadable second number falls back to the first, so "between" 10 and "x" covers 10
        // to 10.
        return ColumnFilter::makeNumber(choice.numberOp, *a, parseFilterNumber(choice.numberB).value_or(*a));
    }
    // A text operator without text is passed over, and the ticked entries decide.
    if (!choice.textOp.empty() && !choice.text.empty()) return ColumnFilter::makeText(choice.textOp, choice.text);
    // Only the listed entries count: a ticked entry that is no longer listed
    // must not make up for a listed one the user unticked.
    const std::unordered_set<std::string_view> ticked(choice.checkedValues.begin(), choice.checkedValues.end());
    std::vector<std::string> kept;
    for (const std::string& listed : choice.listedValues) {
        if (ticked.count(listed)) kept.push_back(listed);
    }
    // Equal sizes mean that each listed entry was ticked, and an empty list counts as that too.
    // With entries listed but none ticked, the result is a filter with no values, not the absence
    // of a filter.
    if (kept.size() == choice.listedValues.size()) return std::nullopt;
    return ColumnFilter::makeValues(std::move(kept));
}

}  // namespace lumicel::edit
