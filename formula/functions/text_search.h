#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "formula/criteria.h"

// SEARCH with wildcards: the first offset in the text at which the pattern
// matches a beginning of the rest of the text.
namespace lumicel::formula {

// Both sides already upper-cased. Backtracking returns only to the most
// recent any-run, and a miss after an any-run ends the search, since no
// later offset can match where the pattern's tail already failed.
std::optional<std::size_t> findWildcardPattern(const std::vector<WildcardToken>& pattern, std::u16string_view text);

}  // namespace lumicel::formula
