/*
 * Lists the built-in templates on standard output, as aligned text or as JSON, optionally narrowed
 * to one category. Control runs from argument parsing to fetching the catalogue, then filtering,
 * then one of the two printers. The category table is scanned afresh for validation, for labels
 * and for the error text, so a row added there reaches all three. The filter and the formatters
 * take a listing from the caller and do not touch the arguments, so they also work on listings
 * made by hand.
 */
#include "cli/templates_command.h"

#include <algorithm>
#include <array>
#include <optional>

#include "cli/command_files.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/options.h"
#include "core/unicode.h"

namespace lumicel::cli {

namespace {

constexpr std::array<std::string_view, 1> kFlags = {"--json"};
constexpr std::array<std::string_view, 1> kValues = {"--category"};

// The comparison is exact and case-sensitive, like the one in filterTemplatesByCategory, so an id
// accepted here is one the filter can match.
bool isCategory(std::string_view id) {
    const auto& table = templates::categories();
    return std::any_of(table.begin(), table.end(),
                       [&](const templates::TemplateCategory& row) { return row.id == id; });
}

std::string categoryIds() {
    std::string list;
    for (const templates::TemplateCategory& row : templates::categories()) {
        if (!list.empty()) list += ", ";
        list += row.id;
    }
    return list;
}

}  // namespace

std::string categoryLabelOf(std::string_view categoryId) {
    for (const templates::TemplateCategory& row : templates::categories()) {
        if (row.id == categoryId) return std::string(row.label);
    }
    return std::string(categoryId);
}

void filterTemplatesByCategory(TemplateListing& listing, std::string_view categoryId) {
    std::erase_if(listing, [&](const templates::TemplateInfo& info) { return info.category != categoryId; });
}

// Both the category id and its label are written, so a reader can filter by id and show the label
// without the table. An empty listing gives an empty array, not null.
core::Json templatesJson(const TemplateListing& listing) {
    core::Json array(core::Json::Type::Array);
    for (const templates::TemplateInfo& info : listing) {
        array.push(core::Json::object({{"id", core::Json(info.id)},
                                       {"name", core::Json(info.name)},
                                       {"category", core::Json(info.category)},
                                       {"categoryLabel", core::Json(categoryLabelOf(info.category))},
                                       {"description", core::Json(info.description)},
                                       {"featured", core::Json(info.featured)}}));
    }
    return array;
}

// Columns are as wide as their longest text in characters: printf pads by bytes.
void printTemplateLines(const TemplateListing& listing, FILE* out) {
    // The label is the last column, so it is neither measured nor padded and lines get no trailing
    // spaces from padding.
    std::size_t idWidth = 0, nameWidth = 0;
    for (const templates::TemplateInfo& info : listing) {
        idWidth = std::max(idWidth, core::utf8Length(info.id));
        nameWidth = std::max(nameWidth, core::utf8Length(info.name));
    }
    // The width must be at least the text's length, because the unsigned subtraction would wrap to
    // a huge count otherwise. The loop above ensures it by measuring the same listing.
    const auto padded = [](const std::string& text, std::size_t width) {
        return text + std::string(width - core::utf8Length(text), ' ');
    };
    for (const templates::TemplateInfo& info : listing) {
        std::fprintf(out, "%s  %s  %s\n", padded(info.id, idWidth).c_str(), padded(info.name, nameWidth).c_str(),
                     categoryLabelOf(info.category).c_str());
    }
}

int runTemplates(const std::string* args, std::size_t count) {
    const ParsedArgs parsed = parseArgs(args, count, kFlags, kValues);
    if (!parsed.error.empty()) return usageError(parsed.error);
    if (!parsed.positional.empty()) return usageError("usage: lumicel-cli templates [--category ID] [--json]");

    TemplateListing listing = templates::listTemplates();
    if (const std::optional<std::string> category = optionValue(parsed, "--category")) {
        // An unknown id is refused before filtering; otherwise a typing error would look like a
        // category with no templates.
        if (!isCategory(*category)) {
            return usageError("unknown category '" + *category + "' (use one of: " + categoryIds() + ")");
        }
        filterTemplatesByCategory(listing, *category);
    }
    if (parsed.hasFlag("--json")) {
        printJson(templatesJson(listing), stdout);
    } else {
        printTemplateLines(listing, stdout);
    }
    return 0;
}

}  // namespace lumicel::cli
