#pragma once

// The part of a sheet that prints or paints by default: the cells that show
// something (a value, a formula, a border or a fill), widened to the merged
// areas that start inside them. Styled blanks that a writer spreads over
// whole rows and columns, column and row styles and sizes add nothing.

#include <optional>

#include "model/sheet.h"

namespace lumicel::layout {

// Nothing for a sheet with no such cell. One pass over the stored cells; each
// style is read once.
std::optional<model::CellRange> shownExtent(const model::Sheet& sheet);

// Whether cells of this style draw a mark of their own without any value.
bool styleDrawsMark(const core::Json& style);

}  // namespace lumicel::layout
