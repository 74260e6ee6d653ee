#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formula/lexer.h"

// Rewriting of the reference tokens inside formula text ("=" included);
// every other byte of the text stays as it was. Text that is not a formula
// or does not lex comes back unchanged.
namespace lumicel::formula {

// One insertion (count > 0) or deletion (count < 0) of rows (axis 0) or
// columns (any other axis) from `position` on, in the named sheet.
struct StructureChange {
    std::int32_t axis = 0;
    std::int32_t position = 1;
    std::int32_t count = 0;
    std::string sheet;
};

struct ReferencePart {
    bool hasColumn = false;
    bool hasRow = false;
    bool columnAbsolute = false;
    bool rowAbsolute = false;
    std::int32_t column = 0;
    std::int32_t row = 0;
};

struct ParsedReference {
    std::string sheetPrefix;  // as written, closing "!" included
    std::vector<ReferencePart> parts;
};

// Moves relative rows and columns by the offsets; a reference pushed off the
// sheet becomes "#REF!" behind its sheet prefix.
std::string translateFormula(std::string_view text, int dRow, int dCol, FormulaLocale locale);
// The same for one parsed reference token.
std::string translateReference(ParsedReference reference, int dRow, int dCol);

// Follows an insertion or deletion of rows or columns. References with the
// changed sheet's prefix move, and so does every reference without a prefix:
// callers must pass only formulas that live on the changed sheet.
std::string adjustForInsertDelete(std::string_view text, const StructureChange& change,
                                  FormulaLocale locale);

// Every reference to the sheet becomes "#REF!".
std::string invalidateSheetReferences(std::string_view text, std::string_view sheetName,
                                      FormulaLocale locale);

std::string renameSheetInFormula(std::string_view text, std::string_view oldName,
                                 std::string_view newName, FormulaLocale locale);

// The name as it must stand before "!": bare when it is a simple Spanish
// identifier, else in single quotes with inner quotes doubled.
std::string quoteSheetName(std::string_view name);

// The walk shared by the rewriting operations: `replace` gets the text of each
// CELLREF and RANGE token and returns its new text.
std::string mapReferenceTokens(std::string_view text,
                               const std::function<std::string(std::string_view)>& replace,
                               FormulaLocale locale);

// Length of the sheet prefix including "!"; 0 without one.
std::size_t sheetPrefixLength(std::string_view reference);
// The prefix's sheet name, unquoted; empty when there is no valid prefix.
std::string prefixSheetName(std::string_view reference);
std::optional<ParsedReference> parseReferenceText(std::string_view reference);
std::string referenceToText(const ParsedReference& reference);
std::string invalidReferenceText(const ParsedReference& reference);
// Case-insensitive over Latin, Greek and Cyrillic letters.
bool sheetNamesEqual(std::string_view a, std::string_view b);

}  // namespace lumicel::formula
