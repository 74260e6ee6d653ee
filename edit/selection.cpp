/*
 * Keeps a selection on a sheet, made of ranges, an active cell and an anchor, and changes it for
 * clicks, key actions and restored states. Key moves mostly pass from applyAction through moveBy
 * or goTo to moveTo, which stores the result, notifies and then reveals the cell. Shift extends
 * the last range and leaves the anchor in place. ranges_ must not become empty, because several
 * methods read its last range, so changes replace the list with one range, add to it or rewrite
 * its last entry.
 */
#include "edit/selection.h"

#include <algorithm>
#include <variant>

#include "model/cell_range.h"

namespace lumicel::edit {

namespace {

using model::CellRange;
using model::kMaxColumns;
using model::kMaxRows;

// Takes 64 bits so that callers can add offsets first and clamp afterwards without overflow.
std::int32_t clampTo(std::int64_t value, std::int32_t maximum) {
    if (value > maximum) return maximum;
    if (value <= 0) return 1;
    return static_cast<std::int32_t>(value);
}

std::int32_t clampRow(std::int64_t row) { return clampTo(row, kMaxRows); }
std::int32_t clampCol(std::int64_t col) { return clampTo(col, kMaxColumns); }

CellRange spanning(CellPosition a, CellPosition b) {
    return CellRange{a.row, a.col, b.row, b.col}.normalized();
}

CellRange singleCell(CellPosition cell) { return CellRange{cell.row, cell.col, cell.row, cell.col}; }

bool overlaps(const CellRange& a, const CellRange& b) {
    const CellRange x = a.normalized();
    const CellRange y = b.normalized();
    return x.row1 <= y.row2 && y.row1 <= x.row2 && x.col1 <= y.col2 && y.col1 <= x.col2;
}

int signOf(std::int32_t value) { return (value > 0) - (value < 0); }

bool onSheet(std::int64_t row, std::int64_t col) {
    return row >= 1 && row <= kMaxRows && col >= 1 && col <= kMaxColumns;
}

// Moves the start of a ctrl jump to the far side of its merged area.
CellPosition leaveMergedArea(CellPosition cell, const std::optional<CellRange>& area, std::int32_t dRow,
                             std::int32_t dCol) {
    // isFilled gives the same answer for each cell of a merged area, so a jump started inside it
    // would take the area itself for its filled neighbour. With B2:B4 merged, a jump down starts
    // from row 4 and looks at row 5 first.
    if (!area) return cell;
    const CellRange merged = area->normalized();
    if (dRow > 0) cell.row = merged.row2;
    if (dRow < 0) cell.row = merged.row1;
    if (dCol > 0) cell.col = merged.col2;
    if (dCol < 0) cell.col = merged.col1;
    return cell;
}

}  // namespace

SelectionState SelectionState::capture(const Selection& selection, const model::Workbook* workbook) {
    SelectionState state;
    // A given workbook decides the sheet id, even over the selection's own sheet. apply uses the
    // id to refuse other sheets; an empty id is accepted on any sheet.
    if (workbook) {
        if (const model::Sheet* sheet = workbook->activeSheet()) state.sheetId = sheet->id;
    } else if (selection.sheet()) {
        state.sheetId = selection.sheet()->id;
    }
    state.active = selection.active();
    state.anchor = selection.anchor();
    state.ranges = selection.ranges();
    return state;
}

Selection::Selection(const model::Sheet* sheet) : sheet_(sheet) {}

bool Selection::contains(std::int32_t row, std::int32_t col) const {
    return std::any_of(ranges_.begin(), ranges_.end(), [&](const CellRange& range) {
        const CellRange r = range.normalized();
        return row >= r.row1 && row <= r.row2 && col >= r.col1 && col <= r.col2;
    });
}

std::optional<CellRange> Selection::mergedAt(std::int32_t row, std::int32_t col) const {
    if (!sheet_ || sheet_->merged.empty()) return std::nullopt;
    return sheet_->mergedRangeAt(row, col);
}

// Maps a cell to the top-left of its merged area, the one cell that stands for the whole area; a
// cell outside merges maps to itself.
CellPosition Selection::mergeAnchor(std::int32_t row, std::int32_t col) const {
    if (const auto area = mergedAt(row, col)) {
        const CellRange merged = area->normalized();
        return {merged.row1, merged.col1};
    }
    return {row, col};
}

CellRange Selection::cellArea(std::int32_t row, std::int32_t col) const {
    if (const auto area = mergedAt(row, col)) return *area;
    return CellRange{row, col, row, col};
}

// Grows the range to cover merged areas whole. Taking in one area can reach another already passed
// over, so the list is walked again until nothing changes, at most 64 times. With merges A3:A5 and
// B1:B3 in that order, A1:B1 becomes A1:B3 in the first pass and A1:B5 in the second.
CellRange Selection::expandToMerges(const CellRange& range) const {
    CellRange current = range.normalized();
    if (!sheet_ || sheet_->merged.empty()) return current;
    const std::vector<CellRange> merges = sheet_->mergedRanges();
    constexpr int kMaxPasses = 64;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool changed = false;
        for (const CellRange& merged : merges) {
            if (!overlaps(current, merged)) continue;
            const CellRange grown = model::boundingRange(current, merged);
            if (grown != current) {
                current = grown;
                changed = true;
            }
        }
        if (!changed) break;
    }
    return current;
}

