#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Spanish and English spreadsheet function names and their one canonical form.
namespace lumicel::formula {

struct FunctionNameTranslation {
    std::string_view spanish;
    std::string_view english;
};

// The fixed table of 182 rows, a row for every function the library
// registers; an English name may have two Spanish names, the preferred one first.
std::span<const FunctionNameTranslation> functionNameTranslations();

// Surrounding white space dropped and letters upper-cased; nothing else changes.
std::string normalizeFunctionName(std::string_view name);

// Exact-byte lookups in the table; callers pass canonical names.
std::optional<std::string_view> englishNameFor(std::string_view spanishName);
std::optional<std::string_view> spanishNameFor(std::string_view englishName);

// The English name of a Spanish name, or the canonical form of any other name.
std::string toEnglishFunctionName(std::string_view name);

// True when the text from `start` to its end reads h:mm, hh:mm, h:mm:ss or hh:mm:ss.
bool isClockTimeText(std::string_view text, std::size_t start);

}  // namespace lumicel::formula
