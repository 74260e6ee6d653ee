/*
 * Recalculates the workbook named on the command line, reports the formulas left with an error,
 * and saves the result unless --dry-run is given. runRecalc drives the sequence: it parses the
 * arguments, opens the input, checks the refusals before anything is written, and runs the engine
 * once more. collectRecalcReport then reads the values that run left in the cells, so it has to
 * come after it. The report is printed only once the save has succeeded, and the text and JSON
 * forms are both built from the same RecalcReport.
 */
#include "cli/recalc_command.h"

#include <array>
#include <cstdio>
#include <variant>

#include "cli/command_files.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/date_options.h"
#include "core/json.h"
#include "core/paths.h"
#include "formula/value.h"
#include "io/file_format.h"
#include "io/save_document.h"
#include "model/cell_address.h"

namespace lumicel::cli {

namespace {

constexpr std::array<std::string_view, 3> kFlags = {"--strict", "--dry-run", "--json"};
constexpr std::array<std::string_view, 2> kValues = {"--out", "--now"};

// An absent output becomes a JSON null rather than a missing key, so a dry run yields the same set
// of keys as a saving run.
core::Json reportJson(const RecalcReport& report, const std::string& file, const std::optional<std::string>& output) {
    core::Json cells(core::Json::Type::Array);
    for (const RecalcError& error : report.errors) {
        cells.push(core::Json::object({{"cell", recalcErrorLine(error, error.cell)},
                                       {"value", error.value},
                                       {"formula", error.formula}}));
    }
    core::Json document(core::Json::Type::Object);
    document.set("file", file);
    document.set("output", output ? core::Json(*output) : core::Json());
    document.set("formulas", report.formulas);
    document.set("errors", report.errors.size());
    document.set("kept", report.kept);
    document.set("circular", report.circular);
    document.set("cells", std::move(cells));
    return document;
}

void printReportText(const RecalcReport& report) {
    std::printf("recalculated %zu formulas: %zu with errors, %zu circular", static_cast<std::size_t>(report.formulas),
                report.errors.size(), report.circular);
    // The kept count is mentioned only when it is not zero, so the usual summary line ends after
    // the circular count.
    if (report.kept > 0) {
        std::printf("; %zu not recalculated, kept with the value stored in the file",
                    static_cast<std::size_t>(report.kept));
    }
    std::printf("\n");
    for (const RecalcError& error : report.errors) {
        std::printf("  %s  %s  %s\n", recalcErrorLine(error, error.cell).c_str(), error.value.c_str(),
                    error.formula.c_str());
    }
}

}  // namespace

// The address comes from the cell argument and error.cell is not read, so the callers here pass
// error.cell themselves.
std::string recalcErrorLine(const RecalcError& error, const std::string& cell) {
    const std::string sheet = model::isBareSheetName(error.sheet) ? error.sheet : "'" + error.sheet + "'";
    return sheet + "!" + cell;
}

std::optional<std::string> inPlaceSaveRefusal(const OpenedInput& input, const std::string& path) {
    if (input.needsSaveAs) {
        return "refusing to overwrite '" + path + "': a " + input.format +
               " file does not hold a whole workbook; use --out FILE or --dry-run";
    }
    // The path alone decides the format that would be written. Input read as .xlsx but named
    // "paquete.json" is refused here, because the format found for the path differs from the one
    // that was read; a path that yields no format at all is refused the same way.
    const auto writer = io::checkSaveFormat(core::pathFromUtf8(path), std::nullopt);
    const auto* target = std::get_if<io::FormatId>(&writer);
    if (!target || *target != input.formatId) {
        return "refusing to overwrite '" + path + "': it was read as " + input.format +
               " and cannot be written back in that format; use --out FILE or --dry-run";
    }
    return std::nullopt;
}

RecalcReport collectRecalcReport(const model::Workbook& workbook, const formula::Engine& engine) {
    RecalcReport report;
    const std::string_view circular = formula::errorText(formula::ErrorCode::Circular);
    for (const model::Sheet* sheet : workbook.sheets()) {
        for (const model::CellKey& key : sheet->sortedCellKeys()) {
            const model::Cell* cell = sheet->findCell(key.row, key.col);
            // Cells without a formula are passed over even when they hold an error, so a literal
            // #N/A is not reported, while a formula that refers to it is.
            if (!cell || !cell->formula) continue;
            // This test comes before the counting, so a formula is either kept or recalculated,
            // never both, and an error stored in a kept cell does not reach the error list.
            if (engine.keepsStoredValue(sheet->id, key.row, key.col)) {
                ++report.kept;
                continue;
            }
            ++report.formulas;
            if (cell->kind != model::CellKind::Error) continue;
            const auto* text = std::get_if<model::Text>(&cell->value);
            report.errors.push_back({sheet->name, model::columnLetters(key.col) + std::to_string(key.row),
                                     text ? text->str() : std::string(), *cell->formula});
            // Circular cells are recognised by their error text and are already in the error list,
            // so this count is a subset of it: two circular formulas and one #DIV/0! give 3
            // errors, 1 of them not circular.
            if (report.errors.back().value == circular) ++report.circular;
        }
    }
    return report;
}

int runRecalc(const std::string* args, std::size_t count) {
    const ParsedArgs parsed = parseArgs(args, count, kFlags, kValues);
    if (!parsed.error.empty()) return usageError(parsed.error);
    if (parsed.positional.size() != 1) {
        return usageError("usage: lumicel-cli recalc <file> [--out FILE] [--now DATE] [--strict]");
    }
    const std::string& file = parsed.positional.front();
    int exitCode = 0;
    std::optional<OpenedInput> opened = openWithNow(parsed, file, exitCode);
    if (!opened) return exitCode;
    OpenedInput& input = *opened;

    const bool dryRun = parsed.hasFlag("--dry-run");
    const std::optional<std::string> out = optionValue(parsed, "--out");
    const std::string target = out.value_or(file);
    // Checked with or without --out, since it compares the input with the target. It runs ahead of
    // the in-place check, so when both would refuse, this message and exit code 1 win.
    if (!dryRun) {
        if (const auto refusal =
                lossySelfSaveRefusal(input, file, target, "save the result elsewhere with --out FILE")) {
            printError(*refusal);
            return 1;
        }
    }
    // Without --out the target is the input itself, which is the case this refusal is about; it
    // ends with exit code 2.
    if (!dryRun && !out) {
        if (const auto refusal = inPlaceSaveRefusal(input, target)) {
            printError(*refusal);
            return 2;
        }
    }

    // Opening, and a valid --now after it, has just recalculated every formula and nothing has changed
    // since: only the volatile cells and the cells that depend on them can come out otherwise in this
    // last run, so only they are computed again.
    input.session->engine().recalculate({});
    const RecalcReport report = collectRecalcReport(input.session->workbook(), input.session->engine());
    if (!dryRun) {
        // A failed save returns before the report is printed, so standard output never shows a
        // summary for a result that was not written.
        if (const auto failure = saveWorkbook(*input.session, target)) {
            printError(*failure);
            return 1;
        }
    }
    if (parsed.hasFlag("--json")) {
        printJson(reportJson(report, file, dryRun ? std::nullopt : std::optional<std::string>(target)), stdout);
    } else {
        printReportText(report);
        if (!dryRun) std::printf("saved %s\n", target.c_str());
    }
    // --strict affects only the exit code, after the result has been saved and reported. Kept
    // formulas do not trigger it, because they are not in the error list.
    return parsed.hasFlag("--strict") && !report.errors.empty() ? 2 : 0;
}

}  // namespace lumicel::cli
