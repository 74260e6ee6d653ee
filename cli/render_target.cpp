#include "cli/render_target.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/command_files.h"
#include "cli/console.h"
#include "cli/date_options.h"
#include "core/paths.h"
#include "io/save_document.h"
#include "layout/print_model.h"
#include "model/cell_address.h"
#include "model/cell_range.h"
#include "model/model_dates.h"
#include "render/chart/chart_frames.h"
#include "render/chart/chart_raster.h"
#include "render/font/font_cache.h"
#include "render/font/font_scan.h"
#include "render/png/png_export.h"
#include "render/print/print_renderer.h"
#include "render/text/text_reach.h"

namespace lumicel::cli {

namespace {

constexpr std::array<std::string_view, 2> kRenderExtensions = {".pdf", ".png"};

// Every visible sheet in workbook order, or the one "--sheet" names whatever
// its visibility; empty after printing the error when that name is unknown.
std::optional<std::vector<const model::Sheet*>> chosenSheets(edit::Session& session, const ParsedArgs& parsed) {
    if (const std::optional<std::string> name = optionValue(parsed, "--sheet")) {
        const model::Sheet* sheet = sheetByName(session, *name);
        if (!sheet) return std::nullopt;
        return std::vector<const model::Sheet*>{sheet};
    }
    std::vector<const model::Sheet*> sheets;
    for (const model::Sheet* sheet : session.workbook().sheets())
        if (sheet->state == model::SheetVisibility::Visible) sheets.push_back(sheet);
    return sheets;
}

// Today at 00:00, or the day "--now" gives, for the "&D" of headers and footers.
double headerDateSerial(const ParsedArgs& parsed) {
    if (const std::optional<std::string> now = optionValue(parsed, "--now"))
        if (const std::optional<core::LocalTime> moment = parseDateTime(*now))
            return model::todaySerial([moment] { return *moment; });
    return model::todaySerial(model::systemClock());
}

int renderPdf(edit::Session& session, const std::filesystem::path& path, const ParsedArgs& parsed) {
    const std::optional<std::vector<const model::Sheet*>> sheets = chosenSheets(session, parsed);
    if (!sheets) return 1;
    // A document without pages is one no PDF reader opens.
    if (sheets->empty()) {
        printError("no visible sheet to print (use --sheet NAME)");
        return 1;
    }
    const core::Json settings =
        parsed.hasFlag("--fit") ? core::Json::object({{"fitToWidth", core::Json(true)}}) : core::Json::object({});

    // Every page stays in memory until the file is written: cap the whole
    // document before anything is laid out.
    const model::Workbook& workbook = session.workbook();
    const formula::Engine& engine = session.engine();
    render::FontCache fonts = render::FontCache::loadSystemFamilies();
    // What each sheet prints besides its cells: its charts, and its texts as far as they spill.
    std::vector<layout::PrintExtras> extras;
    std::vector<layout::PrintPageCount> counts;
    extras.reserve(sheets->size());
    counts.reserve(sheets->size());
    for (const model::Sheet* sheet : *sheets) {
        extras.push_back({render::chartCellAreas(workbook, *sheet),
                          render::printTextReach(fonts, *sheet, layout::engineCellText(&engine))});
        counts.push_back(layout::countPrintPages(*sheet, settings, extras.back()));
    }
    // A sheet showing nothing prints no page beside sheets that show
    // something; when none does, the first prints its one page.
    const bool anyShows = std::any_of(counts.begin(), counts.end(),
                                      [](const layout::PrintPageCount& count) { return count.showsSomething; });
    std::vector<std::size_t> printed;
    std::int64_t expectedPages = 0;
    for (std::size_t i = 0; i < sheets->size(); ++i) {
        if (!counts[i].showsSomething && (anyShows || i > 0)) continue;
        printed.push_back(i);
        expectedPages += std::max<std::int64_t>(1, counts[i].pages);
    }
    if (expectedPages > layout::kMaxPrintPages) {
        printError(layout::printPageLimitText(expectedPages));
        return 1;
    }

    const render::PrintRenderOptions options{parsed.hasFlag("--headers"), true, true, headerDateSerial(parsed)};
    render::PdfDocument document(true);
    std::int64_t pageCount = 0;
    render::ChartBudget chartBudget;  // the pixel and cell caps hold for the whole document, not per sheet
    std::vector<std::string> warnings;
    for (const std::size_t i : printed) {
        const model::Sheet* sheet = (*sheets)[i];
        // One sheet's model and renderer at a time.
        const layout::PrintModel model = layout::buildPrintModel(*sheet, &engine, settings, extras[i]);
        if (std::optional<std::string> cut = layout::printCutText(model, sheet->name)) warnings.push_back(std::move(*cut));
        render::PrintRenderer renderer(fonts, model, *sheet, &workbook, &engine, options);
        renderer.shareChartBudget(chartBudget);
        renderer.renderToPdf(document);
        pageCount += std::max<std::int64_t>(1, static_cast<std::int64_t>(renderer.pageList().size()));
    }

    if (const std::optional<std::string> failure =
            document.writeToFile(path, {workbook.name, "Lumicel", "", "es-ES", ""})) {
        printError(*failure);
        return 1;
    }
    for (const std::string& warning : warnings) printWarning(warning);
    std::printf("%s: %lld page%s\n", core::pathToUtf8(path).c_str(), static_cast<long long>(pageCount),
                pageCount == 1 ? "" : "s");
    return 0;
}

constexpr double kMinScale = 0.1;
constexpr double kMaxScale = 4;

// The whole text as a C number, blanks before it allowed, from 0.1 to 4 (NaN is not).
std::optional<double> parseScale(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !(value >= kMinScale && value <= kMaxScale)) return std::nullopt;
    return value;
}

int renderPng(edit::Session& session, std::string_view path, const ParsedArgs& parsed) {
    // Empty: the session's active sheet.
    std::string sheetId;
    if (const std::optional<std::string> name = optionValue(parsed, "--sheet")) {
        const model::Sheet* sheet = sheetByName(session, *name);
        if (!sheet) return 1;
        sheetId = sheet->id;
    }
    render::PngExportOptions options;
    options.headers = parsed.hasFlag("--headers");
    if (const std::optional<std::string> text = optionValue(parsed, "--range")) {
        const model::Checked<model::CellRange> range = model::parseRangeChecked(*text);
        if (!std::holds_alternative<model::CellRange>(range)) return usageError("invalid --range '" + *text + "'");
        options.range = std::get<model::CellRange>(range);
    }
    if (const std::optional<std::string> text = optionValue(parsed, "--scale")) {
        const std::optional<double> scale = parseScale(*text);
        if (!scale) return usageError("invalid --scale '" + *text + "' (use a number from 0.1 to 4)");
        options.scale = *scale;
    }
    const std::variant<render::PngExportInfo, std::string> result =
        render::exportSheetPng(session, sheetId, std::string(path), options);
    if (const std::string* failure = std::get_if<std::string>(&result)) {
        printError(*failure);
        return 1;
    }
    const render::PngExportInfo& image = std::get<render::PngExportInfo>(result);
    std::printf("%.*s: %s, %dx%d px\n", static_cast<int>(path.size()), path.data(),
                model::describeRange(image.range).c_str(), static_cast<int>(image.width),
                static_cast<int>(image.height));
    return 0;
}

}  // namespace

