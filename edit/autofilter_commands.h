#pragma once

// Undoable autofilter operations. The session remembers, per sheet, which
// rows the autofilter itself hid, so that changing or removing a filter shows
// exactly those rows again and never the rows hidden for other reasons.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/json.h"
#include "edit/column_filter.h"
#include "edit/command.h"
#include "edit/selection.h"
#include "model/cell_address.h"

namespace lumicel::formula {
class Engine;
}
namespace lumicel::model {
class Sheet;
}

namespace lumicel::edit {

struct AutoFilterSession {
    // Not owned; null filters by raw values instead of display texts.
    formula::Engine* engine = nullptr;
    // Sheet id to the rows the filter hid there; no entry when there are none.
    std::map<std::string, std::set<int>, std::less<>> hiddenBySheet;

    const std::set<int>& hiddenRows(std::string_view sheetId) const;
    void setHiddenRows(const model::Sheet& sheet, std::set<int>&& rows);
    // Shows the rows the filter hid on the sheet and forgets them.
    void unhideRows(model::Sheet& sheet);
    // Shows the rows hidden before, hides the rows that now fail a filter and
    // publishes "filter:changed" with the visible and total data rows.
    void apply(model::Sheet& sheet);
    // Records rows already hidden that the sheet's filters would hide.
    void adoptHiddenRows(model::Sheet& sheet);
};

struct AutoFilterSnapshot {
    core::Json autoFilter;
    std::set<int> sheetHiddenRows;
    std::set<int> filterRows;
};

// The range a new autofilter covers when none is named: a selected block of
// two or more cells on this sheet, else the used range; none on an empty sheet.
std::optional<model::CellRange> autoFilterDataRange(const model::Sheet& sheet, const Selection* selection);

// The session must outlive the commands. `sheet` is a sheet id, or else a name.
std::unique_ptr<Command> toggleAutoFilter(AutoFilterSession& session, std::string sheet,
                                          std::optional<model::CellRange> range);
// Throws std::invalid_argument for a negative column offset.
std::unique_ptr<Command> setColumnFilter(AutoFilterSession& session, std::string sheet, int column,
                                         std::optional<ColumnFilter> filter);
std::unique_ptr<Command> applyAutoFilter(AutoFilterSession& session, std::string sheet);
std::unique_ptr<Command> clearAutoFilter(AutoFilterSession& session, std::string sheet);

}  // namespace lumicel::edit
