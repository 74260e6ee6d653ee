/*
 * Converts formula text from a package and moves shared formulas to their dependent cells. Import
 * goes in two steps, function names first and renamed sheets after, and gathers warnings on the
 * way.
 */
#include "io/xlsx/xlsx_formula.h"

#include "formula/reference_rewriting.h"
#include "io/package/formula_dialect.h"
#include "io/xlsx/xlsx_sheet_names.h"

namespace lumicel::io::xlsx {

std::string importFormula(std::string_view text, std::vector<std::string>& warnings, const SheetRenames* renames) {
    while (!text.empty() && text.front() == '=') text.remove_prefix(1);
    std::vector<std::string> untranslated;
    std::string converted = formulaFromXlsx(text, &untranslated);
    for (const std::string& name : untranslated)
        warnings.push_back("Función desconocida \"" + name + "\": la fórmula se conserva pero dará #NAME? al recalcular");
    return renameSheetsInFormula(std::move(converted), renames);
}

std::string importFormula(std::string_view text, WarningList& warnings, const SheetRenames* renames) {
    // Warnings collect in a local list first, so both overloads share one conversion.
    std::vector<std::string> found;
    std::string converted = importFormula(text, found, renames);
    warnings.addAll(found);
    return converted;
}

std::string shiftSharedFormula(std::string_view masterText, int dRow, int dCol) {
    // The master may come with or without "="; the result has it either way.
    std::string text = masterText.starts_with('=') ? std::string(masterText) : "=" + std::string(masterText);
    // Offsets run from master to dependent: B2 to B5 is 3 rows and 0 columns. With no offset the
    // text is returned untouched.
    if (dRow == 0 && dCol == 0) return text;
    return formula::translateFormula(text, dRow, dCol, formula::FormulaLocale::Spanish);
}

}  // namespace lumicel::io::xlsx
