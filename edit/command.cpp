/*
 * Implements the two ready-made commands: one walks its children forward to execute and backward
 * to undo, the other forwards to two stored functions. Both refuse incomplete parts on
 * construction, so their execute and undo run without null checks.
 */
#include "edit/command.h"

#include <algorithm>
#include <stdexcept>

namespace lumicel::edit {

MacroCommand::MacroCommand(std::string label, std::vector<std::unique_ptr<Command>> commands)
    : Command(std::move(label)), commands_(std::move(commands)) {
    // The check reads the member because the parameter has already been moved from.
    const bool hasNull = std::any_of(commands_.begin(), commands_.end(), [](const auto& child) { return !child; });
    if (hasNull) throw std::invalid_argument("Comando inválido: lote con un comando nulo");
}

void MacroCommand::execute(CommandContext& context) {
    for (const auto& child : commands_) child->execute(context);
}

void MacroCommand::undo(CommandContext& context) {
    // Reverse order lets each child undo against the state it left behind, before earlier children
    // are undone.
    for (auto child = commands_.rbegin(); child != commands_.rend(); ++child) (*child)->undo(context);
}

FunctionCommand::FunctionCommand(std::string label, Function execute, Function undo)
    : Command(std::move(label)), executeFunction_(std::move(execute)), undoFunction_(std::move(undo)) {
    // An empty std::function would otherwise throw only when called, perhaps long after the
    // command was recorded.
    if (!executeFunction_ || !undoFunction_) throw std::invalid_argument("Comando inválido: faltan execute/undo");
}

void FunctionCommand::execute(CommandContext& context) { executeFunction_(context); }

void FunctionCommand::undo(CommandContext& context) { undoFunction_(context); }

std::unique_ptr<Command> makeFunctionCommand(std::string label, FunctionCommand::Function execute,
                                             FunctionCommand::Function undo) {
    return std::make_unique<FunctionCommand>(std::move(label), std::move(execute), std::move(undo));
}

}  // namespace lumicel::edit