bool isRenderTarget(std::string_view path) {
    const std::string extension = lowerExtension(core::pathFromUtf8(path));
    return std::find(kRenderExtensions.begin(), kRenderExtensions.end(), extension) != kRenderExtensions.end();
}

std::optional<std::string> unwritableTargetText(std::string_view path) {
    if (isRenderTarget(path) || io::canSave(io::formatFromExtension(core::pathFromUtf8(path)))) return std::nullopt;
    return io::unsupportedSaveText(kRenderExtensions);
}

model::Sheet* sheetByName(edit::Session& session, std::string_view name) {
    model::Sheet* sheet = session.workbook().sheetByName(name);
    if (!sheet) printError("no sheet called '" + std::string(name) + "'");
    return sheet;
}

int renderOutput(edit::Session& session, std::string_view path, const ParsedArgs& parsed) {
    // Fonts and images need JUCE's GUI side; it is torn down, with its font
    // and image caches, when the step ends.
    const juce::ScopedJuceInitialiser_GUI graphics;
    // Every font of a render comes through its FontCache.
    render::scanOnlyPreparedFontFamilies();
    const std::filesystem::path target = core::pathFromUtf8(path);
    const std::string extension = lowerExtension(target);
    if (extension == ".pdf") return renderPdf(session, target, parsed);
    if (extension == ".png") return renderPng(session, path, parsed);
    printError("render writes .pdf or .png, not '" + extension + "'");
    return 1;
}

}  // namespace lumicel::cli
