/*
 * Exercises the selection through its public calls and checks the ranges, the active cell and the
 * anchor after each step. Most cases share a fixture that gives every test a fresh, empty sheet
 * with a selection on it; a test adds just the cells or merged areas it needs. Steps inside a test
 * build on each other, so the position left by one call is the starting point of the next. The
 * last cases cover a selection without a sheet, saving and restoring a state, and the stepping
 * inside a range, which needs no selection at all.
 */
#include "edit/selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/cell_range.h"

namespace lumicel::edit {
namespace {

using model::CellRange;
using model::kMaxColumns;
using model::kMaxRows;

// The order is first row, first column, last row, last column, as in every CellRange literal
// below.
CellRange cell(int row, int col) { return CellRange{row, col, row, col}; }

class SelectionTest : public ::testing::Test {
protected:
    SelectionTest() : sheet("s1", "Hoja1"), selection(&sheet) {}

    // The jump tests only ask whether a cell holds data, so any number would do.
    void fill(int row, int col) { sheet.setCell(row, col, model::Cell::makeNumber(1, 0)); }

    // The ranges are compared in order, which matters because the last one is the current range.
    void expectSelection(std::vector<CellRange> ranges, CellPosition active, CellPosition anchor) const {
        EXPECT_EQ(selection.ranges(), ranges);
        EXPECT_EQ(selection.active(), active);
        EXPECT_EQ(selection.anchor(), anchor);
    }

