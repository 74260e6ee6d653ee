/*
 * Runs commands and moves them between an undo stack and a redo stack, each entry carrying the
 * selection from before and after its step. Outside a batch, execute records an entry at once;
 * inside one, commands gather in batchCommands_ until the outermost endBatch wraps them in a
 * single MacroCommand. New work empties the redo stack, and changes are announced through
 * onChanged and the workbook's bus.
 */
#include "edit/command_history.h"

#include <stdexcept>
#include <utility>

namespace lumicel::edit {

CommandHistory::CommandHistory(CommandContext context, std::size_t limit)
    : context_(context), limit_(limit == 0 ? 1 : limit) {}

std::optional<SelectionState> CommandHistory::captureState() const {
    // The hook takes precedence over the context's selection; with neither there is no state, and
    // restoreState later does nothing.
    if (captureSelection) return captureSelection();
    if (context_.selection) return SelectionState::capture(*context_.selection, context_.workbook);
    return std::nullopt;
}

void CommandHistory::restoreState(const std::optional<SelectionState>& state) {
    if (!state) return;
    if (restoreSelection) {
        restoreSelection(*state);
    } else if (context_.selection) {
        context_.selection->apply(*state);
    }
}

void CommandHistory::notifyChanged() {
    if (onChanged) onChanged();
    if (context_.workbook && context_.workbook->bus) context_.workbook->bus->emitUndoChanged();
}

void CommandHistory::trimToLimit() {
    while (undoStack_.size() > limit_) undoStack_.pop_front();
}

void CommandHistory::record(Entry entry) {
    undoStack_.push_back(std::move(entry));
    // Redo needs this trim too: with three entries and a limit lowered to 3, redoing a fourth
    // drops the oldest.
    trimToLimit();
}

void CommandHistory::execute(std::unique_ptr<Command> command) {
    if (!command) throw std::invalid_argument("Comando inválido: debe tener execute(ctx) y undo(ctx)");
    std::optional<SelectionState> before;
    // Within a batch the selection was already captured by beginBatch.
    if (batchDepth_ == 0) before = captureState();
    // The command runs before either stack is touched, so an exception leaves both unchanged.
    command->execute(context_);
    if (batchDepth_ == 0) {
        std::optional<SelectionState> after = captureState();
        record(Entry{std::move(command), std::move(before), std::move(after)});
    } else {
        batchCommands_.push_back(std::move(command));
    }
    // This happens inside a batch as well, at its first successful command, although the undo
    // stack gains its entry only in endBatch.
    redoStack_.clear();
    notifyChanged();
}

void CommandHistory::executeFunctions(std::string label, FunctionCommand::Function execute,
                                      FunctionCommand::Function undo) {
    this->execute(makeFunctionCommand(std::move(label), std::move(execute), std::move(undo)));
}

bool CommandHistory::undo() {
    if (batchDepth_ > 0 || undoStack_.empty()) return false;
    Entry entry = std::move(undoStack_.back());
    undoStack_.pop_back();
    try {
        entry.command->undo(context_);
    } catch (...) {
        // Putting the entry back on the same end keeps the order, so the step can be tried again.
        undoStack_.push_back(std::move(entry));
        throw;
    }
    // Restoring after the command has run lets the stored selection override whatever the command
    // selected.
    restoreState(entry.before);
    redoStack_.push_back(std::move(entry));
    notifyChanged();
    return true;
}

bool CommandHistory::redo() {
    if (batchDepth_ > 0 || redoStack_.empty()) return false;
    Entry entry = std::move(redoStack_.back());
    redoStack_.pop_back();
    try {
        entry.command->execute(context_);
    } catch (...) {
        redoStack_.push_back(std::move(entry));
        throw;
    }
    restoreState(entry.after);
    // Recording leaves the rest of the redo stack in place, so further steps can still be redone.
    record(std::move(entry));
    notifyChanged();
    return true;
}

std::optional<std::string> CommandHistory::undoLabel() const {
    if (undoStack_.empty()) return std::nullopt;
    return undoStack_.back().command->label();
}

std::optional<std::string> CommandHistory::redoLabel() const {
    if (redoStack_.empty()) return std::nullopt;
    return redoStack_.back().command->label();
}

std::optional<SelectionState> CommandHistory::undoSelection() const {
    if (undoStack_.empty()) return std::nullopt;
    return undoStack_.back().before;
}

std::optional<SelectionState> CommandHistory::redoSelection() const {
    if (redoStack_.empty()) return std::nullopt;
    return redoStack_.back().after;
}

void CommandHistory::beginBatch(std::string label) {
    if (batchDepth_ > 0) {
        // An inner batch only raises the depth; its label is dropped.
        ++batchDepth_;
        return;
    }
    batchCommands_.clear();
    batchLabel_ = std::move(label);
    batchSelection_ = captureState();
    batchDepth_ = 1;
}

void CommandHistory::endBatch() {
    if (batchDepth_ == 0) return;
    if (--batchDepth_ > 0) return;
    // Taking the batch's contents out leaves the members empty for the next batch.
    std::vector<std::unique_ptr<Command>> commands = std::exchange(batchCommands_, {});
    std::string label = std::exchange(batchLabel_, {});
    std::optional<SelectionState> before = std::exchange(batchSelection_, std::nullopt);
    // An empty batch adds no step, keeps the redo stack and sends no notice.
    if (commands.empty()) return;
    auto macro = std::make_unique<MacroCommand>(std::move(label), std::move(commands));
    std::optional<SelectionState> after = captureState();
    record(Entry{std::move(macro), std::move(before), std::move(after)});
    redoStack_.clear();
    notifyChanged();
}

void CommandHistory::setLimit(std::size_t limit) {
    limit_ = limit == 0 ? 1 : limit;
    // Only the undo stack is measured and trimmed; the redo stack keeps its entries.
    if (undoStack_.size() <= limit_) return;
    trimToLimit();
    notifyChanged();
}

void CommandHistory::clear() {
    const bool hadEntries = !undoStack_.empty() || !redoStack_.empty();
    undoStack_.clear();
    redoStack_.clear();
    if (hadEntries) notifyChanged();
}

}  // namespace lumicel::edit
