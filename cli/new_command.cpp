/*
 * Creates a workbook, blank or from a template, and writes it to the one path given. The arguments
 * and the target are checked before anything is built, so a refused command leaves the disk as it
 * was. The day from --date, or today, serves twice: it fills the template and then sets the
 * session's clock. The target decides the ending, either drawn by renderOutput or saved as a
 * workbook.
 */
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <variant>

#include "cli/command_files.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/date_options.h"
#include "cli/render_target.h"
#include "core/paths.h"
#include "edit/session.h"
#include "templates/template_catalogue.h"

namespace lumicel::cli {

namespace {

constexpr std::array<std::string_view, 1> kFlags = {"--force"};
constexpr std::array<std::string_view, 3> kValues = {"--template", "--date", "--name"};

// Links are followed; a status that cannot be read counts as absent.
std::filesystem::file_status pathStatus(std::string_view path) {
    // With an error_code, status reports a failure here instead of throwing. Such a path passes
    // the checks in runNew, and any trouble with it is left to the writing step.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(core::pathFromUtf8(path), error);
    return error ? std::filesystem::file_status(std::filesystem::file_type::not_found) : status;
}

// A blank workbook, or the template's for the day of the moment (the clock
// set afterwards keeps its time of day); an error text otherwise.
std::variant<std::unique_ptr<edit::Session>, std::string> newSession(const std::optional<std::string>& templateId,
                                                                     const core::LocalTime& moment) {
    if (!templateId) return std::make_unique<edit::Session>();
    std::variant<model::Workbook, std::string> built =
        templates::instantiateTemplate(*templateId, {moment.year, moment.month, moment.day});
    // The failure text is moved out, as built ends with this function.
    if (auto* failure = std::get_if<std::string>(&built)) return std::move(*failure);
    return std::make_unique<edit::Session>(std::move(std::get<model::Workbook>(built)), std::string());
}

}  // namespace

int runNew(const std::string* args, std::size_t count) {
    const ParsedArgs parsed = parseArgs(args, count, kFlags, kValues);
    if (!parsed.error.empty()) return usageError(parsed.error);
    if (parsed.positional.size() != 1) {
        return usageError("usage: lumicel-cli new <out> [--template ID] [--date YYYY-MM-DD]");
    }
    const std::string& out = parsed.positional.front();
    // No --force replaces a folder with a file.
    const std::filesystem::file_status status = pathStatus(out);
    // Tested before --force is looked at, so the flag cannot get past it.
    if (std::filesystem::is_directory(status)) {
        printError("'" + out + "' is a folder, not a file");
        return 1;
    }
    if (!parsed.hasFlag("--force") && std::filesystem::exists(status)) {
        printError("'" + out + "' already exists (use --force to replace it)");
        return 1;
    }
    // The present moment holds unless --date replaces it whole, time of day included.
    core::LocalTime moment = core::localNow();
    if (const std::optional<std::string> date = optionValue(parsed, "--date")) {
        const std::optional<core::LocalTime> parsedDate = parseDateTime(*date);
        if (!parsedDate) return usageError(invalidDateText("--date", *date));
        moment = *parsedDate;
    }
    const std::optional<std::string> templateId = optionValue(parsed, "--template");
    // Looked up before building, so that an unknown id can be answered with the hint about
    // templates as well. A failure while building prints its own text alone.
    if (templateId && !templates::findTemplate(*templateId)) {
        printError(templates::unknownTemplateMessage(*templateId));
        std::fwrite(kTemplatesHint.data(), 1, kTemplatesHint.size(), stderr);
        return 1;
    }
    std::variant<std::unique_ptr<edit::Session>, std::string> built = newSession(templateId, moment);
    if (const auto* failure = std::get_if<std::string>(&built)) {
        printError(*failure);
        return 1;
    }
    const std::unique_ptr<edit::Session>& session = std::get<std::unique_ptr<edit::Session>>(built);
    // Set after building, so it replaces whatever name the template gave.
    if (const std::optional<std::string> name = optionValue(parsed, "--name")) session->workbook().name = *name;
    // Must come before both endings, so that what is drawn or saved goes by the chosen moment.
    setSessionClock(*session, moment);
    // Render targets leave here, so the refusal below is asked only about files to be saved as
    // workbooks.
    if (isRenderTarget(out)) return renderOutput(*session, out, parsed);
    if (const std::optional<std::string> refusal = unwritableTargetText(out)) {
        printError(*refusal);
        return 1;
    }

    if (const auto failure = saveWorkbook(*session, out)) {
        printError(*failure);
        return 1;
    }
    std::printf("created %s\n", out.c_str());
    return 0;
}

}  // namespace lumicel::cli