    // Must be declared before the selection, which keeps a pointer to it: members are built in
    // this order and destroyed in reverse.
    model::Sheet sheet;
    Selection selection;
};

TEST_F(SelectionTest, StartsWithTheOneCellA1) { expectSelection({cell(1, 1)}, {1, 1}, {1, 1}); }

TEST_F(SelectionTest, ShiftClickExtendsFromTheAnchorAndCtrlClickAddsARange) {
    // Nothing was clicked before, so the extension starts from the default anchor A1.
    selection.select(5, 3, {.shift = true});
    expectSelection({CellRange{1, 1, 5, 3}}, {1, 1}, {1, 1});
    selection.select(7, 5, {.ctrl = true});
    expectSelection({CellRange{1, 1, 5, 3}, cell(7, 5)}, {7, 5}, {7, 5});
    EXPECT_TRUE(selection.contains(3, 2));
    EXPECT_TRUE(selection.contains(7, 5));
    // Row 6 lies between the two ranges, which end at row 5 and start at row 7.
    EXPECT_FALSE(selection.contains(6, 5));
}

TEST_F(SelectionTest, ClicksTreatAMergedAreaAsOneCell) {
    sheet.merged.push_back("B2:C3");
    // The click lands on a covered cell, yet the active cell and the anchor go to the top left of
    // the area.
    selection.select(3, 3, {});
    expectSelection({CellRange{2, 2, 3, 3}}, {2, 2}, {2, 2});

    selection.select(1, 1, {});
    // A1 to B2 alone would cut through the merged area, so the range grows to its far corner at
    // row 3, column 3.
    selection.select(2, 2, {.shift = true});
    expectSelection({CellRange{1, 1, 3, 3}}, {1, 1}, {1, 1});
}

TEST_F(SelectionTest, ARangeGrowsThroughChainedMergedAreas) {
    // The order of the two areas is the point. The range first touches only B2:C5 and grows to row
    // 5, column 3; only then does it reach C5:E8 and grow to row 8, column 5. A single pass over
    // the list would miss the area listed first.
    sheet.merged.push_back("C5:E8");
    sheet.merged.push_back("B2:C5");
    selection.selectRange(CellRange{1, 1, 2, 2}, false);
    expectSelection({CellRange{1, 1, 8, 5}}, {1, 1}, {1, 1});
}

TEST_F(SelectionTest, ClicksAreClampedToTheSheet) {
    selection.select(0, 20000, {});
    expectSelection({cell(1, kMaxColumns)}, {1, kMaxColumns}, {1, kMaxColumns});
}

TEST_F(SelectionTest, RowAndColumnSelection) {
    selection.selectRow(4, {});
    expectSelection({CellRange{4, 1, 4, kMaxColumns}}, {4, 1}, {4, 1});
    // Extending upwards puts row 2 first in the range, while the active cell stays in row 4, where
    // the selection began.
    selection.selectRow(2, {.shift = true});
    expectSelection({CellRange{2, 1, 4, kMaxColumns}}, {4, 1}, {4, 1});
    selection.selectColumn(3, {.ctrl = true});
    expectSelection({CellRange{2, 1, 4, kMaxColumns}, CellRange{1, 3, kMaxRows, 3}}, {1, 3}, {1, 3});
    selection.selectAll();
    expectSelection({CellRange{1, 1, kMaxRows, kMaxColumns}}, {1, 1}, {1, 1});
}

TEST_F(SelectionTest, MovesStopAtTheEdgesOfTheSheet) {
    selection.goTo(kMaxRows, 1, false);
    selection.moveBy(1, 0, {});
    expectSelection({cell(kMaxRows, 1)}, {kMaxRows, 1}, {kMaxRows, 1});
    selection.moveBy(0, -1, {});
    EXPECT_EQ(selection.active(), (CellPosition{kMaxRows, 1}));

    selection.goTo(5, 5, false);
    // Zero pages is a valid request and leaves the cell where it is.
    selection.pageMove(0, false);
    expectSelection({cell(5, 5)}, {5, 5}, {5, 5});
}

TEST_F(SelectionTest, ShiftMovesExtendTheMovingCorner) {
    selection.goTo(3, 3, false);
    selection.moveBy(1, 0, {.shift = true});
    selection.moveBy(0, 2, {.shift = true});
    expectSelection({CellRange{3, 3, 4, 5}}, {3, 3}, {3, 3});
    // The moving corner goes from row 4 to row 2, past the anchor in row 3. The range turns over
    // to rows 2 to 3 instead of shrinking to nothing.
    selection.moveBy(-2, 0, {.shift = true});
    expectSelection({CellRange{2, 3, 3, 5}}, {3, 3}, {3, 3});
}

TEST_F(SelectionTest, MovingOutOfAMergedAreaStartsFromItsFarSide) {
    sheet.merged.push_back("B2:C3");
    selection.select(2, 2, {});
    // Going down starts from row 3, the last row of the area, and reaches row 4. Starting from the
    // active cell in row 2 would land inside the same area again.
    selection.moveBy(1, 0, {});
    EXPECT_EQ(selection.active(), (CellPosition{4, 2}));
    selection.moveBy(-1, 0, {});
    expectSelection({CellRange{2, 2, 3, 3}}, {2, 2}, {2, 2});
}

TEST_F(SelectionTest, PageMovesUseThePageSizeCallback) {
    // With no callback set, a page counts 25 rows: 1 + 25 = 26.
    selection.pageMove(1, false);
    EXPECT_EQ(selection.active(), (CellPosition{26, 1}));

    // A page size of zero still moves by one row, so the key never seems dead.
    selection.pageSize = [] { return 0; };
    selection.pageMove(1, false);
    EXPECT_EQ(selection.active(), (CellPosition{27, 1}));

    selection.pageSize = [] { return 10; };
    // The callback's value is used as it is: two pages of 10 take row 27 to row 7. pageStep, which
    // turns 10 into 9 and never goes below 1, is a separate helper and is not applied on the way.
    selection.pageMove(-2, true);
    expectSelection({CellRange{7, 1, 27, 1}}, {27, 1}, {27, 1});
    EXPECT_EQ(Selection::pageStep(10), 9);
    EXPECT_EQ(Selection::pageStep(1), 1);
}

TEST_F(SelectionTest, CtrlMovesOnAnEmptySheetGoToTheEdge) {
    selection.goTo(5, 7, false);
    selection.moveBy(1, 0, {.ctrl = true});
    EXPECT_EQ(selection.active(), (CellPosition{kMaxRows, 7}));
    selection.moveBy(0, -1, {.ctrl = true});
    EXPECT_EQ(selection.active(), (CellPosition{kMaxRows, 1}));
    // Already at the edge: the move stays put.
    selection.moveBy(1, 0, {.ctrl = true});
    EXPECT_EQ(selection.active(), (CellPosition{kMaxRows, 1}));
}

TEST_F(SelectionTest, CtrlDownJumpsBetweenRunsOfData) {
    for (int row = 3; row <= 7; ++row) fill(row, 1);
    fill(12, 1);
    // Each pair is a start row and the row reached. From a blank cell the jump stops at the next
    // filled one (1 to 3), inside a run at its end (3 to 7), from the end of a run at the next
    // data (7 to 12), and with none left at the last row.
    const std::vector<std::pair<int, int>> jumps{{1, 3}, {3, 7}, {7, 12}, {12, kMaxRows}};
    for (const auto& [from, to] : jumps) {
        selection.goTo(from, 1, false);
        selection.moveBy(1, 0, {.ctrl = true});
        EXPECT_EQ(selection.active().row, to) << "from row " << from;
    }
    // Upwards the stops mirror those: across the gap to 7, to the top of the run at 3, then to row
    // 1.
    selection.goTo(12, 1, false);
    selection.moveBy(-1, 0, {.ctrl = true});
    EXPECT_EQ(selection.active().row, 7);
    selection.moveBy(-1, 0, {.ctrl = true});
    EXPECT_EQ(selection.active().row, 3);
    selection.moveBy(-1, 0, {.ctrl = true});
    EXPECT_EQ(selection.active().row, 1);
}

TEST_F(SelectionTest, AnEmptyTextDoesNotCountAsData) {
    // The cell exists but its text is empty, so the jump must pass row 2 and stop at the number in
    // row 4.
    sheet.setCell(2, 1, model::Cell::makeString("", 0));
    fill(4, 1);
    selection.moveBy(1, 0, {.ctrl = true});
    EXPECT_EQ(selection.active().row, 4);
}

TEST_F(SelectionTest, EnterWrapsThroughTheCurrentRange) {
    selection.selectRange(CellRange{1, 1, 2, 2}, false);
    // Down fills a column before going to the next and returns from the last cell to the first.
    // The range itself must not change meanwhile.
    const std::vector<CellPosition> expected{{2, 1}, {1, 2}, {2, 2}, {1, 1}};
    for (const CellPosition& next : expected) {
        selection.advance(AdvanceDown);
        EXPECT_EQ(selection.active(), next);
        EXPECT_EQ(selection.ranges(), (std::vector<CellRange>{CellRange{1, 1, 2, 2}}));
    }
    selection.advance(AdvanceLeft);
    EXPECT_EQ(selection.active(), (CellPosition{2, 2}));
}

TEST_F(SelectionTest, EnterInsideARangeSkipsTheCoveredCellsOfAMerge) {
    sheet.merged.push_back("A2:B3");
    selection.selectRange(CellRange{1, 1, 4, 2}, false);
    selection.advance(AdvanceDown);
    EXPECT_EQ(selection.active(), (CellPosition{2, 1}));
    // The next cell, row 3 of column 1, is covered by the merged area, so the step goes on to row
    // 4.
    selection.advance(AdvanceDown);
    EXPECT_EQ(selection.active(), (CellPosition{4, 1}));
}

// The step bound of a whole-sheet selection exceeds 32 bits.
TEST_F(SelectionTest, EnterInAWholeSheetSelectionPassesALongMerge) {
    sheet.merged.push_back("A2:A10");
    selection.selectAll();
    selection.advance(AdvanceDown);
    EXPECT_EQ(selection.active(), (CellPosition{2, 1}));
    // Rows 3 to 10 are covered, so one press has to pass eight cells to reach row 11.
    selection.advance(AdvanceDown);
    EXPECT_EQ(selection.active(), (CellPosition{11, 1}));
}

TEST_F(SelectionTest, TabTabEnterReturnsToTheColumnWhereTheRunBegan) {
    selection.select(2, 2, {});
    selection.advance(AdvanceRight);
    selection.advance(AdvanceRight);
    EXPECT_EQ(selection.active(), (CellPosition{2, 4}));
    selection.advance(AdvanceDown);
    expectSelection({cell(3, 2)}, {3, 2}, {3, 2});
    // The run is over: the next Enter moves straight down.
    selection.advance(AdvanceDown);
    EXPECT_EQ(selection.active(), (CellPosition{4, 2}));
}

TEST_F(SelectionTest, AnArrowEndsATabRun) {
    selection.select(2, 2, {});
    selection.advance(AdvanceRight);
    // The arrow moves from column 3 to 4 and drops the remembered column, so Enter goes down from
    // 4 and not back to 2.
    selection.moveBy(0, 1, {});
    selection.advance(AdvanceDown);
    EXPECT_EQ(selection.active(), (CellPosition{3, 4}));
}

TEST_F(SelectionTest, ChangesNotifyAndKeyboardMovesReveal) {
    int changes = 0;
    std::vector<CellPosition> revealed;
    selection.onChange = [&] { ++changes; };
    selection.onReveal = [&](int row, int col) { revealed.push_back({row, col}); };
    selection.select(2, 2, {});
    selection.moveBy(1, 0, {});
    // A direction that moves nothing still notifies, which makes three changes. It does not
    // reveal, and neither does the click, so only the arrow's cell is recorded.
    selection.advance(AdvanceNone);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(revealed, (std::vector<CellPosition>{CellPosition{3, 2}}));
}

TEST_F(SelectionTest, ActionsDriveTheSelection) {
    fill(4, 6);
    fill(9, 2);
    struct Case {
        KeyAction action;
        CellPosition active;
    };
    // Each case starts where the one before it ended, so their order matters. GoLastUsed gives row
    // 9 and column 6, the largest row and the largest column in use, although that cell is itself
    // blank.
    const std::vector<Case> cases{
        {{.kind = ActionMove, .dRow = 2, .dCol = 1}, {4, 3}},
        {{.kind = ActionGoTo, .target = GoRowEnd}, {4, 6}},
        {{.kind = ActionGoTo, .target = GoRowStart}, {4, 1}},
        {{.kind = ActionGoTo, .target = GoLastUsed}, {9, 6}},
        {{.kind = ActionGoTo, .target = GoSheetStart}, {1, 1}},
        {{.kind = ActionPageMove, .dRow = 1}, {26, 1}},
        {{.kind = ActionAdvance, .direction = AdvanceUp}, {25, 1}},
    };
    selection.goTo(2, 2, false);
    for (const Case& c : cases) {
        EXPECT_TRUE(selection.applyAction(c.action)) << c.action.kind;
        EXPECT_EQ(selection.active(), c.active) << c.action.kind << " target " << c.action.target;
    }
    // The action carries no row or column; the active cell supplies them, here row 25 and then
    // column 1.
    EXPECT_TRUE(selection.applyAction({.kind = ActionSelectRow}));
    EXPECT_EQ(selection.ranges().back(), (CellRange{25, 1, 25, kMaxColumns}));
    EXPECT_TRUE(selection.applyAction({.kind = ActionSelectColumn}));
    EXPECT_EQ(selection.ranges().back(), (CellRange{1, 1, kMaxRows, 1}));
    EXPECT_TRUE(selection.applyAction({.kind = ActionSelectAll}));
    EXPECT_EQ(selection.ranges().back(), (CellRange{1, 1, kMaxRows, kMaxColumns}));
    for (int kind : {ActionNone, ActionCancel, ActionClear, ActionBeginEdit, ActionBeginFormula}) {
        EXPECT_FALSE(selection.applyAction({.kind = kind}));
    }
}

TEST(SelectionWithoutSheet, MovesWithoutDataOrMerges) {
    Selection selection(nullptr);
    // Without a sheet ctrl has no data to look for and the move is a single step, unlike on an
    // empty sheet, where it runs to the edge.
    selection.moveBy(1, 0, {.ctrl = true});
    EXPECT_EQ(selection.active(), (CellPosition{2, 1}));
    selection.applyAction({.kind = ActionGoTo, .target = GoLastUsed});
    EXPECT_EQ(selection.active(), (CellPosition{1, 1}));
    EXPECT_EQ(SelectionState::capture(selection, nullptr).sheetId, "");
}

TEST_F(SelectionTest, CaptureTakesTheSheetIdFromTheWorkbookWhenGiven) {
    selection.select(4, 4, {.shift = true});
    const SelectionState own = SelectionState::capture(selection, nullptr);
    EXPECT_EQ(own.sheetId, "s1");
    EXPECT_EQ(own.ranges, (std::vector<CellRange>{CellRange{1, 1, 4, 4}}));
    EXPECT_EQ(own.anchor, (CellPosition{1, 1}));

    // The fixture's sheet is not part of this workbook, so the id has to come from the workbook.
    model::Workbook workbook = model::Workbook::createDefault("Libro1.xlsx");
    EXPECT_EQ(SelectionState::capture(selection, &workbook).sheetId, workbook.activeSheet()->id);
}

TEST_F(SelectionTest, ApplyRestoresRangesAndTheAnchorCorner) {
    SelectionState state;
    state.sheetId = "s1";
    // The anchor is the bottom right corner of the last range, so it is kept and the active cell
    // is placed there too.
    state.anchor = {6, 4};
    state.active = {9, 9};  // not used
    state.ranges = {CellRange{1, 1, 2, 2}, CellRange{3, 2, 6, 4}};
    selection.apply(state);
    expectSelection(state.ranges, {6, 4}, {6, 4});
}

TEST_F(SelectionTest, ApplyWithAnAnchorOffTheCornersStartsAtTheFirstCell) {
    SelectionState state;
    // Row 4, column 3 lies inside the range but on none of its corners, so both cells fall back to
    // the top left one.
    state.anchor = {4, 3};
    state.ranges = {CellRange{3, 2, 6, 4}};
    selection.apply(state);
    expectSelection(state.ranges, {3, 2}, {3, 2});
}

TEST_F(SelectionTest, ApplyIgnoresAStateOfAnotherSheetOrWithoutRanges) {
    selection.select(3, 3, {});
    SelectionState other;
    other.sheetId = "s2";
    other.ranges = {cell(8, 8)};
    selection.apply(other);
    // Its empty sheet id matches any sheet, so the missing ranges alone must make apply ignore it.
    SelectionState empty;
    empty.ranges.clear();
    selection.apply(empty);
    expectSelection({cell(3, 3)}, {3, 3}, {3, 3});
}

TEST(SelectionNextInRange, WrapsOnEachAxis) {
    const CellRange range{2, 2, 3, 3};
    struct Case {
        CellPosition from;
        std::int32_t direction;
        CellPosition to;
    };
    // Right from the last column goes to the start of the next row, (2,3) to (3,2), and the last
    // cell wraps to the first. An unknown direction such as 7 returns the cell unchanged.
    const std::vector<Case> cases{
        {{3, 3}, AdvanceDown, {2, 2}}, {{2, 2}, AdvanceUp, {3, 3}},   {{2, 3}, AdvanceRight, {3, 2}},
        {{3, 3}, AdvanceRight, {2, 2}}, {{3, 2}, AdvanceLeft, {2, 3}}, {{2, 2}, AdvanceLeft, {3, 3}},
        {{2, 2}, 7, {2, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Selection::nextInRange(c.from, range, c.direction), c.to) << c.direction;
    }
}

}  // namespace
}  // namespace lumicel::edit
