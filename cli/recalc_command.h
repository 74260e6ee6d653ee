#pragma once

// The recalc command: every formula computed again, the formulas left with an
// error value reported, and the result saved over the input or to --out, never
// over an input whose format cannot hold the whole workbook.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_files.h"
#include "formula/engine.h"
#include "model/workbook.h"

namespace lumicel::cli {

// A formula cell whose value is an error after recalculation.
struct RecalcError {
    std::string sheet;
    std::string cell;     // "B3": no "$"
    std::string value;    // the stored error text, empty when not a text
    std::string formula;
};

struct RecalcReport {
    std::uint64_t formulas = 0;  // recalculated: the kept ones are not
    std::vector<RecalcError> errors;  // sheet order, then row, then column
    std::size_t circular = 0;
    // Formulas that cannot be evaluated here and keep the value their file stored.
    std::uint64_t kept = 0;
};

// "Hoja1!B3", or "'Hoja 1'!B3" for a name that needs quotes.
std::string recalcErrorLine(const RecalcError& error, const std::string& cell);
RecalcReport collectRecalcReport(const model::Workbook& workbook, const formula::Engine& engine);
// Saving over the input must not replace a workbook by a lossy file: only a
// format that keeps the whole workbook, written back in that same format.
// (What reading the input lost is refused by lossySelfSaveRefusal.)
// The refusal names --out and --dry-run; none when the save may go ahead.
std::optional<std::string> inPlaceSaveRefusal(const OpenedInput& input, const std::string& path);

}  // namespace lumicel::cli
