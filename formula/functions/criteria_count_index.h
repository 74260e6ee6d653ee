#pragma once

#include <cstdint>
#include <optional>

#include "formula/criteria.h"
#include "formula/value.h"

// Many formulas counting matches of their own criterion in one shared range
// read from a sheet: the second count over the same cells sorts their
// numbers and tallies their other values once, and later counts answer from
// that, number criteria by binary search. The answers are those of the scan.
namespace lumicel::formula {

// The number of the range's positions matching the criterion, or none when
// the range is not one this index serves (the caller then scans).
std::optional<std::uint64_t> indexedCriterionCount(const Range& range, const ParsedCriterion& criterion);

}  // namespace lumicel::formula
