/*
 * Prints the values of formulas and cells. With one positional argument runEval evaluates it in a
 * new session; with more, the first is a file and each later one goes to evalFormula or
 * printReference, depending on whether it looks like a formula. Both get their text from
 * formatCellValue. Formulas share one scratch cell in the active sheet, so they run one after
 * another, each emptying the cell for the next.
 */
#include "cli/eval_command.h"

#include <array>
#include <cstdio>
#include <variant>

#include "cli/command_files.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/date_options.h"
#include "core/number_text.h"
#include "io/package/formula_dialect.h"
#include "model/cell_address.h"

namespace lumicel::cli {

namespace {

constexpr std::array<std::string_view, 2> kFlags = {"--raw", "--en"};
constexpr std::array<std::string_view, 1> kValues = {"--now"};
constexpr int kScratchRow = model::kMaxRows;
constexpr int kScratchColumn = model::kMaxColumns;

// A lone = is not a formula here; in the file form it goes on to printReference.
bool isFormulaText(const std::string& text) { return text.size() >= 2 && text[0] == '='; }

void printLine(const std::string& text) { std::printf("%s\n", text.c_str()); }

// One line per argument, whatever the values hold: a line break is printed
// as \n, and a backslash as \\ so that the two can be told apart.
std::string oneLineText(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        // The text a\b, a line break and c comes out as a\\b\nc.
        if (c == '\\') line += "\\\\";
        else if (c == '\n') line += "\\n";
        else line += c;
    }
    return line;
}

void printValue(const std::string& text, bool oneLine) { printLine(oneLine ? oneLineText(text) : text); }

// One cell reference of the file form; the exit code of that argument.
int printReference(edit::Session& session, const std::string& argument, bool raw, bool oneLine) {
    const auto parsed = model::parseQualifiedRange(argument);
    const auto* reference = std::get_if<model::QualifiedRange>(&parsed);
    if (!reference) {
        printError("'" + argument + "' is neither a cell nor a formula");
        return 1;
    }
    // A reference without a sheet name, such as B3, means the active sheet.
    const model::Sheet* sheet = &session.activeSheet();
    if (reference->sheet) {
        sheet = session.workbook().sheetByName(*reference->sheet);
        if (!sheet) {
            printError("no sheet called '" + *reference->sheet + "'");
            return 1;
        }
    }
    const model::CellRange& range = reference->range;
    // A single cell has equal corners; A1:B2 differs in row and column and is refused.
    if (range.row1 != range.row2 || range.col1 != range.col2) {
        printError("'" + argument + "' is a range; give one cell");
        return 1;
    }
    printValue(formatCellValue(session, *sheet, range.row1, range.col1, raw), oneLine);
    return 0;
}

}  // namespace

int evalFormula(edit::Session& session, const std::string& text, bool english, bool raw, bool oneLine) {
    model::Sheet& sheet = session.activeSheet();
    // The converter gets the text without its =, which is put back afterwards. Input that is no
    // formula is passed on unchanged, even with --en.
    const std::string input = english && isFormulaText(text) ? "=" + io::formulaFromXlsx(text.substr(1), nullptr) : text;
    formula::Engine& engine = session.engine();
    const formula::CellInputResult stored = engine.setCellInput(sheet, kScratchRow, kScratchColumn, input);
    int code = 0;
    if (stored.error) {
        printError(*stored.error);
        code = 1;
    } else {
        // The value has to be read before the cell is emptied below.
        printValue(formatCellValue(session, sheet, kScratchRow, kScratchColumn, raw), oneLine);
    }
    // A refused formula may still sit in the cell; later arguments must see it empty.
    engine.setCellInput(sheet, kScratchRow, kScratchColumn, model::CellValue());
    return code;
}

std::string formatCellValue(edit::Session& session, const model::Sheet& sheet, int row, int column, bool raw) {
    if (!raw) return session.engine().displayText(sheet, row, column).text;
    const model::Cell* cell = sheet.findCell(row, column);
    // A position without a stored cell gives empty text.
    if (!cell) return {};
    // The stored type picks the form, so a true value prints as TRUE here and not as the localized
    // word.
    if (const auto* flag = std::get_if<bool>(&cell->value)) return *flag ? "TRUE" : "FALSE";
    if (const auto* number = std::get_if<double>(&cell->value)) return core::numberToString(*number);
    if (const auto* text = std::get_if<model::Text>(&cell->value)) return text->str();
    return {};
}

int runEval(const std::string* args, std::size_t count) {
    const ParsedArgs parsed = parseArgs(args, count, kFlags, kValues);
    if (!parsed.error.empty()) return usageError(parsed.error);
    if (parsed.positional.empty()) return usageError("usage: lumicel-cli eval <formula> | <file> <cell>...");
    const bool raw = parsed.hasFlag("--raw");
    const bool english = parsed.hasFlag("--en");
    int exitCode = 0;

    if (parsed.positional.size() == 1) {
        edit::Session session;
        // The clock is set before anything is evaluated; a bad date ends the command with the code
        // applyNowOption stored.
        if (!applyNowOption(parsed, session, exitCode)) return exitCode;
        return evalFormula(session, parsed.positional.front(), english, raw);
    }

    auto opened = openInput(parsed.positional.front());
    // openInput yields either a message or the opened file, and the message ends the command.
    if (auto* message = std::get_if<std::string>(&opened)) {
        printError(*message);
        return 1;
    }
    edit::Session& session = *std::get<OpenedInput>(opened).session;
    if (!applyNowOption(parsed, session, exitCode)) return exitCode;
    // Line N of the output is argument N's: a failed one leaves its line empty.
    const bool oneLine = parsed.positional.size() > 2;
    for (std::size_t i = 1; i < parsed.positional.size(); ++i) {
        const std::string& argument = parsed.positional[i];
        const int code = isFormulaText(argument) ? evalFormula(session, argument, english, raw, oneLine)
                                                 : printReference(session, argument, raw, oneLine);
        // A failed argument does not stop the loop, and a later success does not clear the exit
        // code.
        if (code != 0) {
            printLine("");
            exitCode = 1;
        }
    }
    return exitCode;
}

}  // namespace lumicel::cli
