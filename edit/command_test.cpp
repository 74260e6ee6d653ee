/*
 * Exercises MacroCommand and FunctionCommand directly, with no history around them. The macro
 * tests hand over a vector of children and watch them through a shared log or a counter of live
 * objects that the test owns. The function tests capture a local vector in two lambdas and read
 * back what each call received. Refused arguments surface as std::invalid_argument while the
 * command is being built, and the exact message is part of what is checked.
 */
#include "edit/command.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "edit/test_commands.h"

namespace lumicel::edit {
namespace {

using test_support::LogCommand;

TEST(MacroCommand, WithoutChildrenDoesNothingAndKeepsItsLabel) {
    MacroCommand macro("Lote vacío", {});
    CommandContext context;
    macro.execute(context);
    macro.undo(context);
    EXPECT_EQ(macro.label(), "Lote vacío");
}

TEST(MacroCommand, RunsChildrenInOrderAndUndoesThemBackwards) {
    std::vector<int> log;
    std::vector<std::unique_ptr<Command>> children;
    for (int i = 1; i <= 3; ++i) children.push_back(std::make_unique<LogCommand>(log, i));
    MacroCommand macro("Lote", std::move(children));
    CommandContext context;
    macro.execute(context);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    macro.undo(context);
    EXPECT_TRUE(log.empty());
}

TEST(MacroCommand, AThrowingChildStopsTheWalkWithoutRollback) {
    std::vector<int> log;
    std::vector<std::unique_ptr<Command>> children;
    children.push_back(std::make_unique<LogCommand>(log, 1));
    children.push_back(std::make_unique<LogCommand>(log, 2, LogCommand::Fails::OnExecute));
    children.push_back(std::make_unique<LogCommand>(log, 3));
    MacroCommand macro("Lote", std::move(children));
    CommandContext context;
    EXPECT_THROW(macro.execute(context), std::runtime_error);
    // Child 1 ran and its entry stays, child 2 threw, and child 3 was not reached: the caller is
    // left with a partly applied macro.
    EXPECT_EQ(log, std::vector<int>{1});
}

TEST(MacroCommand, RefusesANullChildAndFreesTheOthers) {
    int alive = 0;
    std::vector<std::unique_ptr<Command>> children;
    children.push_back(std::make_unique<test_support::CountedCommand>(alive));
    children.push_back(nullptr);
    children.push_back(std::make_unique<test_support::CountedCommand>(alive));
    ASSERT_EQ(alive, 2);
    try {
        MacroCommand macro("Lote", std::move(children));
        FAIL() << "accepted a null child";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Comando inválido: lote con un comando nulo");
    }
    // The local vector is still in scope here, so a count of 0 shows that both children left it
    // with the move and were destroyed when construction failed.
    EXPECT_EQ(alive, 0);
}

TEST(FunctionCommand, RunsItsTwoFunctionsWithTheContext) {
    model::Workbook workbook("Libro");
    CommandContext context{&workbook, nullptr};
    std::vector<model::Workbook*> seen;
    // Undo pushes a null marker before the workbook, so its two entries can be told from the
    // single one of execute.
    auto command = makeFunctionCommand(
        "Cambio", [&](CommandContext& c) { seen.push_back(c.workbook); },
        [&](CommandContext& c) { seen.push_back(nullptr), seen.push_back(c.workbook); });
    command->execute(context);
    command->undo(context);
    EXPECT_EQ(seen, (std::vector<model::Workbook*>{&workbook, nullptr, &workbook}));
    EXPECT_EQ(command->label(), "Cambio");
}

TEST(FunctionCommand, RequiresBothFunctions) {
    const auto noop = [](CommandContext&) {};
    // The first pass empties undo and the second empties execute; both must end in the same
    // message.
    for (const bool missingUndo : {true, false}) {
        try {
            FunctionCommand::Function execute = noop;
            FunctionCommand::Function undo = noop;
            (missingUndo ? undo : execute) = nullptr;
            makeFunctionCommand("x", std::move(execute), std::move(undo));
            FAIL() << "accepted an empty function";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Comando inválido: faltan execute/undo");
        }
    }
}

}  // namespace
}  // namespace lumicel::edit
