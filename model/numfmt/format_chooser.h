#pragma once

// The vocabulary of a number-format chooser (categories, negative styles,
// choice lists, presets) and the building of codes from its settings. Codes
// are in the stored Spanish syntax.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/numfmt/openxml_codes.h"

namespace lumicel::model::numfmt {

enum class FormatCategory : std::int32_t {
    General = 0,
    Number = 1,
    Currency = 2,
    Accounting = 3,
    Date = 4,
    Time = 5,
    Percent = 6,
    Fraction = 7,
    Scientific = 8,
    Text = 9,
    Custom = 10,
};

struct CategoryInfo {
    FormatCategory category;
    std::string_view id;
    std::string_view label;
};

enum class NegativeStyle : std::int32_t { Minus = 0, Red = 1, MinusRed = 2, Parentheses = 3 };

struct FractionChoice {
    std::string_view code;
    std::string_view label;
};

struct FormatPreset {
    std::string_view id;
    std::string_view code;
    std::string_view label;
};

struct CodeOptions {
    std::int32_t decimals = 0;  // clamped to 0..30
    bool grouping = false;
    std::string currencySymbol;
    NegativeStyle negativeStyle = NegativeStyle::Minus;
    std::string customCode;
};

std::span<const FormatCategory> formatCategories();
std::string_view categoryId(FormatCategory category);
std::string_view categoryLabel(FormatCategory category);
std::optional<FormatCategory> parseFormatCategory(std::string_view id);

// Defined for the four styles only.
std::string_view negativeStyleId(NegativeStyle style);
std::optional<NegativeStyle> parseNegativeStyle(std::string_view id);

std::span<const std::string_view> dateCodeChoices();
std::span<const std::string_view> timeCodeChoices();
std::span<const std::string_view> currencySymbols();
std::span<const FractionChoice> fractionChoices();
std::span<const FormatPreset> formatPresets();
std::span<const BuiltinFormat> builtinFormats();

std::optional<std::string_view> presetCode(std::string_view id);

std::string buildCode(FormatCategory category, const CodeOptions& options);
std::string buildCode(std::string_view categoryId, const CodeOptions& options);
std::string applyNegativeStyle(const std::string& positive, NegativeStyle style);

// "General", every preset code, then `current` when it is new.
std::vector<std::string> codeChoices(std::string_view current);

// Appends unless empty or already listed.
void appendUnique(std::vector<std::string>& list, std::string_view text);

}  // namespace lumicel::model::numfmt
