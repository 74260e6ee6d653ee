#pragma once

// Sheet and table names are compared by a key that folds case code point by
// code point; callers trim the text they look up (25 white-space code points)
// with trimSheetName first.

#include <string>
#include <string_view>

namespace lumicel::model {

std::u32string trimCodePoints(std::u32string_view text);
std::string trimSheetName(std::string_view text);
std::string sheetNameKey(std::string_view text);

}  // namespace lumicel::model
