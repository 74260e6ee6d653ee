#pragma once

// Small helpers shared by the XLSX reader: OOXML attribute values, cell text
// escapes and the size units of the model.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "io/package/xml_document.h"
#include "io/warning_list.h"

namespace lumicel::io::xlsx {

void addWarningOnce(std::vector<std::string>* warnings, std::string text);

// Space, TAB, CR and LF only.
std::string_view trimXmlSpace(std::string_view text);
bool startsWith(std::string_view text, std::string_view prefix);
std::string toUpperAscii(std::string_view text);

// The longest leading number, truncated and saturated to int; 0 when none.
int parseIntAttribute(std::string_view text);
int intAttribute(const xml::Node& element, std::string_view localName);
// The whole trimmed text as a number (one leading "+" allowed).
std::optional<double> parseNumberAttribute(std::string_view text);
// True only for exactly "1" or "true".
bool parseBoolAttribute(const std::optional<std::string_view>& value);
bool attributeFlag(const xml::Node& element, std::string_view localName);

// The whole trimmed text as a 64-bit integer (one leading "+" allowed).
std::optional<std::int64_t> parseIntegerText(std::string_view text);
// Digits with an optional "-", the given decimal mark and an exponent; finite only.
std::optional<double> parseDecimalText(std::string_view text, char decimalMark);

// The content of one double-quoted literal with "" undone; none for any other text.
std::optional<std::string> unquoteStringLiteral(std::string_view text);
// An operand of a native rule formula: Number, plain String, Bool, or "=" formula String.
core::Json valueFromFormulaText(std::string_view text);
// The upper-cased pieces between runs of space, TAB, CR and LF.
core::Json rangesFromSqref(std::string_view text);

// "_xHHHH_" escapes of cell text.
std::string decodeEscapes(std::string_view text);
// The text of an "is" or "si" element: its "t", else its rich runs joined.
std::string inlineStringText(const xml::Node& element);

}  // namespace lumicel::io::xlsx
