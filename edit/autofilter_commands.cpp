/*
 * Builds the undoable autofilter commands and does the row hiding behind them. Every factory wraps
 * a lambda in one command class, which finds the sheet, copies the filter record, the hidden rows
 * and the session's noted rows, runs the lambda, and puts the copies back on undo or on an
 * exception. When filters change, the session first shows the rows it hid earlier and then hides
 * those that fail now. Rows hidden for other reasons stay out of its notes, so a filter change
 * leaves them hidden.
 */
#include "edit/autofilter_commands.h"

#include <stdexcept>

#include "edit/filter_visibility.h"
#include "model/sheet.h"
#include "model/workbook.h"

namespace lumicel::edit {

namespace {

using Action = std::function<void(model::Sheet&, CommandContext&)>;

// Rows change in the sheet's set directly and the sheet announces one
// "sheet:changed" per operation, not one per row.
bool showRows(model::Sheet& sheet, const std::set<int>& rows) {
    bool changed = false;
    for (int row : rows) {
        // Noted rows outside the sheet are skipped, and a row that is already visible does not
        // count as a change.
        if (row >= 1 && row <= model::kMaxRows) changed |= sheet.hiddenRows.erase(row) > 0;
    }
    return changed;
}

// Reports whether a row reappeared and leaves the notification to the caller, so that apply can
// fold showing and hiding into one event.
bool takeFilterRows(AutoFilterSession& session, model::Sheet& sheet) {
    const auto entry = session.hiddenBySheet.find(sheet.id);
    if (entry == session.hiddenBySheet.end()) return false;
    const bool changed = showRows(sheet, entry->second);
    session.hiddenBySheet.erase(entry);
    return changed;
}

// Only apply passes the two counts; toggling and restoring announce the change without them.
void publishFilterChanged(const model::Sheet& sheet, std::optional<std::size_t> visible = std::nullopt,
                          std::optional<std::size_t> total = std::nullopt) {
    if (sheet.bus) sheet.bus->emitFilterChanged(sheet.id, visible, total);
}

core::Json recordFor(const model::CellRange& range) {
    return core::Json::object({{"range", core::Json::object({{"r1", core::Json(range.row1)},
                                                             {"c1", core::Json(range.col1)},
                                                             {"r2", core::Json(range.row2)},
                                                             {"c2", core::Json(range.col2)}})},
                               {"filters", core::Json(core::Json::Type::Object)}});
}

// Throws for an unreadable range as well as for a missing record. The callers here want the check
// and drop the range.
model::CellRange requireRange(model::Sheet& sheet) {
    const std::optional<model::CellRange> range = autoFilterRange(sheet.autofilter);
    if (!range) throw std::invalid_argument("La hoja no tiene autofiltro");
    return *range;
}

// Keeps the sheet as text and looks it up again on every execute and undo, so no sheet pointer is
// held between the two.
class AutoFilterCommand : public Command {
public:
    AutoFilterCommand(std::string label, AutoFilterSession& session, std::string sheet, Action action)
        : Command(std::move(label)), session(&session), sheet(std::move(sheet)), action(std::move(action)) {}

    void execute(CommandContext& context) override {
        model::Sheet& target = findSheet(context);
        AutoFilterSnapshot snapshot{target.autofilter, target.hiddenRows,
                                    session->hiddenRows(target.id)};
        // Checked outside the try, so an empty action fails before the sheet is touched and no
        // restore event goes out.
        if (!action) throw std::bad_function_call();
        try {
            action(target, context);
        } catch (...) {
            // The action may have changed the record or some rows before it threw. Restoring also
            // publishes "filter:changed", even when nothing had changed yet.
            restore(target, *session, snapshot);
            throw;
        }
        // Stored only after success, so a failed run does not overwrite the state that undo
        // returns to.
        before = std::move(snapshot);
    }

    void undo(CommandContext& context) override { restore(findSheet(context), *session, before); }

