#pragma once

// Element texts of the styles part (font, border, alignment) and the readers
// of style Json values and attribute formatters the whole XLSX writer uses.

#include <string>
#include <string_view>

#include "core/json.h"

namespace lumicel::io::xlsx {

// Numbers as themselves, booleans as 1/0, texts by their leading number (0
// when none); null, arrays and objects give the fallback.
double jsonNumber(const core::Json& value, double fallback);
// Texts are true unless empty or "0"; containers when not empty.
bool jsonTruthy(const core::Json& value);
// Numbers through numberText, texts unchanged, true as "1", others empty.
std::string jsonText(const core::Json& value);

// Attribute text of a number: whole numbers without decimals, others with at
// most six; non-finite values and "-0" give "0".
std::string numberText(double value);
// Eight upper-case hexadecimal digits, alpha first; "FF000000" for no colour.
std::string argbColor(std::string_view text);

std::string fontXml(const core::Json& font);
std::string solidFillXml(const core::Json& color);
std::string borderXml(const core::Json& border);
// Empty when every setting is the default.
std::string alignmentXml(const core::Json& align);

}  // namespace lumicel::io::xlsx
