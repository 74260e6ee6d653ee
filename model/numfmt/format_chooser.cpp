/*
 * Holds the fixed choices of a number-format chooser and turns its settings into format codes.
 * buildCode picks a pattern by category, adds the decimals and the currency symbol, and for
 * numbers and currencies passes the result to applyNegativeStyle for a second section. Symbols are
 * first run through the tokenizer, so that letters with a meaning in codes are protected. The
 * tables are constant, and the lists and texts handed out are views into static storage.
 */
#include "model/numfmt/format_chooser.h"

#include <algorithm>
#include <array>

#include "model/numfmt/format_parser.h"

namespace lumicel::model::numfmt {

namespace {

// Entries must stay in the order of the enum values, because categoryInfo uses the value as an
// index.
constexpr std::array<CategoryInfo, 11> kCategories{{
    {FormatCategory::General, "general", "General"},
    {FormatCategory::Number, "numero", "Número"},
    {FormatCategory::Currency, "moneda", "Moneda"},
    {FormatCategory::Accounting, "contabilidad", "Contabilidad"},
    {FormatCategory::Date, "fecha", "Fecha"},
    {FormatCategory::Time, "hora", "Hora"},
    {FormatCategory::Percent, "porcentaje", "Porcentaje"},
    {FormatCategory::Fraction, "fraccion", "Fracción"},
    {FormatCategory::Scientific, "cientifica", "Científica"},
    {FormatCategory::Text, "texto", "Texto"},
    {FormatCategory::Custom, "personalizada", "Personalizada"},
}};

constexpr std::array<FormatCategory, 11> kCategoryValues{
    FormatCategory::General,    FormatCategory::Number, FormatCategory::Currency, FormatCategory::Accounting,
    FormatCategory::Date,       FormatCategory::Time,   FormatCategory::Percent,  FormatCategory::Fraction,
    FormatCategory::Scientific, FormatCategory::Text,   FormatCategory::Custom,
};

// The position is the NegativeStyle value; both conversions below cast between the two, so the
// order must match the enum.
constexpr std::array<std::string_view, 4> kNegativeStyleIds{"menos", "rojo", "menos-rojo", "parentesis"};

// Spanish codes write the year with a. The quotes around "de" keep its d from being read as a day.
constexpr std::array<std::string_view, 9> kDateCodes{
    "dd/mm/aaaa",
    "d/m/aa",
    "dd/mm/aa",
    "dd-mmm-aa",
    "dd-mmm",
    "mmm-aa",
    "d \"de\" mmmm \"de\" aaaa",
    "dddd, d \"de\" mmmm \"de\" aaaa",
    "dd/mm/aaaa hh:mm",
};

constexpr std::array<std::string_view, 7> kTimeCodes{
    "hh:mm:ss", "h:mm", "hh:mm", "h:mm AM/PM", "h:mm:ss AM/PM", "[h]:mm:ss", "mm:ss",
};

// The empty entry stands for no symbol; buildCode then leaves out the symbol and the space beside
// it.
constexpr std::array<std::string_view, 6> kCurrencySymbols{"$", "US$", "€", "£", "¥", ""};

constexpr std::array<FractionChoice, 9> kFractionChoices{{
    {"# ?/?", "Hasta un dígito (1/4)"},
    {"# ?\?/??", "Hasta dos dígitos (21/25)"},
    {"# ?\?\?/???", "Hasta tres dígitos (312/943)"},
    {"# ?/2", "Como mitades (1/2)"},
    {"# ?/4", "Como cuartos (2/4)"},
    {"# ?/8", "Como octavos (4/8)"},
    {"# ?\?/16", "Como dieciseisavos (8/16)"},
    {"# ?/10", "Como décimas (3/10)"},
    {"# ?\?/100", "Como centésimas (30/100)"},
}};

// Codes use the Spanish signs: a point groups thousands and a comma starts the decimals.
constexpr std::array<FormatPreset, 11> kPresets{{
    {"general", "General", "General"},
    {"number", "#.##0,00", "Número"},
    {"currency", "$ #.##0,00", "Moneda"},
    {"accounting", "_-$ * #.##0,00_-", "Contabilidad"},
    {"dateShort", "dd/mm/aaaa", "Fecha corta"},
    {"dateLong", "dddd, d \"de\" mmmm \"de\" aaaa", "Fecha larga"},
    {"time", "hh:mm:ss", "Hora"},
    {"percent", "0,00%", "Porcentaje"},
    {"fraction", "# ?/?", "Fracción"},
    {"scientific", "0,00E+00", "Científica"},
    {"text", "@", "Texto"},
}};

constexpr std::string_view kEuro = "€";

// Returns null for a value cast from outside the enum; the id and label lookups then fall back to
// General.
const CategoryInfo* categoryInfo(FormatCategory category) {
    const auto index = static_cast<std::int32_t>(category);
    return index >= 0 && index < static_cast<std::int32_t>(kCategories.size())
               ? &kCategories[static_cast<std::size_t>(index)]
               : nullptr;
}

// Comparing the joined text with the symbol catches characters that the tokenizer drops or
// changes. Color, condition and fill are kept on the section and not among its tokens, so they are
// tested separately.
bool staysLiteral(std::string_view symbol) {
    const Section section = tokenizeSection(symbol, esES());
    std::string shown;
    for (const Token& token : section.tokens) {
        if (token.kind != TokenKind::Literal) return false;
        shown += token.text;
    }
    return shown == symbol && !section.color && !section.condition.present && !section.fill;
}

// The symbol as code text that shows it unchanged: as written when every
// character is already literal, else in a currency bracket ("[$US$]", whose
// "S" would otherwise read as seconds), else escaped character by character.
std::string currencyCode(std::string_view symbol) {
    if (staysLiteral(symbol)) return std::string(symbol);
    // A "]" would close the bracket early, and a "-" would start its locale part.
    if (symbol.find_first_of("-]") == std::string_view::npos) return "[$" + std::string(symbol) + "]";
    // "S-" ends up here, since S reads as seconds and "-" rules out the bracket; it becomes
    // "\S\-".
    std::string escaped;
    for (char c : symbol) {
        // Continuation bytes stay with their lead byte.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// For 2 decimals it makes three zeros and turns the first into the comma, giving ",00". Zero or
// negative counts give no comma at all, and 45 is held to 30.
std::string decimalPart(std::int32_t decimals) {
    const std::int32_t count = std::clamp(decimals, 0, 30);
    if (count == 0) return {};
    std::string part(static_cast<std::size_t>(count) + 1, '0');
    part[0] = ',';
    return part;
}

}  // namespace

std::span<const FormatCategory> formatCategories() { return kCategoryValues; }

std::string_view categoryId(FormatCategory category) {
    const CategoryInfo* info = categoryInfo(category);
    return info ? info->id : kCategories[0].id;
}

std::string_view categoryLabel(FormatCategory category) {
    const CategoryInfo* info = categoryInfo(category);
    return info ? info->label : kCategories[0].label;
}

std::optional<FormatCategory> parseFormatCategory(std::string_view id) {
    for (const CategoryInfo& info : kCategories) {
        // The match is exact, so "General" with a capital is not found while "general" is.
        if (info.id == id) return info.category;
    }
    return std::nullopt;
}

std::string_view negativeStyleId(NegativeStyle style) { return kNegativeStyleIds[static_cast<std::size_t>(style)]; }

std::optional<NegativeStyle> parseNegativeStyle(std::string_view id) {
    for (std::size_t i = 0; i < kNegativeStyleIds.size(); ++i) {
        if (kNegativeStyleIds[i] == id) return static_cast<NegativeStyle>(i);
    }
    return std::nullopt;
}

std::span<const std::string_view> dateCodeChoices() { return kDateCodes; }
std::span<const std::string_view> timeCodeChoices() { return kTimeCodes; }
std::span<const std::string_view> currencySymbols() { return kCurrencySymbols; }
std::span<const FractionChoice> fractionChoices() { return kFractionChoices; }
std::span<const FormatPreset> formatPresets() { return kPresets; }
std::span<const BuiltinFormat> builtinFormats() { return builtinFormatTable(); }

std::optional<std::string_view> presetCode(std::string_view id) {
    for (const FormatPreset& preset : kPresets) {
        if (preset.id == id) return preset.code;
    }
    return std::nullopt;
}

// Each category reads only some of the options: decimals count for numbers, currency, accounting,
// percent and scientific, while grouping matters for Number alone.
std::string buildCode(FormatCategory category, const CodeOptions& options) {
    const std::string decimals = decimalPart(options.decimals);
    const std::string_view symbol = options.currencySymbol;
    // customCode replaces the default for dates, times, fractions and custom codes; the other
    // categories ignore it.
    const auto orDefault = [&](std::string_view fallback) {
        return options.customCode.empty() ? std::string(fallback) : options.customCode;
    };
    switch (category) {
        case FormatCategory::General: return "General";
        case FormatCategory::Number:
            return applyNegativeStyle((options.grouping ? "#.##0" : "0") + decimals, options.negativeStyle);
        // Thousands are grouped whatever `grouping` says. The euro sign follows the number, as in
        // "#.##0,00 €"; other symbols precede it, as in "[$US$] #.##0,00".
        case FormatCategory::Currency: {
            const std::string number = "#.##0" + decimals;
            std::string positive = number;
            if (symbol == kEuro) {
                positive = number + " " + std::string(symbol);
            } else if (!symbol.empty()) {
                positive = currencyCode(symbol) + " " + number;
            }
            return applyNegativeStyle(positive, options.negativeStyle);
        }
        // The negative style is not applied here. "_-" leaves the width of a minus at each edge,
        // and "* " fills the gap with spaces, so US$ with 2 decimals gives "_-[$US$] *
        // #.##0,00_-".
        case FormatCategory::Accounting:
            if (symbol.empty()) return "_-* #.##0" + decimals + "_-";
            if (symbol == kEuro) return "_-* #.##0" + decimals + " €_-";
            return "_-" + currencyCode(symbol) + " * #.##0" + decimals + "_-";
        case FormatCategory::Date: return orDefault("dd/mm/aaaa");
        case FormatCategory::Time: return orDefault("hh:mm:ss");
        case FormatCategory::Percent: return "0" + decimals + "%";
        case FormatCategory::Fraction: return orDefault("# ?/?");
        case FormatCategory::Scientific: return "0" + decimals + "E+00";
        case FormatCategory::Text: return "@";
        case FormatCategory::Custom: return orDefault("General");
    }
    // Reached only by a value outside the enum.
    return "General";
}

std::string buildCode(std::string_view id, const CodeOptions& options) {
    const std::optional<FormatCategory> category = parseFormatCategory(id);
    // An unknown id gives General instead of an error.
    return category ? buildCode(*category, options) : std::string("General");
}

// `positive` must be a single section, or the appended part would not be the second one, which is
// used for negatives. No minus is added to a second section automatically: Red turns "0" into
// "0;[Rojo]0" and shows -5 as a red 5, while MinusRed writes the sign itself. Minus keeps one
// section, for which sectionFor asks for the sign.
std::string applyNegativeStyle(const std::string& positive, NegativeStyle style) {
    switch (style) {
        case NegativeStyle::Red: return positive + ";[Rojo]" + positive;
        case NegativeStyle::MinusRed: return positive + ";[Rojo]-" + positive;
        case NegativeStyle::Parentheses: return positive + ";(" + positive + ")";
        case NegativeStyle::Minus: break;
    }
    return positive;
}

std::vector<std::string> codeChoices(std::string_view current) {
    std::vector<std::string> choices{"General"};
    // The preset "General" repeats the first entry and is dropped by appendUnique.
    for (const FormatPreset& preset : kPresets) appendUnique(choices, preset.code);
    appendUnique(choices, current);
    return choices;
}

void appendUnique(std::vector<std::string>& list, std::string_view text) {
    // Compares exact text, so codes that differ only in case are both kept. The order of the list
    // is the order of arrival.
    if (text.empty() || std::find(list.begin(), list.end(), text) != list.end()) return;
    list.emplace_back(text);
}

}  // namespace lumicel::model::numfmt