    static void restore(model::Sheet& target, AutoFilterSession& session, const AutoFilterSnapshot& snapshot) {
        target.autofilter = snapshot.autoFilter;
        // Compared first, so that "sheet:changed" goes out only when the set of hidden rows really
        // differs.
        if (target.hiddenRows != snapshot.sheetHiddenRows) {
            target.hiddenRows = snapshot.sheetHiddenRows;
            target.notifyChanged();
        }
        // The setter takes its set by rvalue; the explicit copy leaves the snapshot whole for
        // another undo.
        session.setHiddenRows(target, std::set<int>(snapshot.filterRows));
        publishFilterChanged(target);
    }

private:
    model::Sheet& findSheet(CommandContext& context) const {
        model::Sheet* found = nullptr;
        if (context.workbook) {
            found = context.workbook->sheetById(sheet);
            if (!found) found = context.workbook->sheetByName(sheet);
        }
        if (!found) throw std::invalid_argument("Hoja no encontrada: " + sheet);
        return *found;
    }

    AutoFilterSession* session;
    std::string sheet;
    Action action;
    AutoFilterSnapshot before;
};

std::unique_ptr<Command> makeCommand(std::string label, AutoFilterSession& session, std::string sheet,
                                     Action action) {
    return std::make_unique<AutoFilterCommand>(std::move(label), session, std::move(sheet), std::move(action));
}

}  // namespace

const std::set<int>& AutoFilterSession::hiddenRows(std::string_view sheetId) const {
    // A shared empty set lets the method return a reference for a sheet without an entry.
    static const std::set<int> kNone;
    const auto entry = hiddenBySheet.find(sheetId);
    return entry == hiddenBySheet.end() ? kNone : entry->second;
}

// Replaces the note only; hiding or showing the rows on the sheet is left to the caller. An empty
// set removes the entry, which keeps the map free of empty sets.
void AutoFilterSession::setHiddenRows(const model::Sheet& sheet, std::set<int>&& rows) {
    if (rows.empty()) {
        if (const auto entry = hiddenBySheet.find(sheet.id); entry != hiddenBySheet.end()) hiddenBySheet.erase(entry);
        return;
    }
    hiddenBySheet.insert_or_assign(sheet.id, std::move(rows));
}

void AutoFilterSession::unhideRows(model::Sheet& sheet) {
    if (takeFilterRows(*this, sheet)) sheet.notifyChanged();
}

// With 1 to 10 in rows 2 to 11, a filter "greater than 7" and rows 3 and 11 already hidden, rows 2
// to 8 fail. Row 3 is dropped from the note, which becomes 2 and 4 to 8, and the event says 3 of
// 10 visible. Row 11 passes the filter and so counts as visible although it stays hidden.
void AutoFilterSession::apply(model::Sheet& sheet) {
    // Must come before the merge below: rows still hidden by the last filter would look hidden for
    // other reasons, drop out of the note and not come back when the filter goes.
    bool changed = takeFilterRows(*this, sheet);
    const std::optional<model::CellRange> range = autoFilterRange(sheet.autofilter);
    if (!range) {
        if (changed) sheet.notifyChanged();
        return;
    }
    // The failing rows that were not hidden yet become the noted rows: a merge
    // walk of both ascending sets, hiding each with an insertion hint.
    std::set<int> noted = applyFilterVisibility(sheet, engine);
    // Counted before the merge removes the rows that were already hidden, since those fail the
    // filter too.
    const std::size_t failing = noted.size();
    auto hidden = sheet.hiddenRows.begin();
    for (auto row = noted.begin(); row != noted.end();) {
        while (hidden != sheet.hiddenRows.end() && *hidden < *row) ++hidden;
        if (hidden != sheet.hiddenRows.end() && *hidden == *row) {
            row = noted.erase(row);
            continue;
        }
        // Inserting into a std::set keeps its iterators valid, and the next row is larger, so the
        // walk goes on from the same place.
        sheet.hiddenRows.insert(hidden, *row);
        ++row;
    }
    changed |= !noted.empty();
    // Stored before the event is sent, so a listener that reads the session finds the new rows.
    setHiddenRows(sheet, std::move(noted));
    if (changed) sheet.notifyChanged();
    const std::size_t total = filterDataRows(*range).count();
    // The minimum keeps the unsigned subtraction from wrapping round.
    publishFilterChanged(sheet, total - std::min(total, failing), total);
}

// Hides nothing and sends no event. An existing note wins. With a filter "greater than 8" on the
// same numbers and rows 2, 3 and 10 hidden, only 2 and 3 are noted, because row 10 holds 9 and
// passes.
void AutoFilterSession::adoptHiddenRows(model::Sheet& sheet) {
    if (hiddenBySheet.find(sheet.id) != hiddenBySheet.end()) return;
    if (!autoFilterRange(sheet.autofilter)) return;
    if (sheet.autofilter.get("filters").size() == 0) return;
    std::set<int> adopted;
    for (int row : applyFilterVisibility(sheet, engine)) {
        if (sheet.hiddenRows.count(row)) adopted.insert(adopted.end(), row);
    }
    setHiddenRows(sheet, std::move(adopted));
}

std::optional<model::CellRange> autoFilterDataRange(const model::Sheet& sheet, const Selection* selection) {
    const std::optional<model::CellRange> used = sheet.usedRange();
    if (!used) return std::nullopt;
    // A selection that names no sheet is accepted as well. Of several selected ranges the last one
    // decides, and a single cell falls through to the used range.
    if (selection && (!selection->sheet() || selection->sheet() == &sheet) && !selection->ranges().empty()) {
        const model::CellRange last = selection->ranges().back().normalized();
        if (last.row1 != last.row2 || last.col1 != last.col2) return last;
    }
    return used;
}

std::unique_ptr<Command> toggleAutoFilter(AutoFilterSession& session, std::string sheet,
                                          std::optional<model::CellRange> range) {
    return makeCommand("Autofiltro", session, std::move(sheet),
                       [&session, range](model::Sheet& target, CommandContext& context) {
                           // Any object counts as an active filter, even one whose range cannot be
                           // read, so toggling can still remove it.
                           if (target.autofilter.isObject()) {
                               session.unhideRows(target);
                               target.autofilter = core::Json();
                               publishFilterChanged(target);
                               return;
                           }
                           const std::optional<model::CellRange> covered =
                               range ? std::optional<model::CellRange>(range->normalized())
                                     : autoFilterDataRange(target, context.selection);
                           if (!covered) throw std::invalid_argument("No hay datos para filtrar");
                           // The new record has no filters and so hides nothing, which is why
                           // apply is not run here.
                           target.autofilter = recordFor(*covered);
                           publishFilterChanged(target);
                       });
}

std::unique_ptr<Command> setColumnFilter(AutoFilterSession& session, std::string sheet, int column,
                                         std::optional<ColumnFilter> filter) {
    // Checked when the command is made, not when it runs.
    if (column < 0) throw std::invalid_argument("Columna de filtro inválida");
    return makeCommand("Filtrar", session, std::move(sheet),
                       [&session, column, filter](model::Sheet& target, CommandContext&) {
                           requireRange(target);
                           core::Json& filters = *target.autofilter.find("filters");
                           const std::string key = std::to_string(column);
                           core::Json json = filter ? columnFilterToJson(*filter) : core::Json();
                           // A filter that has no JSON form removes the column's key, just as an
                           // absent filter does.
                           if (json.isNull()) {
                               filters.erase(key);
                           } else {
                               filters.set(key, std::move(json));
                           }
                           session.apply(target);
                       });
}

std::unique_ptr<Command> applyAutoFilter(AutoFilterSession& session, std::string sheet) {
    return makeCommand("Filtrar", session, std::move(sheet), [&session](model::Sheet& target, CommandContext&) {
        requireRange(target);
        session.apply(target);
    });
}

std::unique_ptr<Command> clearAutoFilter(AutoFilterSession& session, std::string sheet) {
    return makeCommand("Borrar filtro", session, std::move(sheet),
                       [&session](model::Sheet& target, CommandContext&) {
                           requireRange(target);
                           // The range stays, so the autofilter remains on; apply then shows the
                           // noted rows and reports every data row as visible.
                           target.autofilter.set("filters", core::Json(core::Json::Type::Object));
                           session.apply(target);
                       });
}

}  // namespace lumicel::edit
