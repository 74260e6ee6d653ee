#pragma once

// Serial dates of the 1900 system shown through date and time sections.

#include <string>
#include <string_view>

#include "model/numfmt/format_code.h"
#include "model/numfmt/format_locale.h"

namespace lumicel::model::numfmt {

// "#####" outside the serials 0 to 2958465.
std::string renderDateTimeSection(const Section& section, const FormatLocale& locale, double value);

// Some section of the (Spanish) code shows dates or times.
bool isDateTimeCode(std::string_view code);

}  // namespace lumicel::model::numfmt
