#include "cli/console.h"

#include <cstdio>

namespace lumicel::cli {

namespace {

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

}  // namespace lumicel::cli