// Returns the corner of the last range opposite the anchor, which is the end that shift moves: for
// B2:D5 with the anchor at B2 that is D5.
CellPosition Selection::movingCorner() const {
    const CellRange& last = ranges_.back();
    return {anchor_.row == last.row1 ? last.row2 : last.row1, anchor_.col == last.col1 ? last.col2 : last.col1};
}

// Steps from the far side of a merged area unless keepMerge is set. With B2:B4 merged, one down
// from B2 gives row 5; row 3 would be mapped back to B2 by moveTo and the move would get nowhere.
CellPosition Selection::offsetCell(CellPosition cell, std::int64_t dRow, std::int64_t dCol, bool keepMerge) const {
    std::int64_t row = cell.row;
    std::int64_t col = cell.col;
    if (!keepMerge) {
        if (const auto area = mergedAt(cell.row, cell.col)) {
            const CellRange merged = area->normalized();
            if (dRow > 0) row = merged.row2;
            if (dRow < 0) row = merged.row1;
            if (dCol > 0) col = merged.col2;
            if (dCol < 0) col = merged.col1;
        }
    }
    return {clampRow(row + dRow), clampCol(col + dCol)};
}

bool Selection::isFilled(std::int32_t row, std::int32_t col) const {
    if (!sheet_) return false;
    // A merged area is filled when its top-left cell is; a stored empty text does not count.
    const CellPosition at = mergeAnchor(row, col);
    const model::CellValue value = sheet_->valueAt(at.row, at.col);
    if (const auto* text = std::get_if<model::Text>(&value)) return !text->empty();
    return !std::holds_alternative<std::monostate>(value);
}

// Finds where a ctrl jump lands. From a filled cell with a filled neighbour it runs to the end of
// that block; otherwise it goes to the next filled cell, or to the sheet edge if there is none.
// With A1:A3 and A7 filled, going down from A1 gives A3, then A7, then the last row. One sign must
// be nonzero, or the scan could stay on one cell forever.
CellPosition Selection::jumpToEdge(CellPosition start, int rowSign, int colSign) const {
    if (!sheet_) return {clampRow(std::int64_t{start.row} + rowSign), clampCol(std::int64_t{start.col} + colSign)};

    const std::optional<CellRange> used = sheet_->usedRange();
    // Checks only the side being moved towards, so a start before the used range can still reach
    // it, while a scan past it ends at once instead of walking to the sheet's edge.
    const auto withinLimit = [&](std::int64_t row, std::int64_t col) {
        if (!used) return false;
        const CellRange u = used->normalized();
        if (rowSign > 0 && row > u.row2) return false;
        if (rowSign < 0 && row < u.row1) return false;
        if (colSign > 0 && col > u.col2) return false;
        if (colSign < 0 && col < u.col1) return false;
        return true;
    };
    const auto edge = [&] {
        CellPosition cell = start;
        if (rowSign > 0) cell.row = kMaxRows;
        if (rowSign < 0) cell.row = 1;
        if (colSign > 0) cell.col = kMaxColumns;
        if (colSign < 0) cell.col = 1;
        return cell;
    };

    std::int64_t row = std::int64_t{start.row} + rowSign;
    std::int64_t col = std::int64_t{start.col} + colSign;
    if (!onSheet(row, col)) return start;

    const auto filledAt = [&](std::int64_t r, std::int64_t c) {
        return isFilled(static_cast<std::int32_t>(r), static_cast<std::int32_t>(c));
    };
    if (isFilled(start.row, start.col) && withinLimit(row, col) && filledAt(row, col)) {
        while (withinLimit(row + rowSign, col + colSign) && onSheet(row + rowSign, col + colSign) &&
               filledAt(row + rowSign, col + colSign)) {
            row += rowSign;
            col += colSign;
        }
        return {static_cast<std::int32_t>(row), static_cast<std::int32_t>(col)};
    }
    while (true) {
        if (!withinLimit(row, col)) return edge();
        if (filledAt(row, col)) return {static_cast<std::int32_t>(row), static_cast<std::int32_t>(col)};
        row += rowSign;
        col += colSign;
        if (!onSheet(row, col)) return edge();
    }
}

