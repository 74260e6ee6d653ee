#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The user-facing list of the spreadsheet functions, with Spanish signatures
// and descriptions, and its searches. Searches ignore case and the accents of
// Spanish vowels.
namespace lumicel::formula {

enum class FunctionCategory : std::uint8_t {
    Math, Logical, Text, Information, DateTime, Lookup, Statistical, Financial,
};

struct FunctionInfo {
    std::string_view english;
    std::string_view spanish;
    FunctionCategory category;
    std::string_view signature;
    std::string_view description;
};

// The eight categories in display order.
std::span<const FunctionCategory> functionCategories();
// The Spanish display name; empty for an unknown value.
std::string_view categoryName(FunctionCategory category);

// All rows, grouped by category in display order.
std::span<const FunctionInfo> functionCatalog();
std::vector<const FunctionInfo*> functionsInCategory(FunctionCategory category);

// The row of a function named in either language, in any case; null when unknown.
const FunctionInfo* findFunctionInfo(std::string_view name);

// Canonical function-name form with the accents of Á, É, Í, Ó, Ú and Ü removed.
std::string foldForSearch(std::string_view text);

// The category whose whole display name the text names.
std::optional<FunctionCategory> parseCategory(std::string_view text);

// Rows whose Spanish name, English name or description contains the query.
std::vector<const FunctionInfo*> searchFunctions(std::string_view query);

// At most `limit` catalogued names (both languages and known Spanish
// alternatives) that begin with the prefix, in byte order.
std::vector<std::string_view> functionNameSuggestions(std::string_view prefix, std::size_t limit);

// Rows whose Spanish name begins with the prefix, ordered by folded Spanish name.
std::vector<const FunctionInfo*> functionsByPrefix(std::string_view prefix);

}  // namespace lumicel::formula
