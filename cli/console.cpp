/*
 * Prints diagnostics to standard error and maps failures to exit codes.
 */
#include "cli/console.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace lumicel::cli {

namespace {

// The format must hold exactly one %.*s, which takes the length and the bytes, so the text needs
// no terminating NUL.
void printLine(const char* format, std::string_view text) {
    std::fprintf(stderr, format, static_cast<int>(text.size()), text.data());
}

}  // namespace

void printError(std::string_view text) { printLine("error: %.*s\n", text); }

void printWarning(std::string_view text) { printLine("warning: %.*s\n", text); }

int usageError(std::string_view text) {
    printError(text);
    std::fwrite(kHelpHint.data(), 1, kHelpHint.size(), stderr);
    return 2;
}

int printNotAvailable(std::string_view name) {
    printLine("error: '%.*s' is not available yet\n", name);
    return 1;
}

// Output is buffered: a full device or a closed stream may show only here.
int finishStandardOutput(int exitCode) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return exitCode;
    // An earlier write may have failed while this flush succeeds: the stream's error flag is set
    // but errno is 0, so EIO stands in as the reason.
    const int reason = errno != 0 ? errno : EIO;
    printError("cannot write to standard output: " + std::system_category().message(reason));
    return 1;
}

}  // namespace lumicel::cli