std::int32_t Selection::pageRows() const {
    if (!pageSize) return 25;
    return std::max<std::int32_t>(1, pageSize());
}

std::int32_t Selection::pageStep(std::int32_t n) { return n - 1 >= 1 ? n - 1 : 1; }

// Steps one cell and wraps inside the range: going down through A1:B2 visits A1, A2, B1, B2 and A1
// again. An unknown direction returns the same cell, which advance takes as stuck.
CellPosition Selection::nextInRange(CellPosition cell, const CellRange& range, std::int32_t direction) {
    const CellRange r = range.normalized();
    switch (direction) {
        case AdvanceDown:
            if (++cell.row > r.row2) {
                cell.row = r.row1;
                if (++cell.col > r.col2) cell.col = r.col1;
            }
            break;
        case AdvanceUp:
            if (--cell.row < r.row1) {
                cell.row = r.row2;
                if (--cell.col < r.col1) cell.col = r.col2;
            }
            break;
        case AdvanceRight:
            if (++cell.col > r.col2) {
                cell.col = r.col1;
                if (++cell.row > r.row2) cell.row = r.row1;
            }
            break;
        case AdvanceLeft:
            if (--cell.col < r.col1) {
                cell.col = r.col2;
                if (--cell.row < r.row1) cell.row = r.row2;
            }
            break;
        default:
            break;
    }
    return cell;
}

void Selection::notifyChanged() {
    if (onChange) onChange();
}

void Selection::reveal(CellPosition cell) {
    if (onReveal) onReveal(cell.row, cell.col);
}

// Shift wins over ctrl: it respans the last range from the unmoved anchor, so repeated shift
// clicks pivot on the same cell. Ctrl adds a range, and a plain click replaces them all. A running
// tab sequence ends here.
void Selection::select(std::int32_t row, std::int32_t col, Modifiers modifiers) {
    tabActive_ = false;
    const CellPosition clicked{clampRow(row), clampCol(col)};
    if (modifiers.shift) {
        ranges_.back() = expandToMerges(spanning(clicked, anchor_));
        active_ = mergeAnchor(anchor_.row, anchor_.col);
    } else {
        active_ = anchor_ = mergeAnchor(clicked.row, clicked.col);
        const CellRange area = cellArea(clicked.row, clicked.col);
        if (modifiers.ctrl) {
            ranges_.push_back(area);
        } else {
            ranges_.assign(1, area);
        }
    }
    notifyChanged();
}

void Selection::selectRange(const CellRange& range, bool add) {
    const CellRange expanded = expandToMerges(range);
    if (add) {
        ranges_.push_back(expanded);
    } else {
        ranges_.assign(1, expanded);
    }
    active_ = anchor_ = mergeAnchor(expanded.row1, expanded.col1);
    notifyChanged();
}

