/*
 * Turns the program's arguments into one command run and an exit code. runProgram installs the
 * xlsx formats, then runCatching copies the words and dispatch answers the version or help options
 * or looks the command up in kCommands. The same table feeds the help text, so a new entry there
 * is both runnable and listed. Exceptions end as an error line and code 1, and standard output is
 * flushed last.
 */
#include "cli/command_table.h"

#include <array>
#include <exception>
#include <new>
#include <vector>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/process_memory.h"
#include "core/version.h"
#include "io/xlsx/common/xlsx_formats.h"

namespace lumicel::cli {

namespace {

// Entries that omit the last field keep opensWorkbooks true. The size must match the list: too
// many entries fail to compile, while too few would leave a blank one that an empty command word
// matches, with a null handler.
constexpr std::array<CommandSpec, 8> kCommands = {{
    {"info", "info <file> [--json]", "sheets, sizes and metadata of a workbook", runInfo},
    {"convert", "convert <in> <out>", "convert between .lumicel, .json, .xlsx, .xml, .csv, .tsv, .pdf and .png", runConvert},
    {"eval", "eval <formula> | <file> <cell>", "evaluate a formula or a cell", runEval},
    {"recalc", "recalc <file> [--out FILE]", "recalculate every formula of a workbook", runRecalc},
    {"functions", "functions [--search Q] [--json]", "list the supported functions", runFunctions, false},
    {"templates", "templates [--json]", "list the built-in templates", runTemplates, false},
    {"new", "new <out> [--template ID]", "create a blank workbook or one from a template", runNew},
    {"render", "render <file> <out.pdf|out.png>", "print a workbook to PDF or a sheet to PNG", runRender},
}};

constexpr std::string_view kHelpUsage =
    "usage:\n"
    "  lumicel-cli --version                          print the version\n"
    "  lumicel-cli --help                             print this help\n";

int dispatch(const std::vector<std::string>& args) {
    if (args.empty()) {
        // Missing arguments are a usage error, so the help goes to standard error with code 2;
        // requested help goes to standard output with code 0.
        printHelp(stderr);
        return 2;
    }
    const std::string& word = args.front();
    if (word == "--version" || word == "-v") {
        std::printf("%s\n", versionString().c_str());
        return 0;
    }
    if (word == "--help" || word == "-h") {
        printHelp(stdout);
        return 0;
    }
    if (const CommandSpec* command = findCommand(word)) {
        if (command->opensWorkbooks) tuneHeapForOneRun();
        // With no further words the count is 0 and the pointer is one past the end, so a handler
        // must check the count before reading. The words live only until the handler returns.
        return command->handler(args.data() + 1, args.size() - 1);
    }
    return usageError((word.starts_with("-") ? "unknown option '" : "unknown command '") + word + "'");
}

// The words live inside the try block, so they are released before a handler reports.
int runCatching(int argc, char** argv) {
    try {
        // Skips the program name. When argc is 0 both ends are argv and the list is empty.
        const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        return dispatch(args);
    } catch (const std::bad_alloc&) {
        // Caught before std::exception, its base class. A fixed text is written, so no string has
        // to be allocated here.
        std::fputs("error: out of memory\n", stderr);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "error: internal error: %s\n", failure.what());
    } catch (...) {
        std::fputs("error: internal error\n", stderr);
    }
    return 1;
}

}  // namespace

std::span<const CommandSpec> commandTable() { return kCommands; }

const CommandSpec* findCommand(std::string_view word) {
    for (const CommandSpec& command : kCommands) {
        // The address points into the static table, so it stays valid for the whole run.
        if (command.name == word) return &command;
    }
    return nullptr;
}

std::string versionString() { return "Lumicel " + std::string(core::versionString()); }

void printHelp(FILE* out) {
    std::fprintf(out, "%s - open-source spreadsheet (command-line tool)\n\n", versionString().c_str());
    std::fwrite(kHelpUsage.data(), 1, kHelpUsage.size(), out);
    for (const CommandSpec& command : kCommands) {
        const std::string left = "lumicel-cli " + std::string(command.usage);
        std::fprintf(out, "  %-46s %.*s\n", left.c_str(), static_cast<int>(command.summary.size()),
                     command.summary.data());
    }
}

int runProgram(int argc, char** argv) {
    io::xlsx::installXlsxFormats();
    // The command runs first, as the argument, so the flush covers all its output and can turn a
    // success into 1.
    return finishStandardOutput(runCatching(argc, argv));
}

}  // namespace lumicel::cli
