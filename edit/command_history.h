#pragma once

// Runs commands against one context and keeps them for undo and redo: a
// bounded undo stack, a redo stack, the selection before and after each
// step, and nested batches recorded as one macro step.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "edit/command.h"
#include "edit/selection.h"

namespace lumicel::edit {

class CommandHistory {
public:
    struct Entry {
        std::unique_ptr<Command> command;
        std::optional<SelectionState> before;
        std::optional<SelectionState> after;
    };

    // A limit of 0 keeps one step.
    CommandHistory(CommandContext context, std::size_t limit);
    CommandHistory(const CommandHistory&) = delete;
    CommandHistory& operator=(const CommandHistory&) = delete;

    // Called after every change of the stacks.
    std::function<void()> onChanged;
    // Supplies the selection stored with each step; when unset the context's
    // selection is captured.
    std::function<std::optional<SelectionState>()> captureSelection;
    // Puts a stored selection back after undo or redo; when unset the
    // context's selection applies it.
    std::function<void(const SelectionState&)> restoreSelection;

    const CommandContext& context() const { return context_; }
    void setContext(CommandContext context) { context_ = context; }

    // A throwing command is not recorded and leaves both stacks as they were.
    void execute(std::unique_ptr<Command> command);
    void executeFunctions(std::string label, FunctionCommand::Function execute, FunctionCommand::Function undo);
    // False when nothing is there to take or a batch is open.
    bool undo();
    bool redo();

    std::optional<std::string> undoLabel() const;
    std::optional<std::string> redoLabel() const;
    std::optional<SelectionState> undoSelection() const;
    std::optional<SelectionState> redoSelection() const;

    // Nested batches collapse into the outermost one, under its label.
    void beginBatch(std::string label);
    void endBatch();
    int batchDepth() const { return batchDepth_; }

    void setLimit(std::size_t limit);
    // Open batches are not touched.
    void clear();

private:
    std::optional<SelectionState> captureState() const;
    void restoreState(const std::optional<SelectionState>& state);
    void notifyChanged();
    void record(Entry entry);
    void trimToLimit();

    CommandContext context_;
    std::size_t limit_;
    std::deque<Entry> undoStack_;
    std::vector<Entry> redoStack_;
    std::vector<std::unique_ptr<Command>> batchCommands_;
    std::string batchLabel_;
    std::optional<SelectionState> batchSelection_;
    int batchDepth_ = 0;
};

}  // namespace lumicel::edit
