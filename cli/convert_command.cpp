/*
 * Reads one workbook and writes it to a second path in another form. The input is opened into a
 * session, checks then refuse targets that must not be written, and the output name decides
 * between two exits: renderOutput for render targets, saveWorkbook for the rest. Refusals are
 * printed and return 1, while usage errors go through usageError.
 */
#include <array>
#include <cstdio>
#include <variant>

#include "cli/command_files.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/date_options.h"
#include "cli/render_target.h"

namespace lumicel::cli {

namespace {

constexpr std::array<std::string_view, 2> kFlags = {"--fit", "--headers"};
constexpr std::array<std::string_view, 4> kValues = {"--now", "--sheet", "--range", "--scale"};

}  // namespace

int runConvert(const std::string* args, std::size_t count) {
    const ParsedArgs parsed = parseArgs(args, count, kFlags, kValues);
    if (!parsed.error.empty()) return usageError(parsed.error);
    if (parsed.positional.size() != 2) return usageError("usage: lumicel-cli convert <in> <out>");
    const std::string& in = parsed.positional[0];
    const std::string& out = parsed.positional[1];

    int exitCode = 0;
    std::optional<OpenedInput> opened = openWithNow(parsed, in, exitCode);
    if (!opened) return exitCode;
    OpenedInput& input = *opened;
    if (const auto refusal = lossySelfSaveRefusal(input, in, out, "choose another output file")) {
        printError(*refusal);
        return 1;
    }
    // Leaves before the --sheet handling below; the render path is given the whole of parsed,
    // options included.
    if (isRenderTarget(out)) return renderOutput(*input.session, out, parsed);
    if (const std::optional<std::string> refusal = unwritableTargetText(out)) {
        printError(*refusal);
        return 1;
    }

    if (const std::optional<std::string> name = optionValue(parsed, "--sheet")) {
        const model::Sheet* sheet = sheetByName(*input.session, *name);
        if (!sheet) return 1;
        // Comes before the save so that saveWorkbook meets the chosen sheet as the active one.
        input.session->setActiveSheet(sheet->id);
    }
    if (const auto failure = saveWorkbook(*input.session, out)) {
        printError(*failure);
        return 1;
    }
    std::printf("%s -> %s\n", in.c_str(), out.c_str());
    return 0;
}

}  // namespace lumicel::cli
