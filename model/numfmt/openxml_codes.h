#pragma once

// Number-format codes at the OpenXML boundary: the built-in ids, conversion
// between the stored Spanish syntax and the OpenXML syntax, and the test
// whether an OpenXML code shows dates or times.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumicel::model::numfmt {

struct BuiltinFormat {
    std::int32_t id;
    std::string_view code;  // OpenXML syntax
};

// The 28 built-in codes, in id order.
std::span<const BuiltinFormat> builtinFormatTable();

std::optional<std::string_view> builtinFormatCode(int id);
std::optional<int> builtinFormatId(std::string_view openXmlCode);

// Ids 27-36 and 50-58: dates that have no code in the table.
bool isBuiltinDateId(int id);

std::string convertCode(std::string_view code, bool toOpenXml);
std::string toOpenXmlCode(std::string_view code);
std::string fromOpenXmlCode(std::string_view code);

// One bracket, from "[" through "]".
std::string convertBracket(std::string_view bracket, bool toOpenXml);

std::string convertConditionNumber(std::string_view number, char sourceGroup, char sourceDecimal, char targetDecimal);

// Judged by the code's number sections: a text section after them does not count.
bool isDateTimeCodeOpenXml(std::string_view code);

}  // namespace lumicel::model::numfmt
