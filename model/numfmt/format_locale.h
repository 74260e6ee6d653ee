#pragma once

// Locale data of number formatting (marks, month and day names, boolean
// words) and the colour vocabulary of format codes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumicel::model::numfmt {

struct FormatLocale {
    std::string_view name;
    char decimal;
    char group;
    std::array<std::string_view, 12> monthNames;
    std::array<std::string_view, 12> shortMonthNames;
    std::array<std::string_view, 7> dayNames;       // Sunday first
    std::array<std::string_view, 7> shortDayNames;  // Sunday first
    std::string_view trueWord;
    std::string_view falseWord;
};

// 0xRRGGBB.
using Rgb = std::uint32_t;

const FormatLocale& esES();
const FormatLocale& enUS();

// enUS for exactly "en-US", esES for anything else.
const FormatLocale& formatLocaleByName(std::string_view name);

// Spanish or English colour name, ASCII case ignored.
std::optional<Rgb> colorByName(std::string_view name);

// Entry n (1..56) of the indexed palette.
std::optional<Rgb> paletteColor(std::int64_t n);

// The 56 palette entries, entry 1 first.
const Rgb* paletteColors();

// "#RRGGBB" of the low 24 bits.
std::string rgbToHex(std::uint32_t rgb);

}  // namespace lumicel::model::numfmt
