#pragma once

// The autofilter record of a sheet and the typed filter of one column: the
// record's Json layout and normalisation, the filters' Json forms, numbers
// typed by a user, and filters built from a filter list's choices.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "model/cell.h"
#include "model/cell_address.h"

namespace lumicel::edit {

struct ColumnFilter {
    static constexpr std::int32_t kValues = 0;
    static constexpr std::int32_t kNumber = 1;
    static constexpr std::int32_t kText = 2;
    static constexpr std::int32_t kUnrecognised = 3;

    std::int32_t kind = kValues;
    std::vector<std::string> values;  // compared exactly
    std::string op;
    double a = 0;
    std::optional<double> b;
    std::string text;

    static ColumnFilter makeValues(std::vector<std::string> values);
    static ColumnFilter makeNumber(std::string op, double a, std::optional<double> b);
    static ColumnFilter makeText(std::string op, std::string text);

    // Whether a cell passes; `text` is the cell's filter text when the caller has one.
    static bool matches(const model::CellValue& value, const ColumnFilter* filter, std::optional<std::string_view> text);
};

// What a user chose in a column's filter list.
struct FilterChoice {
    std::string numberOp;
    std::string numberA;
    std::string numberB;
    std::string textOp;
    std::string text;
    std::vector<std::string> checkedValues;
    std::vector<std::string> listedValues;
};

// Null for a filter of unrecognised kind.
core::Json columnFilterToJson(const ColumnFilter& filter);
std::optional<ColumnFilter> columnFilterFromJson(const core::Json& json);
// Normalises the record in place (an A1 "range" text becomes the object form,
// a missing "filters" becomes {}); no sheet limits are applied.
std::optional<model::CellRange> autoFilterRange(core::Json& record);
// Keyed by the column's offset from the range's first column.
std::map<int, ColumnFilter> columnFilters(const core::Json& record);
// "." groups thousands and the first "," is the decimal mark; finite only.
std::optional<double> parseFilterNumber(std::string_view text);
// No filter when the column is not filtered (every listed entry ticked).
std::optional<ColumnFilter> columnFilterFromChoice(const FilterChoice& choice);

}  // namespace lumicel::edit
