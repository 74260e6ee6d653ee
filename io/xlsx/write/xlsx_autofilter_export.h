#pragma once

// A sheet's autofilter as the worksheet's autoFilter element, in the forms
// the import reads back; filters those forms cannot hold are left out.

#include <string>
#include <string_view>

#include "core/json.h"

namespace lumicel::io::xlsx {

// Empty when there is no usable range.
std::string writeAutoFilter(const core::Json& autofilter);
std::string customFilterXml(std::string_view operatorName, double value);
// "~" before every "*", "?" and "~".
std::string escapeFilterWildcards(std::string_view text);

}  // namespace lumicel::io::xlsx