void Selection::selectRow(std::int32_t row, Modifiers modifiers) {
    row = clampRow(row);
    if (modifiers.shift) {
        // Shift grows the last range to take in the row at full width and leaves the active cell
        // and anchor alone.
        CellRange& last = ranges_.back();
        last = CellRange{std::min(last.row1, row), 1, std::max(last.row2, row), kMaxColumns};
    } else {
        const CellRange whole{row, 1, row, kMaxColumns};
        if (modifiers.ctrl) {
            ranges_.push_back(whole);
        } else {
            ranges_.assign(1, whole);
        }
        active_ = anchor_ = {row, 1};
    }
    notifyChanged();
}

void Selection::selectColumn(std::int32_t col, Modifiers modifiers) {
    col = clampCol(col);
    if (modifiers.shift) {
        CellRange& last = ranges_.back();
        last = CellRange{1, std::min(last.col1, col), kMaxRows, std::max(last.col2, col)};
    } else {
        const CellRange whole{1, col, kMaxRows, col};
        if (modifiers.ctrl) {
            ranges_.push_back(whole);
        } else {
            ranges_.assign(1, whole);
        }
        active_ = anchor_ = {1, col};
    }
    notifyChanged();
}

void Selection::selectAll() {
    tabActive_ = false;
    ranges_.assign(1, CellRange{1, 1, kMaxRows, kMaxColumns});
    active_ = anchor_ = {1, 1};
    notifyChanged();
}

// Extending replaces all ranges by one from the anchor to the cell and keeps the active cell, so
// the revealed cell is then the moving end. Otherwise the landing cell's whole merged area is
// selected.
void Selection::moveTo(CellPosition cell, bool extend) {
    const CellPosition landing = mergeAnchor(cell.row, cell.col);
    if (extend) {
        ranges_.assign(1, expandToMerges(spanning(cell, anchor_)));
    } else {
        active_ = anchor_ = landing;
        ranges_.assign(1, cellArea(landing.row, landing.col));
    }
    notifyChanged();
    reveal(landing);
}

void Selection::goTo(std::int32_t row, std::int32_t col, bool extend) {
    moveTo({clampRow(row), clampCol(col)}, extend);
}

void Selection::moveBy(std::int32_t dRow, std::int32_t dCol, Modifiers modifiers) {
    tabActive_ = false;
    const CellPosition start = modifiers.shift ? movingCorner() : active_;
    CellPosition target;
    // With both steps zero the jump is skipped, since jumpToEdge needs a direction. Only the sign
    // of a step counts for a jump, not its size.
    if (modifiers.ctrl && (dRow != 0 || dCol != 0)) {
        const CellPosition from = leaveMergedArea(start, mergedAt(start.row, start.col), dRow, dCol);
        target = jumpToEdge(from, signOf(dRow), signOf(dCol));
    } else {
        target = offsetCell(start, dRow, dCol, modifiers.shift);
    }
    moveTo(target, modifiers.shift);
}

void Selection::pageMove(std::int32_t pages, bool extend) {
    // The product is taken in 64 bits and limited to the sheet's height, so it fits the 32-bit
    // step.
    const std::int64_t rows = std::clamp<std::int64_t>(std::int64_t{pages} * pageRows(), -kMaxRows, kMaxRows);
    moveBy(static_cast<std::int32_t>(rows), 0, Modifiers{extend, false});
}

