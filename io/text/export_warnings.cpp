/*
 * Words the warning that a text format keeps no formulas, and finds out whether a sheet has one.
 */
#include "io/text/export_warnings.h"

namespace lumicel::io {

std::string formulasAsValuesWarning(std::string_view format) {
    return "Las fórmulas se exportan como valores: un archivo " + std::string(format) + " no guarda fórmulas";
}

bool hasFormulaCell(const model::Sheet& sheet) {
    // A formula with empty text does not count.
    for (const auto& [key, cell] : sheet.cells)
        if (cell.formula && !cell.formula->empty()) return true;
    return false;
}

}  // namespace lumicel::io
