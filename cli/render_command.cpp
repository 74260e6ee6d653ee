/*
 * Runs the render command: it parses the arguments, opens the input and has renderOutput draw the
 * opened session, returning that step's exit code. Each failed check returns at once, so the later
 * steps can count on two file names and an open session.
 */
#include <array>
#include <optional>

#include "cli/command_files.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/render_target.h"

namespace lumicel::cli {

namespace {

constexpr std::array<std::string_view, 2> kFlags = {"--fit", "--headers"};
constexpr std::array<std::string_view, 4> kValues = {"--sheet", "--range", "--scale", "--now"};

}  // namespace

int runRender(const std::string* args, std::size_t count) {
    const ParsedArgs parsed = parseArgs(args, count, kFlags, kValues);
    if (!parsed.error.empty()) return usageError(parsed.error);
    if (parsed.positional.size() != 2) return usageError("usage: lumicel-cli render <file> <out.pdf|out.png>");
    const std::string& out = parsed.positional[1];
    // Before the input is read.
    if (!isRenderTarget(out)) return usageError("render writes .pdf or .png");

    int exitCode = 0;
    // openWithNow hands back its failure code through exitCode, which matters only when no input
    // comes back.
    std::optional<OpenedInput> opened = openWithNow(parsed, parsed.positional[0], exitCode);
    if (!opened) return exitCode;
    return renderOutput(*opened->session, out, parsed);
}

}  // namespace lumicel::cli