void Selection::advance(std::int32_t direction) {
    if (direction == AdvanceNone) {
        notifyChanged();
        return;
    }
    const CellRange last = ranges_.back().normalized();
    // With more than one cell or range selected, only the active cell moves, round the last range,
    // and the ranges stay.
    if (last.row1 != last.row2 || last.col1 != last.col2 || ranges_.size() > 1) {
        // 64-bit: a whole-sheet range holds more cells than 32 bits count.
        const std::int64_t maxSteps =
            std::int64_t{last.row2 - last.row1 + 1} * std::int64_t{last.col2 - last.col1 + 1} + 4;
        CellPosition cell = active_;
        for (std::int64_t step = 0; step < maxSteps; ++step) {
            const CellPosition next = nextInRange(cell, last, direction);
            const bool stuck = next == cell;
            cell = next;
            // Cells covered by a merge are stepped over: in A1:B2 with A1:A2 merged, down from A1
            // passes A2 and stops at B1. A single-cell last range leads back to itself and ends
            // the loop as stuck.
            if (stuck || mergeAnchor(cell.row, cell.col) == cell) break;
        }
        active_ = mergeAnchor(cell.row, cell.col);
        notifyChanged();
        reveal(active_);
        return;
    }

    // Returns to the column where the tab run began: from B2, two moves right and then down lead
    // to B3, not D3.
    if (direction == AdvanceDown && tabActive_) {
        select(active_.row + 1, tabColumn_, Modifiers{});
        return;
    }
    const bool tabMove = direction == AdvanceRight || direction == AdvanceLeft;
    // Read before moving, because moveBy clears tabActive_ and changes active_; both tab fields
    // are set again after it.
    const std::int32_t returnColumn = tabActive_ ? tabColumn_ : active_.col;
    switch (direction) {
        case AdvanceDown: moveBy(1, 0, Modifiers{}); break;
        case AdvanceUp: moveBy(-1, 0, Modifiers{}); break;
        case AdvanceRight: moveBy(0, 1, Modifiers{}); break;
        case AdvanceLeft: moveBy(0, -1, Modifiers{}); break;
        default: moveBy(0, 0, Modifiers{}); break;
    }
    tabColumn_ = tabMove ? returnColumn : 0;
    tabActive_ = tabMove;
}

// An unrecognised kind returns false and changes nothing; an unknown go-to target also changes
// nothing but returns true.
bool Selection::applyAction(const KeyAction& action) {
    const Modifiers modifiers{action.shift, action.ctrl};
    switch (action.kind) {
        case ActionMove: moveBy(action.dRow, action.dCol, modifiers); break;
        // Here dRow counts pages, not rows.
        case ActionPageMove: pageMove(action.dRow, action.shift); break;
        case ActionGoTo: {
            const std::optional<CellRange> used = sheet_ ? sheet_->usedRange() : std::nullopt;
            switch (action.target) {
                case GoRowStart: goTo(active_.row, 1, action.shift); break;
                case GoRowEnd: goTo(active_.row, used ? used->normalized().col2 : 1, action.shift); break;
                case GoSheetStart: goTo(1, 1, action.shift); break;
                case GoLastUsed:
                    if (used) {
                        goTo(used->normalized().row2, used->normalized().col2, action.shift);
                    } else {
                        goTo(1, 1, action.shift);
                    }
                    break;
                default: break;
            }
            break;
        }
        case ActionAdvance: advance(action.direction); break;
        case ActionSelectAll: selectAll(); break;
        case ActionSelectRow: selectRow(active_.row, Modifiers{}); break;
        case ActionSelectColumn: selectColumn(active_.col, Modifiers{}); break;
        default: return false;
    }
    return true;
}

// Replays a captured state through selectRange and select, so the sheet's present merges apply and
// onChange can run more than once. A state without ranges, or from another sheet, is ignored.
void Selection::apply(const SelectionState& state) {
    if (state.ranges.empty()) return;
    if (!state.sheetId.empty() && sheet_ && sheet_->id != state.sheetId) return;

    const std::size_t count = state.ranges.size();
    for (std::size_t i = 0; i + 1 < count; ++i) selectRange(state.ranges[i], i > 0);

    const CellRange& last = state.ranges.back();
    const bool add = count > 1;
    const CellPosition anchor = state.anchor;
    const bool anchorIsCorner =
        (anchor.row == last.row1 || anchor.row == last.row2) && (anchor.col == last.col1 || anchor.col == last.col2);
    // A shift selection can only rebuild a range from one of its corners, so with any other anchor
    // the range is selected whole and its top-left becomes the anchor.
    if (!anchorIsCorner) {
        selectRange(last, add);
        return;
    }
    // Selecting the anchor first and then extending to the opposite corner keeps the saved anchor:
    // B2:D5 with anchor D5 selects D5, then extends to B2.
    selectRange(singleCell(anchor), add);
    if (last.row1 == last.row2 && last.col1 == last.col2) return;
    const CellPosition opposite{anchor.row == last.row1 ? last.row2 : last.row1,
                                anchor.col == last.col1 ? last.col2 : last.col1};
    select(opposite.row, opposite.col, Modifiers{true, false});
}

}  // namespace lumicel::edit
