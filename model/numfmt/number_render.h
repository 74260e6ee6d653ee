#pragma once

// Rendering of a number through a number section: fixed point, scientific
// or vulgar fraction. Renderers never write the number's own minus sign.

#include <string>

#include "model/numfmt/format_code.h"
#include "model/numfmt/format_locale.h"
#include "model/numfmt/number_layout.h"

namespace lumicel::model::numfmt {

struct RenderedNumber {
    std::string text;
    bool nonZero = false;  // a digit 1-9 is shown: the minus sign may be written
};

// `value` is taken as its absolute value.
RenderedNumber renderNumberSection(const Section& section, const FormatLocale& locale, const NumberLayout& layout,
                                   double value);
RenderedNumber renderNumberSection(const Section& section, const FormatLocale& locale, double value);

// The renderers below take the value already scaled for "%" and thousands.
RenderedNumber renderFixedNumber(const Section& section, const FormatLocale& locale, const NumberLayout& layout,
                                 double scaled);
RenderedNumber renderScientificNumber(const Section& section, const FormatLocale& locale, const NumberLayout& layout,
                                      double scaled);
RenderedNumber renderFractionNumber(const Section& section, const FractionLayout& fraction, double scaled);

}  // namespace lumicel::model::numfmt
