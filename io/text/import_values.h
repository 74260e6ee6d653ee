#pragma once

// Typing of imported texts, shared by the delimited-text and XML data
// importers: blank trimming, booleans, ISO dates, plain numbers and text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/cell.h"

namespace lumicel::io {

// Style ids of the table defaultImportStyles() builds.
inline constexpr int kImportHeaderStyle = 1;
inline constexpr int kImportDateStyle = 2;
inline constexpr int kImportDateTimeStyle = 3;

struct IsoDateValue {
    double serial = 0;  // in UTC when the text carries a zone
    bool hasTime = false;
};

// Space, TAB, LF, VT, CR and NUL; form feed is not blank.
constexpr bool isBlankByte(char c) {
    // One bit per blank byte value, 0 to 32.
    constexpr std::uint64_t kBlanks = (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\n') | (1ULL << '\v') |
                                      (1ULL << '\r') | (1ULL << '\0');
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && ((kBlanks >> byte) & 1) != 0;
}

// Inline: every imported field is trimmed, most of them more than once.
inline std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlankByte(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlankByte(text.back())) text.remove_suffix(1);
    return text;
}
void trimBlanks(std::u32string& text);

// Boolean, ISO date or date-time, plain number, else the trimmed text; nothing for a blank text.
std::optional<model::Cell> inferCellValue(std::string_view text);

// Optional sign, digits with an optional fraction and exponent, at most 15
// digits and no leading zero in a longer integer part.
bool isPlainNumberText(std::string_view text);

// What inferCellValue gives for a text isPlainNumberText accepts (no boolean
// or date looks so, and it has no blanks to trim): the number, or the text
// when the number is out of range. For callers that have just asked.
model::Cell plainNumberTextCell(std::string_view text);

// YYYY-MM-DD, optionally followed by a time of day and a zone.
std::optional<IsoDateValue> parseIsoDateText(std::string_view text);

// The trimmed text as a String cell in the header style.
std::optional<model::Cell> headerCell(std::string_view text);

}  // namespace lumicel::io
