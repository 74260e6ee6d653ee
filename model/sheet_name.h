#pragma once

// Sheet and table names are compared by a key that folds case code point by
// code point; callers trim the text they look up (25 white-space code points)
// with trimSheetName first.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace lumicel::model {

std::u32string trimCodePoints(std::u32string_view text);
std::string trimSheetName(std::string_view text);
std::string sheetNameKey(std::string_view text);

inline constexpr std::size_t kMaxSheetNameUnits = 31;
// No sheet name may hold one of these.
inline constexpr std::string_view kForbiddenSheetNameCharacters = "\\/?*[]:";

// The base followed by " (n)" for the first n from `first` whose key
// `isTaken` refuses, the base cut so that the name keeps 31 UTF-16 units;
// with that n.
std::pair<std::string, std::uint64_t> numberedSheetName(std::u32string_view base, std::uint64_t first,
                                                        const std::function<bool(const std::string&)>& isTaken);

}  // namespace lumicel::model
