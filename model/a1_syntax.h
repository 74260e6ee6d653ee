#pragma once

// Byte-level recognisers shared by the A1 parsers. They only split the
// text; the parsers give the parts their meaning and their limits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace lumicel::model::a1 {

inline bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

struct AddressParts {
    bool absCol = false;
    std::string_view letters;
    bool absRow = false;
    std::string_view digits;
};

// "$"? 1-3 letters "$"? 1+ digits, and nothing else.
std::optional<AddressParts> splitCellAddress(std::string_view text);
// "$"? 1-3 letters.
std::optional<std::string_view> splitColumnRef(std::string_view text);
// "$"? 1+ digits.
std::optional<std::string_view> splitRowRef(std::string_view text);

// Reads decimal digits, stopping once the value passes `cap`, so any
// number of digits is safe; the result is then above `cap`.
std::int64_t readBoundedNumber(std::string_view digits, std::int64_t cap);

// A text result or its message, when both alternatives are texts.
using TextOrMessage = std::variant<std::string, std::string>;
inline TextOrMessage textValue(std::string text) { return TextOrMessage(std::in_place_index<0>, std::move(text)); }
inline TextOrMessage textMessage(std::string text) { return TextOrMessage(std::in_place_index<1>, std::move(text)); }

// The text between double-quote characters, unescaped.
std::string quoteText(std::string_view text);

}  // namespace lumicel::model::a1
