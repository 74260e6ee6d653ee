/*
 * Runs each console printer with standard error captured and compares the exact text and the exit
 * code. A table of cases drives one loop, so a new printer needs only a new row.
 */
#include "cli/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace lumicel::cli {
namespace {

// One call with its expected outcome; the name labels a failure.
struct PrinterCase {
    const char* name;
    // Lambdas around printers that return void yield -1, so all cases share one signature.
    std::function<int()> print;
    int exitCode;  // -1: the printer returns nothing
    std::string written;
};

TEST(ConsolePrinters, WriteOneLineToStandardErrorAndReturnTheirExitCode) {
    const PrinterCase cases[] = {
        {"error", [] { printError("sin datos"); return -1; }, -1, "error: sin datos\n"},
        {"warning", [] { printWarning("Hoja «Año»"); return -1; }, -1, "warning: Hoja «Año»\n"},
        {"usage", [] { return usageError("unknown option '--x'"); }, 2,
         "error: unknown option '--x'\n" + std::string(kHelpHint)},
        {"not available", [] { return printNotAvailable("render"); }, 1, "error: 'render' is not available yet\n"},
        {"not available, empty name", [] { return printNotAvailable(""); }, 1, "error: '' is not available yet\n"},
        // The length goes with the text, so a text that is not NUL-terminated stops where it ends.
        {"not available, a view into a longer text", [] { return printNotAvailable(std::string_view("convertir", 7)); },
         1, "error: 'convert' is not available yet\n"},
    };
    for (const PrinterCase& c : cases) {
        // Capturing anew for each case keeps one printer's text out of the next comparison.
        testing::internal::CaptureStderr();
        const int exitCode = c.print();
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(exitCode, c.exitCode) << c.name;
        EXPECT_EQ(written, c.written) << c.name;
    }
}

}  // namespace
}  // namespace lumicel::cli
