#pragma once

// The fixed order of the parts of a package: content types, relationships,
// document properties, the workbook and its parts, worksheets by number, then
// everything else.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumicel::io::zip {

inline constexpr std::uint64_t kUnrankedPart = UINT64_MAX;

// 0..8 for the fixed parts, N + 9 for worksheet N, kUnrankedPart for the rest;
// leading "/" and ASCII letter case ignored.
std::uint64_t partRank(std::string_view name);

std::vector<std::string> expectedPartNames(unsigned sheetCount, bool withSharedStrings);

}  // namespace lumicel::io::zip
