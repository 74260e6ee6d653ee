#pragma once

// Reading of number-format codes into sections. Parsing never fails: every
// byte becomes a token, a section field, or is dropped by rule.

#include <string>
#include <string_view>
#include <vector>

#include "model/numfmt/format_code.h"
#include "model/numfmt/format_locale.h"

namespace lumicel::model::numfmt {

// The pieces between top-level ";" (quotes, brackets and escapes kept).
std::vector<std::string> splitSections(std::string_view code);

Section tokenizeSection(std::string_view piece, const FormatLocale& locale);

std::vector<Section> parseSections(std::string_view code, const FormatLocale& locale);

// Content between "[" and "]": elapsed field, condition, colour or currency.
void parseBracket(std::string_view content, const FormatLocale& locale, Section& section);

// Sign, digits, optional "." and digits; NaN when there is no digit.
double readBracketNumber(std::string_view text);

// Flags the "m" runs that mean minutes (after an hour, before seconds).
void markMinutes(Section& section);

}  // namespace lumicel::model::numfmt
