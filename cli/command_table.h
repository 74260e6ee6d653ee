#pragma once

// The eight commands with their usage and summary, the help and the version.

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace lumicel::cli {

using CommandHandler = int (*)(const std::string* args, std::size_t count);

struct CommandSpec {
    std::string_view name;
    std::string_view usage;
    std::string_view summary;
    CommandHandler handler;
    // Listings of built-in tables open no workbook and skip the heap set-up.
    bool opensWorkbooks = true;
};

std::span<const CommandSpec> commandTable();
// Exact, case-sensitive match of the whole word; null when none.
const CommandSpec* findCommand(std::string_view word);
std::string versionString();
void printHelp(FILE* out);

// Everything `main` does, exceptions included; returns the exit code.
int runProgram(int argc, char** argv);

}  // namespace lumicel::cli
