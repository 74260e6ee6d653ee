#pragma once

#include <cstddef>
#include <optional>

#include "formula/functions/lookup_search.h"
#include "formula/value.h"

// Many formulas looking numbers up in one shared table: the second exact
// search of the same cells builds an index of them, and later searches
// answer from it instead of scanning. The answers are those of the scan.
namespace lumicel::formula {

// The first cell equal to the number, or none; an error cell before it is
// thrown, as the scan would meet it first.
std::optional<std::size_t> indexedExactNumberMatch(const Range& range, const SearchVector& cells, double number);

}  // namespace lumicel::formula
