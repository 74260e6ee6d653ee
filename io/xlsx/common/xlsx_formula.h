#pragma once

// Formula text from a package into the native convention.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formula/reference_rewriting.h"
#include "io/xlsx/common/xlsx_helpers.h"

namespace lumicel::io::xlsx {

// Sheet names changed on import, by the key of the name as written.
using SheetRenames = std::unordered_map<std::string, std::string>;

// Native text without "="; untranslated function names are reported, and
// references to renamed sheets follow the new names.
std::string importFormula(std::string_view text, std::vector<std::string>& warnings,
                          const SheetRenames* renames = nullptr);

// The same, its warnings added straight to the import's list.
std::string importFormula(std::string_view text, WarningList& warnings, const SheetRenames* renames);

// A cell's formula, or a name's: what cannot be evaluated here (an unknown
// function, a table, another workbook, a span of sheets, a union or an
// intersection of ranges, a function at a range's end) is said to keep the
// value the file stored for the cell, or for the cells that use the name.
std::string importCellFormula(std::string_view text, WarningList& warnings, const SheetRenames* renames);
// An array formula as a cell holds it: "{=...}", which is not evaluated
// here, so that the cell keeps its stored value.
std::string importArrayFormula(std::string_view text, WarningList& warnings, const SheetRenames* renames);
// The native text without "=" inside an array formula's braces; none for any other formula.
std::optional<std::string_view> arrayFormulaBody(std::string_view formula);

// A shared formula's master, read once, so that moving it to each of its
// dependents only rewrites its references.
class SharedFormulaShift {
public:
    // Offsets from the master to the cells of its range, inclusive.
    struct Bounds {
        int minRow = 0;
        int maxRow = 0;
        int minCol = 0;
        int maxCol = 0;
    };

    // Native text, with or without "=".
    explicit SharedFormulaShift(std::string_view masterText);
    // The formula moved by the offsets; with "=".
    std::string shifted(int dRow, int dCol) const;
    // Bytes that no move within the bounds exceeds: what each dependent may
    // hold, known before any is built.
    std::size_t longestShift(const Bounds& bounds) const;

private:
    struct Reference {
        std::string written;
        std::optional<formula::ParsedReference> parsed;
    };
    std::string text_;                 // with "="
    std::vector<std::string> between_;  // the text around the references: one more than them
    std::vector<Reference> references_;
    bool prepared_ = false;            // false: each move reads the text again
};

// A shared formula's master moved to a dependent cell; with "=".
std::string shiftSharedFormula(std::string_view masterText, int dRow, int dCol);

}  // namespace lumicel::io::xlsx
