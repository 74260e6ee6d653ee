#pragma once

// What the text exports say alike about what a text file cannot hold.

#include <string>
#include <string_view>

#include "model/sheet.h"

namespace lumicel::io {

// "Las fórmulas se exportan como valores: un archivo CSV no guarda fórmulas", for the named format.
std::string formulasAsValuesWarning(std::string_view format);

// True when some stored cell of the sheet has a formula.
bool hasFormulaCell(const model::Sheet& sheet);

}  // namespace lumicel::io
