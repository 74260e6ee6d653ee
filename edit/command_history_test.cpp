/*
 * Tests the undo and redo history through commands that write to a log and through commands that
 * move a real selection. The log shows which steps are in effect, since executing adds a number
 * and undoing takes it away, while a counter on onChanged shows how often the history reports a
 * change. Failures are switched on per command to check that a throwing step stays on the stack it
 * came from. The later tests attach a workbook and a selection to cover the bus event, the stored
 * selections and the hooks.
 */
#include "edit/command_history.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "edit/test_commands.h"

namespace lumicel::edit {
namespace {

using model::CellRange;
using test_support::LogCommand;

// The history is declared last, so it and its commands are destroyed before the log they write to.
class CommandHistoryTest : public ::testing::Test {
protected:
    CommandHistoryTest() { history.onChanged = [this] { ++notices; }; }

    void run(int number, LogCommand::Fails fails = LogCommand::Fails::Never, std::string label = "Paso") {
        history.execute(std::make_unique<LogCommand>(log, number, fails, std::move(label)));
    }

    std::vector<int> log;
    int notices = 0;
    CommandHistory history{CommandContext{}, 100};
};

TEST_F(CommandHistoryTest, ALimitOfZeroKeepsOneStep) {
    history.setLimit(0);
    // With room for one step, recording 2 drops 1. Undo then removes 2 from the log, and 1 can no
    // longer be undone.
    run(1);
    run(2);
    EXPECT_TRUE(history.undo());
    EXPECT_EQ(log, std::vector<int>{1});
    EXPECT_FALSE(history.undo());
}

TEST(CommandHistoryLimit, ConstructedWithZeroKeepsOneStep) {
    std::vector<int> log;
    CommandHistory history(CommandContext{}, 0);
    history.execute(std::make_unique<LogCommand>(log, 1));
    history.execute(std::make_unique<LogCommand>(log, 2));
    EXPECT_TRUE(history.undo());
    EXPECT_FALSE(history.undo());
}

TEST_F(CommandHistoryTest, TheHundredAndFirstCommandDropsTheFirst) {
    for (int i = 1; i <= 101; ++i) run(i);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(history.undo()) << i;
    EXPECT_FALSE(history.undo());
    // The first command fell off the stack, so its effect outlives a hundred undos.
    EXPECT_EQ(log, std::vector<int>{1});
}

TEST_F(CommandHistoryTest, UndoAndRedoMoveTheStepBetweenTheStacks) {
    run(1, LogCommand::Fails::Never, "Pegar celdas");
    EXPECT_EQ(history.undoLabel(), "Pegar celdas");
    EXPECT_EQ(history.redoLabel(), std::nullopt);
    EXPECT_TRUE(history.undo());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(history.undoLabel(), std::nullopt);
    EXPECT_EQ(history.redoLabel(), "Pegar celdas");
    EXPECT_TRUE(history.redo());
    EXPECT_EQ(log, std::vector<int>{1});
    EXPECT_EQ(history.undoLabel(), "Pegar celdas");
    EXPECT_FALSE(history.redo());
    // Execute, undo and redo each notify once; the refused second redo adds nothing.
    EXPECT_EQ(notices, 3);
}

TEST_F(CommandHistoryTest, ANewCommandEmptiesTheRedoStack) {
    run(1);
    history.undo();
    run(2);
    EXPECT_FALSE(history.redo());
    EXPECT_EQ(history.redoLabel(), std::nullopt);
}

TEST_F(CommandHistoryTest, NestedBatchesBecomeOneStepUnderTheOuterLabel) {
    // A step from before the batch shows that undo is refused because the batch is open, not
    // because the stack is empty.
    run(0);
    history.beginBatch("A");
    history.beginBatch("B");
    EXPECT_FALSE(history.undo());
    run(1);
    run(2);
    run(3);
    // Batched commands are not on the undo stack yet, so the label is still that of the earlier
    // step.
    EXPECT_EQ(history.undoLabel(), "Paso");
    history.endBatch();
    EXPECT_EQ(history.batchDepth(), 1);
    history.endBatch();
    EXPECT_EQ(history.undoLabel(), "A");

    // One undo takes back 1, 2 and 3 together and leaves the 0 from before the batch.
    EXPECT_TRUE(history.undo());
    EXPECT_EQ(log, std::vector<int>{0});
    EXPECT_TRUE(history.redo());
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(history.undo());
    EXPECT_TRUE(history.undo());
    EXPECT_TRUE(log.empty());
}

TEST_F(CommandHistoryTest, AnEmptyBatchLeavesNoTrace) {
    run(1);
    history.undo();
    const int before = notices;
    history.beginBatch("Nada");
    history.endBatch();
    // The extra call finds the depth at 0 and returns, so the depth does not go negative.
    history.endBatch();
    EXPECT_EQ(history.batchDepth(), 0);
    EXPECT_EQ(notices, before);
    EXPECT_EQ(history.redoLabel(), "Paso");
    EXPECT_EQ(history.undoLabel(), std::nullopt);
}

TEST_F(CommandHistoryTest, AFailingExecuteRecordsNothing) {
    run(1, LogCommand::Fails::Never, "Primero");
    run(2);
    // Undoing the second command puts something on the redo stack, which the failing execute must
    // not clear.
    history.undo();
    const int before = notices;
    EXPECT_THROW(run(3, LogCommand::Fails::OnExecute), std::runtime_error);
    EXPECT_EQ(history.undoLabel(), "Primero");
    EXPECT_EQ(history.redoLabel(), "Paso");
    EXPECT_EQ(notices, before);

    // The only command in this batch throws and is never collected, so closing it counts as an
    // empty batch.
    history.beginBatch("Lote");
    EXPECT_THROW(run(4, LogCommand::Fails::OnExecute), std::runtime_error);
    history.endBatch();
    EXPECT_EQ(history.undoLabel(), "Primero");
}

TEST_F(CommandHistoryTest, AFailingUndoLeavesTheStepOnTop) {
    auto command = std::make_unique<LogCommand>(log, 1, LogCommand::Fails::OnUndo);
    // The history owns the command after the move. The raw pointer stays valid because the entry
    // remains on one of its stacks for the whole test.
    LogCommand* failing = command.get();
    history.execute(std::move(command));
    EXPECT_THROW(history.undo(), std::runtime_error);
    EXPECT_EQ(history.redoLabel(), std::nullopt);
    // With the failure switched off, the same step can be undone, which proves it was put back
    // intact.
    failing->fails = LogCommand::Fails::Never;
    EXPECT_TRUE(history.undo());
    EXPECT_TRUE(log.empty());
}

TEST_F(CommandHistoryTest, AFailingRedoLeavesTheStepOnTheRedoStack) {
    auto command = std::make_unique<LogCommand>(log, 1);
    LogCommand* step = command.get();
    history.execute(std::move(command));
    history.undo();
    // Redo calls execute again, so a failure set after the first run hits the redo.
    step->fails = LogCommand::Fails::OnExecute;
    EXPECT_THROW(history.redo(), std::runtime_error);
    EXPECT_EQ(history.undoLabel(), std::nullopt);
    step->fails = LogCommand::Fails::Never;
    EXPECT_TRUE(history.redo());
}

TEST_F(CommandHistoryTest, RefusesANullCommand) {
    try {
        history.execute(nullptr);
        FAIL() << "accepted a null command";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Comando inválido: debe tener execute(ctx) y undo(ctx)");
    }
    // A missing undo function is refused while the command is being built, before the history runs
    // anything.
    EXPECT_THROW(history.executeFunctions("x", [](CommandContext&) {}, nullptr), std::invalid_argument);
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(history.undoLabel(), std::nullopt);
}

TEST_F(CommandHistoryTest, SetLimitTrimsTheOldestAndNotifiesOnce) {
    for (int i = 1; i <= 5; ++i) run(i);
    const int before = notices;
    history.setLimit(3);
    // Two entries are dropped, 1 and 2, yet there is a single notice.
    EXPECT_EQ(notices, before + 1);
    // Raising the limit drops nothing, so it stays silent; it does not bring back trimmed steps
    // either.
    history.setLimit(10);
    EXPECT_EQ(notices, before + 1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(history.undo());
    EXPECT_FALSE(history.undo());
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST_F(CommandHistoryTest, ClearNotifiesOnlyWhenSomethingWasThere) {
    history.clear();
    EXPECT_EQ(notices, 0);
    run(1);
    history.clear();
    // One notice comes from the command and one from clearing a filled history; the clear on an
    // empty one added none.
    EXPECT_EQ(notices, 2);
    EXPECT_FALSE(history.undo());
}

TEST(CommandHistoryEvents, PublishUndoChangedOnlyWithAWorkbook) {
    model::Workbook workbook = model::Workbook::createDefault("Libro1.xlsx");
    int published = 0;
    workbook.bus->subscribe("undo:changed", [&](const model::Event&) { ++published; });
    int notices = 0;
    std::vector<int> log;

    // The context has no selection, so the entries carry no selection state and undo restores
    // none.
    CommandHistory withWorkbook(CommandContext{&workbook, nullptr}, 100);
    withWorkbook.execute(std::make_unique<LogCommand>(log, 1));
    withWorkbook.undo();
    EXPECT_EQ(published, 2);

    CommandHistory without(CommandContext{}, 100);
    without.onChanged = [&] { ++notices; };
    without.execute(std::make_unique<LogCommand>(log, 2));
    EXPECT_EQ(notices, 1);
    // The count on the bus stays at 2, as this history has no workbook to publish through.
    EXPECT_EQ(published, 2);
}

// The history's context points at the workbook and the selection, so both are declared before it
// and outlive it.
class HistorySelectionTest : public ::testing::Test {
protected:
    HistorySelectionTest() : workbook(model::Workbook::createDefault("Libro1.xlsx")) {
        selection = std::make_unique<Selection>(workbook.activeSheet());
        history = std::make_unique<CommandHistory>(CommandContext{&workbook, selection.get()}, 100);
    }

    // A command that selects a cell, as a paste would.
    void selectCell(int row, int col) {
        // The undo function does nothing on purpose: if the selection returns after an undo, the
        // history must have restored it.
        history->executeFunctions(
            "Seleccionar", [=](CommandContext& c) { c.selection->select(row, col, {}); }, [](CommandContext&) {});
    }

    model::Workbook workbook;
    std::unique_ptr<Selection> selection;
    std::unique_ptr<CommandHistory> history;
};

TEST_F(HistorySelectionTest, UndoRestoresTheSelectionBeforeAndRedoTheOneAfter) {
    selection->select(2, 2, {});
    selectCell(5, 5);
    const std::optional<SelectionState> before = history->undoSelection();
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(before->sheetId, workbook.activeSheet()->id);
    EXPECT_EQ(before->active, (CellPosition{2, 2}));

    EXPECT_TRUE(history->undo());
    EXPECT_EQ(selection->active(), (CellPosition{2, 2}));
    ASSERT_TRUE(history->redoSelection().has_value());
    EXPECT_EQ(history->redoSelection()->active, (CellPosition{5, 5}));

    // Moving the selection by hand is not recorded, and redo must still end on 5,5.
    selection->select(9, 9, {});
    EXPECT_TRUE(history->redo());
    EXPECT_EQ(selection->ranges(), (std::vector<CellRange>{CellRange{5, 5, 5, 5}}));
}

TEST_F(HistorySelectionTest, ABatchStoresTheSelectionFromBeforeItOpened) {
    selection->select(3, 1, {});
    history->beginBatch("Lote");
    selectCell(4, 4);
    selectCell(6, 6);
    history->endBatch();
    // The macro stores 3,1 from beginBatch, not the 4,4 that held between its two commands.
    EXPECT_EQ(history->undoSelection()->active, (CellPosition{3, 1}));
    history->undo();
    EXPECT_EQ(selection->active(), (CellPosition{3, 1}));
    history->redo();
    EXPECT_EQ(selection->active(), (CellPosition{6, 6}));
}

TEST_F(HistorySelectionTest, HooksReplaceTheContextSelection) {
    std::vector<CellPosition> restored;
    history->captureSelection = [] {
        SelectionState state;
        state.active = {7, 7};
        return std::optional<SelectionState>(state);
    };
    // The hook only notes the state and leaves the selection alone, so a restore that bypassed it
    // would show up in the last check.
    history->restoreSelection = [&](const SelectionState& state) { restored.push_back(state.active); };
    selectCell(2, 3);
    history->undo();
    history->redo();
    EXPECT_EQ(restored, (std::vector<CellPosition>{{7, 7}, {7, 7}}));
    // The selection stands where the command put it, not at the hook's 7,7.
    EXPECT_EQ(selection->active(), (CellPosition{2, 3}));
}

}  // namespace
}  // namespace lumicel::edit
