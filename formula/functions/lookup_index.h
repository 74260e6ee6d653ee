#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "formula/functions/lookup_search.h"
#include "formula/value.h"

// Many formulas looking values up in one shared table: the positions of
// each number, text (upper-cased), boolean and blank of the searched row or
// column are kept, and an exact search answers from them instead of
// scanning. The answers are those of the scan, errors met first included.
namespace lumicel::formula {

// The first (with lastToFirst, the last) position whose cell an
// ExactMatcher(lookup, patterns) matches, or no position; an error cell
// the scan would meet before it is thrown. None when the line is not
// indexed or the lookup is a pattern (the caller scans).
std::optional<std::optional<std::size_t>> indexedExactMatch(const Value& lookup, const RangeLine& line, bool patterns,
                                                            bool lastToFirst);

}  // namespace lumicel::formula
