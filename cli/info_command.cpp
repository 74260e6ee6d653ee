/*
 * Sums up one workbook as readable text or as JSON. runInfo checks the arguments, opens the file
 * and lets gather boil the model down to lists and counts, which one of two printers then writes.
 * The printers also take the opened input, because the workbook's name, format and warnings are
 * not in the report. The two collecting functions outside the unnamed namespace print nothing, so
 * they can be tested on models built in memory.
 */
#include "cli/info_command.h"

#include <array>
#include <cstdio>
#include <variant>

#include "cli/command_files.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/options.h"
#include "model/cell_range.h"
#include "model/workbook.h"

namespace lumicel::cli {

namespace {

constexpr std::array<std::string_view, 1> kFlags = {"--json"};

// What both printers share, so that text and JSON give the same figures. It holds its own strings
// and counts, not pointers into the workbook.
struct InfoReport {
    std::vector<SheetSummary> sheets;
    std::vector<NameSummary> names;
    std::vector<TableSummary> tables;
    std::size_t charts = 0;
};

// Workbook-level names come first with an empty scope, then those of each sheet in workbook order.
// A name defined at both levels is listed twice, told apart by its scope.
InfoReport gather(const model::Workbook& workbook) {
    InfoReport report;
    collectDefinedNames(workbook.definedNames, "", report.names);
    for (const model::Sheet* sheet : workbook.sheets()) {
        report.sheets.push_back(summarizeSheet(*sheet));
        collectDefinedNames(sheet->definedNames, sheet->name, report.names);
        for (const core::Json& table : sheet->tables.asArray()) {
            report.tables.push_back({table.get("name").asString(""), sheet->name, table.get("range").asString(""),
                                     table.get("style").asString("")});
        }
    }
    // Only an array is counted; the size of any other JSON value would not be a number of charts.
    report.charts = workbook.charts.isArray() ? workbook.charts.size() : 0;
    return report;
}

core::Json textOrNull(const std::string& text) { return text.empty() ? core::Json() : core::Json(text); }

// "rows" and "cols" are the last used row and column, not how many are in use: a sheet filled only
// in B2:D5 reports 5 and 4.
core::Json sheetJson(const SheetSummary& sheet) {
    core::Json json(core::Json::Type::Object);
    json.set("id", sheet.id);
    json.set("name", sheet.name);
    json.set("state", sheet.state);
    json.set("used", textOrNull(sheet.used));
    json.set("rows", sheet.lastRow);
    json.set("cols", sheet.lastColumn);
    json.set("cells", sheet.cells);
    json.set("formulas", sheet.formulas);
    json.set("errors", sheet.errors);
    json.set("merged", sheet.merged);
    json.set("comments", sheet.comments);
    return json;
}

// Each array is added empty and filled through the reference that set returns. It is filled before
// the next member is set, so no reference is used after the object has grown again.
void printInfoJson(const InfoReport& report, const OpenedInput& input, const std::string& file) {
    const model::Workbook& workbook = input.session->workbook();
    core::Json json(core::Json::Type::Object);
    json.set("file", file);
    json.set("format", input.format);
    json.set("name", workbook.name);
    json.set("locale", workbook.locale);
    json.set("createdAt", workbook.createdAt);
    json.set("modifiedAt", workbook.modifiedAt);
    const model::Sheet* active = workbook.activeSheet();
    json.set("activeSheet", active ? core::Json(active->name) : core::Json());
    core::Json& sheets = json.set("sheets", core::Json(core::Json::Type::Array));
    for (const SheetSummary& sheet : report.sheets) sheets.push(sheetJson(sheet));
    core::Json& names = json.set("definedNames", core::Json(core::Json::Type::Array));
    for (const NameSummary& name : report.names) {
        names.push(core::Json::object({{"name", name.name}, {"ref", name.ref}, {"scope", textOrNull(name.scope)}}));
    }
    core::Json& tables = json.set("tables", core::Json(core::Json::Type::Array));
    for (const TableSummary& table : report.tables) {
        tables.push(core::Json::object(
            {{"name", table.name}, {"sheet", table.sheet}, {"range", table.range}, {"style", table.style}}));
    }
    json.set("charts", report.charts);
    // Written even when empty, so a program reading the JSON can rely on the member; the text form
    // drops its warnings section instead.
    core::Json& warnings = json.set("warnings", core::Json(core::Json::Type::Array));
    for (const std::string& warning : listedWarnings(input)) warnings.push(core::Json(warning));
    printJson(json, stdout);
}

void printInfoText(const InfoReport& report, const OpenedInput& input, const std::string& file) {
    std::printf("file:    %s\n", file.c_str());
    std::printf("format:  %s\n", input.format.c_str());
    std::printf("name:    %s\n", input.session->workbook().name.c_str());
    std::printf("sheets:  %zu\n", report.sheets.size());
    for (const SheetSummary& sheet : report.sheets) {
        // The counts are 64-bit fields, while %zu requires exactly a size_t, and printf does not
        // convert its arguments; hence the casts.
        std::printf("  %s  [%s]  used %s  cells %zu  formulas %zu  errors %zu", sheet.name.c_str(), sheet.state.c_str(),
                    sheet.used.empty() ? "-" : sheet.used.c_str(), static_cast<std::size_t>(sheet.cells),
                    static_cast<std::size_t>(sheet.formulas), static_cast<std::size_t>(sheet.errors));
        if (sheet.merged != 0) std::printf("  merged %zu", static_cast<std::size_t>(sheet.merged));
        if (sheet.comments != 0) std::printf("  comments %zu", static_cast<std::size_t>(sheet.comments));
        std::printf("\n");
    }
    std::printf("names:   %zu\n", report.names.size());
    for (const NameSummary& name : report.names) {
        const bool sheetLevel = !name.scope.empty();
        // The joined scope text is a temporary that lives until the printf call ends, so its c_str
        // stays valid there. A sheet-level name ends in, for example, "  (sheet Datos)".
        std::printf("  %s = %s%s%s\n", name.name.c_str(), name.ref.c_str(), sheetLevel ? "  (sheet " : "",
                    sheetLevel ? (name.scope + ")").c_str() : "");
    }
    std::printf("tables:  %zu\n", report.tables.size());
    for (const TableSummary& table : report.tables) {
        std::printf("  %s  %s!%s  %s\n", table.name.c_str(), table.sheet.c_str(), table.range.c_str(),
                    table.style.c_str());
    }
    std::printf("charts:  %zu\n", report.charts);
    const std::vector<std::string> listed = listedWarnings(input);
    if (listed.empty()) return;
    std::printf("warnings: %zu\n", listed.size());
    for (const std::string& warning : listed) std::printf("  %s\n", warning.c_str());
}

}  // namespace

// Appends to out without clearing it, which lets gather call it once per scope. A text value is
// taken as it is; anything else is written as JSON, so the number 5 becomes "5".
void collectDefinedNames(const core::Json& names, const std::string& scope, std::vector<NameSummary>& out) {
    for (const auto& [key, value] : names.asObject()) {
        out.push_back({key, value.isString() ? value.asString() : value.dump(-1), scope});
    }
}

// The used range comes from the sheet itself, apart from the cell counts below: a cell with only a
// style can widen the range and yet count as no cell. Without a range, used stays empty and the
// last row and column stay 0.
SheetSummary summarizeSheet(const model::Sheet& sheet) {
    SheetSummary summary;
    summary.id = sheet.id;
    summary.name = sheet.name;
    summary.state = std::string(model::visibilityName(sheet.state));
    if (const std::optional<model::CellRange> used = sheet.usedRange()) {
        summary.used = model::describeRange(*used);
        summary.lastRow = used->row2;
        summary.lastColumn = used->col2;
    }
    for (const auto& [key, cell] : sheet.cells) {
        const bool hasValue = !std::holds_alternative<std::monostate>(cell.value);
        // A cell with neither value nor formula text is skipped. One whose formula has no value
        // yet still counts.
        if (!hasValue && (!cell.formula || cell.formula->empty())) continue;
        ++summary.cells;
        // The counts overlap: a cell with =1/0 and its error adds one to cells, formulas and
        // errors alike.
        if (cell.formula) ++summary.formulas;
        if (cell.kind == model::CellKind::Error) ++summary.errors;
    }
    summary.merged = sheet.merged.size();
    summary.comments = sheet.comments.isObject() ? sheet.comments.size() : 0;
    return summary;
}

// Returns 0 once the summary is printed, even if reading gave warnings, and 1 when the file cannot
// be opened. Wrong arguments return what usageError gives, before any file is touched.
int runInfo(const std::string* args, std::size_t count) {
    const ParsedArgs parsed = parseArgs(args, count, kFlags, {});
    if (!parsed.error.empty()) return usageError(parsed.error);
    if (parsed.positional.size() != 1) return usageError("usage: lumicel-cli info <file> [--json]");
    const std::string& file = parsed.positional.front();
    auto opened = openInput(file);
    if (auto* message = std::get_if<std::string>(&opened)) {
        printError(*message);
        return 1;
    }
    // A reference into opened, which therefore has to stay in scope until printing is done.
    const OpenedInput& input = std::get<OpenedInput>(opened);
    const InfoReport report = gather(input.session->workbook());
    if (parsed.hasFlag("--json")) {
        printInfoJson(report, input, file);
    } else {
        printInfoText(report, input, file);
    }
    return 0;
}

}  // namespace lumicel::cli
