#pragma once

// What a section's tokens mean for number rendering, and the digit-string
// routines shared by the number renderers and the General form.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/numfmt/format_code.h"
#include "model/numfmt/format_locale.h"

namespace lumicel::model::numfmt {

struct FractionLayout {
    std::size_t slashIndex = 0;
    std::int32_t numeratorWidth = 0;
    std::int32_t denominatorWidth = 0;  // 0 when the denominator is written out
    std::string fixedDenominator;
    std::size_t numeratorStart = 0;
    std::size_t fractionEnd = 0;
};

struct NumberLayout {
    std::int32_t exponentIndex = -1;
    std::int32_t decimalIndex = -1;
    std::vector<char> integerPattern;
    std::vector<char> decimalPattern;
    std::vector<char> exponentPattern;
    bool grouping = false;
    std::int32_t thousandsScale = 0;
    std::int32_t percentCount = 0;
    std::optional<FractionLayout> fraction;
};

struct RoundedDigits {
    std::string integer;   // at least one digit, no leading zero
    std::string decimals;  // exactly the requested count
};

NumberLayout buildNumberLayout(const Section& section);

// The one display rounding: 15 significant digits, then half away from zero
// at the wanted decimal place.
RoundedDigits roundDigits(double value, std::int32_t decimals);

// "1.5e-7" -> "0.00000015"; other shapes come back unchanged.
std::string expandExponent(std::string_view text);

std::string applyIntegerPattern(std::string_view digits, const std::vector<char>& pattern, bool grouping,
                                const FormatLocale& locale);

std::string insertGroupMarks(std::string_view digits, char mark);

std::string applyDecimalPattern(std::string_view digits, const std::vector<char>& pattern);

std::string stripTrailingZeros(std::string text);

bool isAllDigits(std::string_view text);

constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace lumicel::model::numfmt
