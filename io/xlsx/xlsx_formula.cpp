#include "io/xlsx/xlsx_formula.h"

#include "formula/reference_rewriting.h"
#include "io/package/formula_dialect.h"
#include "model/sheet_name.h"

namespace lumicel::io::xlsx {
namespace {

// Native text without "=" in and out; the token walk reads formulas with one.
std::string followRenames(const std::string& text, const SheetRenames& renames) {
    std::string rewritten = formula::mapReferenceTokens(
        "=" + text,
        [&renames](std::string_view reference) {
            const std::size_t prefix = formula::sheetPrefixLength(reference);
            if (prefix == 0) return std::string(reference);
            const auto found = renames.find(model::sheetNameKey(formula::prefixSheetName(reference)));
            if (found == renames.end()) return std::string(reference);
            return formula::quoteSheetName(found->second) + "!" + std::string(reference.substr(prefix));
        },
        formula::FormulaLocale::Spanish);
    return rewritten.substr(1);
}

}  // namespace

std::string importFormula(std::string_view text, std::vector<std::string>& warnings, const SheetRenames* renames) {
    while (!text.empty() && text.front() == '=') text.remove_prefix(1);
    std::vector<std::string> untranslated;
    std::string converted = formulaFromXlsx(text, &untranslated);
    for (const std::string& name : untranslated)
        warnings.push_back("Función desconocida \"" + name + "\": la fórmula se conserva pero dará #NAME? al recalcular");
    if (renames != nullptr && !renames->empty() && converted.find('!') != std::string::npos)
        converted = followRenames(converted, *renames);
    return converted;
}

std::string importFormula(std::string_view text, WarningList& warnings, const SheetRenames* renames) {
    std::vector<std::string> found;
    std::string converted = importFormula(text, found, renames);
    warnings.addAll(found);
    return converted;
}

std::string shiftSharedFormula(std::string_view masterText, int dRow, int dCol) {
    std::string text = masterText.starts_with('=') ? std::string(masterText) : "=" + std::string(masterText);
    if (dRow == 0 && dCol == 0) return text;
    return formula::translateFormula(text, dRow, dCol, formula::FormulaLocale::Spanish);
}

}  // namespace lumicel::io::xlsx
