// The session's selections: built from what each sheet stores, announced on
// the workbook's bus, stored back before saving.

#include <optional>

#include "edit/session.h"
#include "model/cell_range.h"

namespace lumicel::edit {

namespace {

model::CellRange cellRangeAt(CellPosition cell) { return model::CellRange{cell.row, cell.col, cell.row, cell.col}; }

// Corners may be stored in either order, so the range is normalised before comparing; the edges
// count as inside.
bool inside(CellPosition cell, const model::CellRange& range) {
    const model::CellRange r = range.normalized();
    return cell.row >= r.row1 && cell.row <= r.row2 && cell.col >= r.col1 && cell.col <= r.col2;
}

// The sheet's stored ranges and active cell; none when neither parses.
std::optional<SelectionState> storedState(const model::Sheet& sheet) {
    SelectionState state;
    state.sheetId = sheet.id;
    // Starts empty so that the check below can tell that no stored text parsed.
    state.ranges.clear();
    for (const std::string& text : sheet.selections) {
        if (auto range = model::parseRange(text)) state.ranges.push_back(*range);
    }
    std::optional<CellPosition> active;
    if (auto address = model::parseCellAddress(sheet.activeCell)) active = CellPosition{address->row, address->col};

    // With no usable range the active cell alone becomes a one-cell range: "C7" gives C7:C7.
    if (state.ranges.empty()) {
        if (!active) return std::nullopt;
        state.ranges.push_back(cellRangeAt(*active));
        state.active = state.anchor = *active;
        return state;
    }
    const model::CellRange last = state.ranges.back().normalized();
    // The active cell must lie in the last range, or that range's top left corner replaces it.
    // With "A1:B2" stored and "C5" active the result is A1; "E4" in "D2:E4" stays.
    state.active = state.anchor = active && inside(*active, last) ? *active : CellPosition{last.row1, last.col1};
    return state;
}

}  // namespace

std::string Session::selectionText(const Selection& selection) {
    std::string text;
    for (const model::CellRange& range : selection.ranges()) {
        if (!text.empty()) text += ',';
        text += model::describeRange(range);
    }
    return text;
}

Selection* Session::selection(std::string_view sheetId) {
    model::Sheet* sheet = workbook_->sheetById(sheetId);
    if (auto entry = selections_.find(sheetId); entry != selections_.end()) {
        if (!sheet) {
            eraseSelection(entry);
            return nullptr;
        }
        // The sheet is looked up afresh on each call, and the kept selection is given that pointer
        // in place of its earlier one.
        entry->second->setSheet(sheet);
        return entry->second.get();
    }
    if (!sheet) return nullptr;

    auto created = std::make_unique<Selection>(sheet);
    // Applied before wireSelection sets onChange, so building a selection publishes no event.
    if (const auto state = storedState(*sheet)) created->apply(*state);
    Selection& selection = *created;
    selections_.emplace(sheet->id, std::move(created));
    wireSelection(sheet->id, selection);
    return &selection;
}

Selection& Session::activeSelection() { return *selection(activeSheet().id); }

Session::SelectionMap::iterator Session::eraseSelection(SelectionMap::iterator entry) {
    // The history must never keep a selection that is gone.
    if (history_ && history_->context().selection == entry->second.get()) {
        history_->setContext(CommandContext{workbook_.get(), nullptr});
    }
    return selections_.erase(entry);
}

void Session::wireSelection(const std::string& sheetId, Selection& selection) {
    // The captured reference stays valid when map entries come and go, because the selection lives
    // on the heap behind its unique_ptr and owns this callback.
    selection.onChange = [this, sheetId, &selection] {
        model::Event event("selection:changed");
        event.sheetId = sheetId;
        event.text = selectionText(selection);
        workbook_->bus->publish(event);
    };
}

void Session::storeSelections() {
    for (const auto& [sheetId, selection] : selections_) {
        model::Sheet* sheet = workbook_->sheetById(sheetId);
        // A selection whose sheet is gone is skipped. Sheets with no selection object are not
        // visited and keep their stored text.
        if (!sheet) continue;
        sheet->activeCell = model::describeRange(cellRangeAt(selection->active()));
        sheet->selections.clear();
        for (const model::CellRange& range : selection->ranges()) {
            sheet->selections.push_back(model::describeRange(range));
        }
    }
}

void Session::restoreSelection(const SelectionState& state) {
    // The switch comes first because activeSelection follows the active sheet. A state with no
    // sheet id, or whose sheet is gone, is applied to the current sheet.
    if (!state.sheetId.empty() && state.sheetId != activeSheet().id && workbook_->sheetById(state.sheetId)) {
        setActiveSheet(state.sheetId);
    }
    activeSelection().apply(state);
}

}  // namespace lumicel::edit
