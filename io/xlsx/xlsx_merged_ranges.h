#pragma once

#include <string>
#include <vector>

namespace lumicel::io::xlsx {

// The stored merges that are ranges of two or more cells, in A1 form, minus
// any that shares a cell with one kept before it; one warning for the rest.
std::vector<std::string> exportableMergedRanges(const std::vector<std::string>& stored,
                                                std::vector<std::string>* warnings);

}  // namespace lumicel::io::xlsx
