#pragma once

// Display text of numbers, texts, booleans and dates under a format code,
// with the colour the code asks for. Formatting never fails.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "model/numfmt/format_code.h"
#include "model/numfmt/format_locale.h"

namespace lumicel::model::numfmt {

struct ParsedFormat;

struct FormattedValue {
    std::string text;
    std::optional<Rgb> color;
};

// Nothing, a number, a text or a boolean.
using DisplayValue = std::variant<std::monostate, double, std::string, bool>;

FormattedValue formatNumber(double x, std::string_view code, const FormatLocale& locale);
// For callers that resolve a code once and format many numbers with it.
FormattedValue formatNumber(double x, const ParsedFormat& format, const FormatLocale& locale);
FormattedValue formatText(std::string_view text, std::string_view code, const FormatLocale& locale);
FormattedValue formatValue(const DisplayValue& value, std::string_view code, const FormatLocale& locale);
FormattedValue booleanText(bool b, const FormatLocale& locale);

// A section's literals with the value in place of every "@".
std::string renderTextSection(const DisplayValue& value, const Section& section, const FormatLocale& locale);

}  // namespace lumicel::model::numfmt
