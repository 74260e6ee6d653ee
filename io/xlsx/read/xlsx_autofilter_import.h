#pragma once

// A worksheet's autoFilter element as the sheet's autofilter object.

#include <cstdint>
#include <string>

#include "core/json.h"
#include "io/package/xml_document.h"
#include "io/xlsx/common/xlsx_helpers.h"

namespace lumicel::io::xlsx {

// Null when the range is blank.
core::Json readAutoFilter(const xml::Node& autoFilter, WarningList& warnings);
std::string unsupportedFilterWarning(std::int64_t columnNumber);

}  // namespace lumicel::io::xlsx
