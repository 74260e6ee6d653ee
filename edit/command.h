#pragma once

// Undoable operations: the abstract command, the context it runs against, a
// macro that runs children in order, and a command made of two functions.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit/selection.h"
#include "model/workbook.h"

namespace lumicel::edit {

// Either pointer may be null; neither is owned.
struct CommandContext {
    model::Workbook* workbook = nullptr;
    Selection* selection = nullptr;
};

class Command {
public:
    explicit Command(std::string label) : label_(std::move(label)) {}
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    virtual ~Command() = default;

    // A command that cannot do its work throws.
    virtual void execute(CommandContext& context) = 0;
    virtual void undo(CommandContext& context) = 0;

    const std::string& label() const { return label_; }

private:
    std::string label_;
};

// Children run first to last and are undone last to first; a throwing child
// stops the walk, and nothing already done is rolled back.
class MacroCommand : public Command {
public:
    MacroCommand(std::string label, std::vector<std::unique_ptr<Command>> commands);

    void execute(CommandContext& context) override;
    void undo(CommandContext& context) override;

private:
    std::vector<std::unique_ptr<Command>> commands_;
};

class FunctionCommand : public Command {
public:
    using Function = std::function<void(CommandContext&)>;

    FunctionCommand(std::string label, Function execute, Function undo);

    void execute(CommandContext& context) override;
    void undo(CommandContext& context) override;

private:
    Function executeFunction_;
    Function undoFunction_;
};

std::unique_ptr<Command> makeFunctionCommand(std::string label, FunctionCommand::Function execute,
                                             FunctionCommand::Function undo);

}  // namespace lumicel::edit
