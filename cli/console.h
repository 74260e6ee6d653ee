#pragma once

// The command line's diagnostics: every error, warning and usage line goes
// through these printers to standard error.

#include <string_view>

namespace lumicel::cli {

inline constexpr std::string_view kHelpHint = "run 'lumicel-cli --help' for the list of commands\n";
inline constexpr std::string_view kTemplatesHint = "run 'lumicel-cli templates' for the list of templates\n";

void printError(std::string_view text);
void printWarning(std::string_view text);
// The error line and the help hint; returns exit code 2.
int usageError(std::string_view text);
// For a command word whose work this build does not do; returns exit code 1.
int printNotAvailable(std::string_view name);
// Flushes standard output: the exit code when every result reached it, else
// the error line with the system's reason and 1.
int finishStandardOutput(int exitCode);

}  // namespace lumicel::cli
