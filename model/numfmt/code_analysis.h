#pragma once

// Reading a stored (Spanish) code back into a chooser's settings, and adding
// or removing decimal places in every number section of a code.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/numfmt/format_chooser.h"

namespace lumicel::model::numfmt {

struct CodeAnalysis {
    FormatCategory category = FormatCategory::Custom;
    std::int32_t decimals = 2;
    bool grouping = false;
    std::string currencySymbol = "$";
    NegativeStyle negativeStyle = NegativeStyle::Minus;
    std::string code;
};

CodeAnalysis analyzeCode(std::string_view code);

// Positive `delta` adds decimals, negative removes them.
std::string adjustDecimals(std::string_view code, int delta);

}  // namespace lumicel::model::numfmt
