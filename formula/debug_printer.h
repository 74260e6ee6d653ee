#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formula/node.h"

// One-line debug text of a formula tree: leaves in English formula syntax,
// operators in prefix form ("+(A1,2)", "Unary(-,A1)", "Percent(A1)").
namespace lumicel::formula {

std::string formulaToDebugText(const Node& root);
void appendDebugText(std::string& out, const Node& node);

// The text in double quotes with inner double quotes doubled.
std::string quoteStringLiteral(std::string_view text);
// "AB$5" style address.
std::string cellReferenceText(std::int32_t row, std::int32_t column, bool rowAbsolute, bool columnAbsolute);
// "" without a sheet, else the (quoted when needed) name and "!".
std::string sheetPrefixText(const core::OptionalText& sheet);

}  // namespace lumicel::formula
