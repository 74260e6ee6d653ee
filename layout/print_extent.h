#pragma once

// The part of a sheet that prints or paints by default: the cells that show
// something (a value, a formula, a border or a fill not in the paper's
// white), widened to the merged
// areas that start inside them. Styled blanks that a writer spreads over
// whole rows and columns, column and row styles and sizes add nothing.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/sheet.h"

namespace lumicel::layout {

// Whether a stored cell shows something: a value, or a style that draws a
// mark without one. Each style is read once.
class ShowingCells {
public:
    explicit ShowingCells(const model::StyleTable& styles) : styles(styles), known(styles.size(), kUnknown) {}

    bool shows(const model::Cell& cell);

private:
    static constexpr std::int8_t kUnknown = -1;
    static constexpr std::int8_t kBlank = 0;
    static constexpr std::int8_t kDraws = 1;
    const model::StyleTable& styles;
    std::vector<std::int8_t> known;  // per style id
};

// Nothing for a sheet with no such cell. One pass over the stored cells; each
// style is read once.
std::optional<model::CellRange> shownExtent(const model::Sheet& sheet);

// Whether cells of this style draw a mark of their own without any value: a
// white fill draws none.
bool styleDrawsMark(const core::Json& style);

}  // namespace lumicel::layout
