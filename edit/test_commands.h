#pragma once

// Commands for the edit layer's tests: they log what they do.

#include <stdexcept>
#include <vector>

#include "edit/command.h"

namespace lumicel::edit::test_support {

// Appends its number on execute and removes the last number on undo.
class LogCommand : public Command {
public:
    enum class Fails { Never, OnExecute, OnUndo };

    LogCommand(std::vector<int>& log, int number, Fails fails = Fails::Never, std::string label = "Paso")
        : Command(std::move(label)), log(log), number(number), fails(fails) {}

    void execute(CommandContext&) override {
        if (fails == Fails::OnExecute) throw std::runtime_error("execute failed");
        log.push_back(number);
    }
    void undo(CommandContext&) override {
        if (fails == Fails::OnUndo) throw std::runtime_error("undo failed");
        if (!log.empty() && log.back() == number) log.pop_back();
    }

    std::vector<int>& log;
    int number;
    Fails fails;
};

// Counts the live instances.
class CountedCommand : public Command {
public:
    explicit CountedCommand(int& alive) : Command("Contado"), alive(alive) { ++alive; }
    ~CountedCommand() override { --alive; }
    void execute(CommandContext&) override {}
    void undo(CommandContext&) override {}

    int& alive;
};

}  // namespace lumicel::edit::test_support
