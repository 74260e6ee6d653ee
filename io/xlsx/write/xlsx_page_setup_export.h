#pragma once

// A sheet's page setup as the worksheet's printOptions, pageMargins,
// pageSetup and headerFooter elements.

#include <string>
#include <string_view>

#include "model/sheet.h"

namespace lumicel::io::xlsx {

// Empty when the sheet has no page-setup object.
std::string writePageSetup(const model::Sheet& sheet);
// 9 (A4) for a key outside the table.
int paperSizeCode(std::string_view paperKey);

}  // namespace lumicel::io::xlsx
