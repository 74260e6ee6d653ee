#pragma once

// The eval command: a formula is evaluated in the active sheet's last cell,
// which is emptied again afterwards, and cells named in a file are printed one
// a line, as displayed or, with --raw, as stored.

#include <string>

#include "edit/session.h"
#include "model/sheet.h"

namespace lumicel::cli {

// Evaluates the text in the active sheet's last cell and prints the value,
// with `oneLine` its line breaks and backslashes escaped as \n and \\; 0
// when printed, 1 when the engine refused the input. The cell is emptied
// again on both paths.
int evalFormula(edit::Session& session, const std::string& text, bool english, bool raw, bool oneLine = false);
// The stored value with raw (TRUE/FALSE, numbers with a point), else the displayed text.
std::string formatCellValue(edit::Session& session, const model::Sheet& sheet, int row, int column, bool raw);

}  // namespace lumicel::cli
