#pragma once

// Formula text from a package into the native convention.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "io/xlsx/xlsx_helpers.h"

namespace lumicel::io::xlsx {

// Sheet names changed on import, by the key of the name as written.
using SheetRenames = std::unordered_map<std::string, std::string>;

// Native text without "="; untranslated function names are reported, and
// references to renamed sheets follow the new names.
std::string importFormula(std::string_view text, std::vector<std::string>& warnings,
                          const SheetRenames* renames = nullptr);

// The same, its warnings added straight to the import's list.
std::string importFormula(std::string_view text, WarningList& warnings, const SheetRenames* renames);

// A shared formula's master moved to a dependent cell; with "=".
std::string shiftSharedFormula(std::string_view masterText, int dRow, int dCol);

}  // namespace lumicel::io::xlsx
