#pragma once

// What the commands share around files: opening an input into a session with
// the command line's import limits, saving with the default options, JSON
// output and lower-cased extensions.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/options.h"
#include "core/json.h"
#include "edit/session.h"
#include "io/file_format.h"

namespace lumicel::cli {

struct OpenedInput {
    OpenedInput() = default;
    OpenedInput(OpenedInput&&) = default;
    OpenedInput& operator=(OpenedInput&&) = default;
    ~OpenedInput();

    std::unique_ptr<edit::Session> session;
    std::vector<std::string> warnings;
    // What a save over the input would lose: the warnings of content dropped,
    // approximated or cut, and losses that only such a save and info tell of.
    std::vector<std::string> losses;
    std::string format;  // the extension of the format actually read, dot included
    io::FormatId formatId = io::FormatId::Unknown;
    bool needsSaveAs = false;  // the format read does not keep a whole workbook
    bool incomplete = false;   // saving over the input would lose what could not be read
};

std::variant<OpenedInput, std::string> openInput(std::string_view path);
// The steps of a command that reads and rewrites a workbook: opens the input,
// prints its error (exit code 1) or its warnings, then applies "--now"
// (exit code 2 on a bad date). Empty when the command must end with exitCode.
std::optional<OpenedInput> openWithNow(const ParsedArgs& parsed, std::string_view path, int& exitCode);
// Prints the writer's warnings; the error text on failure.
std::optional<std::string> saveWorkbook(edit::Session& session, std::string_view path);
// The refusal to save to `output` when it is the input file itself (the same
// device and inode, links followed) and reading it lost something. Its first
// line ends with the remedy; one line follows per loss the import warned of.
std::optional<std::string> lossySelfSaveRefusal(const OpenedInput& input, std::string_view inputPath,
                                                std::string_view output, std::string_view remedy);
void printWarnings(const OpenedInput& input);
// The warnings, then the losses no warning told of: what info lists.
std::vector<std::string> listedWarnings(const OpenedInput& input);
std::string lowerExtension(const std::filesystem::path& path);
void printJson(const core::Json& value, FILE* out);

}  // namespace lumicel::cli
