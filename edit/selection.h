#pragma once

// The selection of one sheet: its ranges (the last is the current one), the
// active cell and the anchor that extension starts from, with the clicks,
// keyboard moves and key translation of an interactive grid. Merged cells
// count as one unit everywhere.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/cell_address.h"
#include "model/sheet.h"
#include "model/workbook.h"

namespace lumicel::edit {

struct CellPosition {
    std::int32_t row = 1;
    std::int32_t col = 1;

    bool operator==(const CellPosition&) const = default;
};

// For clicks shift extends and ctrl adds a range; for keyboard moves shift
// extends and ctrl jumps to the edge of the data.
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
};

enum KeyKind : std::int32_t {
    KeyOther = 0,
    KeyUp = 1,
    KeyDown = 2,
    KeyLeft = 3,
    KeyRight = 4,
    KeyPageUp = 5,
    KeyPageDown = 6,
    KeyHome = 7,
    KeyEnd = 8,
    KeyEnter = 9,
    KeyTab = 10,
    KeyEscape = 11,
    KeyDelete = 12,
    KeyEdit = 13,
    KeySpace = 14,
};

enum ActionKind : std::int32_t {
    ActionNone = 0,
    ActionMove = 1,
    ActionPageMove = 2,
    ActionGoTo = 3,
    ActionAdvance = 4,
    ActionSelectAll = 5,
    ActionSelectRow = 6,
    ActionSelectColumn = 7,
    // Left to the view: the selection does not handle these.
    ActionCancel = 8,
    ActionClear = 9,
    ActionBeginEdit = 10,
    ActionBeginFormula = 11,
};

// Targets of ActionGoTo.
enum GoToTarget : std::int32_t {
    GoRowStart = 0,
    GoRowEnd = 1,
    GoSheetStart = 2,
    GoLastUsed = 3,
};

// Directions of ActionAdvance.
enum AdvanceDirection : std::int32_t {
    AdvanceNone = 0,
    AdvanceDown = 1,
    AdvanceUp = 2,
    AdvanceRight = 3,
    AdvanceLeft = 4,
};

struct KeyInput {
    std::int32_t key = KeyOther;
    std::int32_t code = 0;
    std::string text{};
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
    // Any of these set makes the key do nothing; the view decides what they
    // stand for.
    bool blockFlags[3] = {false, false, false};
};

struct KeyAction {
    std::int32_t kind = ActionNone;
    std::int32_t dRow = 0;  // pages for ActionPageMove
    std::int32_t dCol = 0;
    bool shift = false;
    bool ctrl = false;
    std::int32_t target = 0;
    std::int32_t direction = 0;
    std::string text{};
    bool handled = false;
};

class Selection;

struct SelectionState {
    std::string sheetId;  // empty: any sheet
    CellPosition active;
    CellPosition anchor;
    std::vector<model::CellRange> ranges{model::CellRange{}};

    // The sheet id is the workbook's active sheet when a workbook is given,
    // else the selection's own sheet.
    static SelectionState capture(const Selection& selection, const model::Workbook* workbook);
};

class Selection {
public:
    explicit Selection(const model::Sheet* sheet);

    std::function<void()> onChange;
    std::function<void(std::int32_t row, std::int32_t col)> onReveal;
    std::function<std::int32_t()> pageSize;

    const model::Sheet* sheet() const { return sheet_; }
    void setSheet(const model::Sheet* sheet) { sheet_ = sheet; }
    CellPosition active() const { return active_; }
    CellPosition anchor() const { return anchor_; }
    const std::vector<model::CellRange>& ranges() const { return ranges_; }

    bool contains(std::int32_t row, std::int32_t col) const;

    void select(std::int32_t row, std::int32_t col, Modifiers modifiers);
    void selectRange(const model::CellRange& range, bool add);
    void selectRow(std::int32_t row, Modifiers modifiers);
    void selectColumn(std::int32_t col, Modifiers modifiers);
    void selectAll();

    void moveBy(std::int32_t dRow, std::int32_t dCol, Modifiers modifiers);
    void moveTo(CellPosition cell, bool extend);
    void goTo(std::int32_t row, std::int32_t col, bool extend);
    void pageMove(std::int32_t pages, bool extend);
    // Enter and Tab: inside a larger selection the active cell wraps through
    // the current range; on one cell it moves, returning after a Tab run.
    void advance(std::int32_t direction);

    // True for the selection actions (kinds 1 to 7).
    bool applyAction(const KeyAction& action);
    static KeyAction actionForKey(const KeyInput& key);

    void apply(const SelectionState& state);

    static std::int32_t pageStep(std::int32_t n);
    static CellPosition nextInRange(CellPosition cell, const model::CellRange& range, std::int32_t direction);

private:
    std::optional<model::CellRange> mergedAt(std::int32_t row, std::int32_t col) const;
    CellPosition mergeAnchor(std::int32_t row, std::int32_t col) const;
    model::CellRange cellArea(std::int32_t row, std::int32_t col) const;
    model::CellRange expandToMerges(const model::CellRange& range) const;
    CellPosition movingCorner() const;
    CellPosition offsetCell(CellPosition cell, std::int64_t dRow, std::int64_t dCol, bool keepMerge) const;
    CellPosition jumpToEdge(CellPosition start, int rowSign, int colSign) const;
    bool isFilled(std::int32_t row, std::int32_t col) const;
    std::int32_t pageRows() const;
    void notifyChanged();
    void reveal(CellPosition cell);

    const model::Sheet* sheet_;
    CellPosition active_;
    CellPosition anchor_;
    std::vector<model::CellRange> ranges_{model::CellRange{}};
    std::int32_t tabColumn_ = 0;
    bool tabActive_ = false;
};

}  // namespace lumicel::edit
