/*
 * Opens a workbook file into an editing session, carries along what reading it warned of or lost,
 * and saves it back. A rewriting command gets its input from openWithNow, which runs openInput,
 * prints the warnings and applies the date option. Before saving it can ask lossySelfSaveRefusal
 * whether the output would destroy the input, and then calls saveWorkbook. Errors travel as text
 * or as an exit code, and the session belongs to the OpenedInput until that is destroyed.
 */
#include "cli/command_files.h"

#include <system_error>

#include "cli/console.h"
#include "cli/date_options.h"
#include "cli/process_memory.h"
#include "core/paths.h"
#include "edit/session_io.h"
#include "io/paths.h"

namespace lumicel::cli {

namespace {

// The bytes "A" to "Z" lowered, every other byte kept.
std::string asciiLowered(std::string text) {
    // Bytes of multi-byte UTF-8 characters fall outside A to Z and stay intact, and no locale is
    // consulted. 'X' is 88, so 88 - 65 + 97 gives 120, 'x'.
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

io::OpenOptions commandLineOpenOptions() {
    io::OpenOptions options;
    options.limits.maxCellsPerSheet = io::kMaxCellsPerSheet;
    options.limits.maxRowsPerSheet = model::kMaxRows;
    options.limits.maxColumnsPerSheet = 1024;
    options.limits.maxSheetsPerBook = 50;
    options.xlsxMaxCells = io::kMaxCellsPerSheet;
    options.xmlStreamThreshold = 4194304;
    return options;
}

}  // namespace

// Also runs for default-built and moved-from inputs, whose session is null.
OpenedInput::~OpenedInput() { releaseOpenedWorkbook(std::move(session)); }

std::variant<OpenedInput, std::string> openInput(std::string_view path) {
    const std::filesystem::path file = core::pathFromUtf8(path);
    std::error_code error;
    // The error_code overload reports failure without throwing. Links are followed, so a dangling
    // link counts as not found, as does a path whose status cannot be read.
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error || !std::filesystem::exists(status)) return "file not found: " + std::string(path);
    if (!std::filesystem::is_regular_file(status)) return "not a file: " + std::string(path);

    auto opened = edit::openSession(file, commandLineOpenOptions());
    if (auto* message = std::get_if<std::string>(&opened)) return std::move(*message);
    auto& document = std::get<io::OpenedSession>(opened);
    OpenedInput input;
    input.session = std::move(document.session);
    input.warnings = std::move(document.warnings);
    input.losses = std::move(document.losses);
    // Taken from the format the reader reports, not from the path's extension.
    input.format = std::string(io::formatExtension(document.format));
    input.formatId = document.format;
    input.needsSaveAs = document.needsSaveAs;
    input.incomplete = document.incomplete;
    return input;
}

std::optional<OpenedInput> openWithNow(const ParsedArgs& parsed, std::string_view path, int& exitCode) {
    auto opened = openInput(path);
    if (auto* message = std::get_if<std::string>(&opened)) {
        printError(*message);
        exitCode = 1;
        return std::nullopt;
    }
    OpenedInput& input = std::get<OpenedInput>(opened);
    // Printed before the date option is applied, so the warnings appear even when that option is
    // bad.
    printWarnings(input);
    if (!applyNowOption(parsed, *input.session, exitCode)) return std::nullopt;
    // The move is needed: input is a reference into the variant, and its unique_ptr member makes
    // it impossible to copy.
    return std::move(input);
}

std::optional<std::string> saveWorkbook(edit::Session& session, std::string_view path) {
    io::SaveOptions options;
    auto saved = edit::saveSession(session, core::pathFromUtf8(path), options);
    if (auto* message = std::get_if<std::string>(&saved)) return std::move(*message);
    for (const std::string& warning : std::get<io::SavedDocument>(saved).warnings) printWarning(warning);
    return std::nullopt;
}

std::optional<std::string> lossySelfSaveRefusal(const OpenedInput& input, std::string_view inputPath,
                                                std::string_view output, std::string_view remedy) {
    // Either sign of loss is enough: an incomplete read refuses even with an empty loss list.
    // Without both, the files are not compared at all.
    if (input.losses.empty() && !input.incomplete) return std::nullopt;
    // Compares the files rather than the spelling of the paths, so a link to the input is refused
    // too.
    if (!io::sameFile(core::pathFromUtf8(inputPath), core::pathFromUtf8(output))) return std::nullopt;
    std::string text = "refusing to overwrite '" + std::string(output) +
                       "', the input itself: it would lose what reading it dropped or approximated; " +
                       std::string(remedy);
    for (const std::string& warning : input.losses) text += "\n  " + warning;
    return text;
}

void printWarnings(const OpenedInput& input) {
    for (const std::string& warning : input.warnings) printWarning(warning);
}

std::vector<std::string> listedWarnings(const OpenedInput& input) {
    std::vector<std::string> listed = input.warnings;
    io::appendWarnings(listed, input.losses);
    return listed;
}

std::string lowerExtension(const std::filesystem::path& path) {
    return asciiLowered(core::pathToUtf8(path.extension()));
}

void printJson(const core::Json& value, FILE* out) {
    const std::string text = value.dump(2);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
}

}  // namespace lumicel::cli
