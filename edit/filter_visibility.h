#pragma once

// Which data rows of a sheet's autofilter the column filters hide, and the
// distinct values of one column for a filter list. Everything here only
// reads the sheet. Cells are judged by the text the user sees: the engine's
// display text when an engine is given, else the raw stored value as text.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/cell.h"
#include "model/cell_address.h"

namespace lumicel::formula {
class Engine;
}
namespace lumicel::model {
class Sheet;
}

namespace lumicel::edit {

// The data rows of a filter range: from the row below the header to the
// last row, clamped to the sheet; first > last when there are none.
struct FilterDataRows {
    int first;
    int last;

    std::size_t count() const { return first > last ? 0 : static_cast<std::size_t>(last - first + 1); }
};
FilterDataRows filterDataRows(const model::CellRange& range);

// Empty outside the sheet and, without an engine, for an empty cell.
std::string cellFilterText(const model::Sheet& sheet, int row, int column, const formula::Engine* engine);
// A text as stored, a number in its shortest form, a boolean as true or false.
std::string cellValueText(const model::CellValue& value);
// The data rows that fail at least one filter; the header row never does.
std::set<int> applyFilterVisibility(const model::Sheet& sheet, const formula::Engine* engine);
// At most 1000 texts, first met in row order, sorted with filterValueLess.
std::vector<std::string> distinctColumnValues(const model::Sheet& sheet, int columnOffset,
                                              const formula::Engine* engine);
// Spanish-aware order: other characters, then digits, then letters; accents
// and case only break ties; "ñ" after every "n".
bool filterValueLess(const std::string& a, const std::string& b);
// A stable sort under filterValueLess that computes each text's key once.
void sortFilterValues(std::vector<std::string>& values);

}  // namespace lumicel::edit
