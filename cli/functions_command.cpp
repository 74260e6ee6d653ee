/*
 * Lists the spreadsheet functions as aligned text, a Markdown table or JSON. runFunctions checks
 * the arguments, builds one listing from the search, the exact name and the category, sorts it for
 * --en, and hands it to one of three printers, which keep the order they are given. The rows are
 * pointers, so filtering and sorting move no function data.
 */
#include "cli/functions_command.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "cli/command_files.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/options.h"
#include "core/json.h"

namespace lumicel::cli {

namespace {

constexpr std::array<std::string_view, 3> kFlags = {"--en", "--markdown", "--json"};
constexpr std::array<std::string_view, 2> kValues = {"--category", "--search"};

// Indexed by category value.
constexpr std::array<std::string_view, 8> kCategoryIds = {"math",   "logical", "text",        "information",
                                                          "date",   "lookup",  "statistical", "financial"};

// Changes only A to Z; the bytes of accented letters in UTF-8 pass through as they are.
std::string lowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

// Tries the ids first, without regard to ASCII case, so Math finds math; failing that,
// parseCategory gets the value as it was typed.
std::optional<formula::FunctionCategory> resolveCategory(const std::string& value) {
    const std::string lowered = lowerAscii(value);
    for (const formula::FunctionCategory category : formula::functionCategories()) {
        if (categoryId(category) == lowered) return category;
    }
    return formula::parseCategory(value);
}

std::string categoryChoices() {
    std::string list;
    for (const formula::FunctionCategory category : formula::functionCategories()) {
        if (!list.empty()) list += ", ";
        list += std::string(categoryId(category)) + " (" + std::string(formula::categoryName(category)) + ")";
    }
    return list;
}

// Code points: every byte that is not a UTF-8 continuation byte.
std::size_t displayWidth(std::string_view text) {
    // A continuation byte has 10 as its top bits. Í is C3 8D in UTF-8: C3 & C0 is C0 and counts,
    // 8D & C0 is 80 and does not, so the width is 1.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void writePadded(std::string_view text, std::size_t width) {
    // Written by length, as a string_view need not end in a null byte.
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Text that already fills the width gets no padding and is not cut.
    for (std::size_t n = displayWidth(text); n < width; ++n) std::fputc(' ', stdout);
}

void printFunctionsText(const FunctionListing& listing, bool englishFirst) {
    const auto first = [&](const formula::FunctionInfo* row) { return englishFirst ? row->english : row->spanish; };
    const auto second = [&](const formula::FunctionInfo* row) { return englishFirst ? row->spanish : row->english; };
    // A first pass finds the widest entry of each column, because no row can be padded before the
    // widths are known.
    std::size_t firstWidth = 0, secondWidth = 0, categoryWidth = 0;
    for (const formula::FunctionInfo* row : listing) {
        firstWidth = std::max(firstWidth, displayWidth(first(row)));
        secondWidth = std::max(secondWidth, displayWidth(second(row)));
        categoryWidth = std::max(categoryWidth, displayWidth(formula::categoryName(row->category)));
    }
    for (const formula::FunctionInfo* row : listing) {
        // Two more than the widest entry, so the columns stay at least two blanks apart.
        writePadded(first(row), firstWidth + 2);
        writePadded(second(row), secondWidth + 2);
        writePadded(formula::categoryName(row->category), categoryWidth + 2);
        std::fwrite(row->signature.data(), 1, row->signature.size(), stdout);
        std::fputc('\n', stdout);
    }
}

std::string escaped(std::string_view text) { return escapeMarkdown(text.size(), text.data()); }

}  // namespace

std::string_view categoryId(formula::FunctionCategory category) {
    // The order of the id table must match the enumerator values; a value past its end gives an
    // empty id instead of a read outside the table.
    const auto index = static_cast<std::size_t>(category);
    return index < kCategoryIds.size() ? kCategoryIds[index] : std::string_view();
}

std::string escapeMarkdown(std::size_t length, const char* text) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        // A bare | would end the table cell, so a|b becomes a\|b.
        if (text[i] == '|') out.push_back('\\');
        out.push_back(text[i]);
    }
    return out;
}

