#pragma once

// The shared string table and the first view of a worksheet.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/package/xml_document.h"
#include "model/sheet.h"

namespace lumicel::io::xlsx {

// Nothing when the part does not parse.
std::optional<std::vector<std::string>> readSharedStrings(std::string_view text);

void readSheetViews(const xml::Node& root, model::Sheet& sheet);

}  // namespace lumicel::io::xlsx