void functionsJson(const FunctionListing& listing) {
    core::Json document(core::Json::Type::Object);
    // total is the size of the whole catalog and count that of this listing, so a filter can make
    // them differ.
    document.set("total", formula::functionCatalog().size());
    document.set("count", listing.size());
    // set returns a reference to the stored array, so the pushes below go into document itself.
    core::Json& functions = document.set("functions", core::Json(core::Json::Type::Array));
    for (const formula::FunctionInfo* row : listing) {
        functions.push(core::Json::object({{"es", core::Json(row->spanish)},
                                           {"en", core::Json(row->english)},
                                           {"category", core::Json(categoryId(row->category))},
                                           {"categoryLabel", core::Json(formula::categoryName(row->category))},
                                           {"signature", core::Json(row->signature)},
                                           {"description", core::Json(row->description)}}));
    }
    printJson(document, stdout);
}

void printFunctionsMarkdown(const FunctionListing& listing, bool englishFirst) {
    std::fputs(englishFirst ? "| Inglés | Nombre | Categoría | Firma | Descripción |\n"
                            : "| Nombre | Inglés | Categoría | Firma | Descripción |\n",
               stdout);
    std::fputs("|---|---|---|---|---|\n", stdout);
    for (const formula::FunctionInfo* row : listing) {
        const std::string_view first = englishFirst ? row->english : row->spanish;
        const std::string_view second = englishFirst ? row->spanish : row->english;
        // The signature stands in backticks, yet a | in it still needs escaping, as Markdown
        // tables split a row at pipes even inside code.
        const std::string line = "| " + escaped(first) + " | " + escaped(second) + " | " +
                                 escaped(formula::categoryName(row->category)) + " | `" + escaped(row->signature) +
                                 "` | " + escaped(row->description) + " |\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
}

int runFunctions(const std::string* args, std::size_t count) {
    const ParsedArgs parsed = parseArgs(args, count, kFlags, kValues);
    if (!parsed.error.empty()) return usageError(parsed.error);
    if (!parsed.positional.empty()) {
        return usageError("unexpected argument '" + parsed.positional.front() + "' (use --search to filter by name)");
    }
    const bool json = parsed.hasFlag("--json");
    const bool markdown = parsed.hasFlag("--markdown");
    if (json && markdown) return usageError("--markdown and --json cannot be combined");
    std::optional<formula::FunctionCategory> category;
    if (const std::optional<std::string> value = optionValue(parsed, "--category")) {
        category = resolveCategory(*value);
        if (!category) return usageError("unknown category '" + *value + "'; use one of: " + categoryChoices());
    }

    const std::string query = optionValue(parsed, "--search").value_or("");
    FunctionListing listing = formula::searchFunctions(query);
    if (!query.empty()) {
        const formula::FunctionInfo* exact = formula::findFunctionInfo(query);
        // Compares addresses, so a function the search already found is not listed twice.
        if (exact && std::find(listing.begin(), listing.end(), exact) == listing.end()) {
            listing.insert(listing.begin(), exact);
        }
    }
    // Runs after the exact match was added, so that one is dropped too if its category differs.
    if (category) {
        std::erase_if(listing, [&](const formula::FunctionInfo* row) { return row->category != *category; });
    }
    const bool english = parsed.hasFlag("--en");
    if (english) {
        // Reorders the whole listing by English name, so an exact match put in front above moves
        // to its sorted place.
        std::stable_sort(listing.begin(), listing.end(),
                         [](const formula::FunctionInfo* a, const formula::FunctionInfo* b) {
                             return a->english < b->english;
                         });
    }

    if (json) {
        functionsJson(listing);
    } else if (markdown) {
        printFunctionsMarkdown(listing, english);
    } else {
        printFunctionsText(listing, english);
    }
    // Goes to stderr to keep stdout for the listing; JSON gets no notice, as its count of 0
    // already tells. An empty result still returns 0.
    if (listing.empty() && !json) std::fputs("no function matches\n", stderr);
    return 0;
}

}  // namespace lumicel::cli
