/*
 * Converts Json values, formulas and range lists into the text the rule, validation and filter
 * exports write. Numbers exist in two forms: jsonToText keeps the decimal point,
 * numberToNativeText uses the comma of native formulas. xlsxFormulaText takes a native formula the
 * whole way to escaped package text, so its result must not be escaped again.
 */
#include "io/xlsx/write/xlsx_extras_export_helpers.h"

#include <array>
#include <charconv>
#include <cmath>

#include "core/number_text.h"
#include "io/package/formula_dialect.h"
#include "io/package/xml_escape.h"
#include "io/xlsx/write/xlsx_export_types.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "io/xlsx/common/xlsx_sheet_names.h"

namespace lumicel::io::xlsx {

std::string numberToNativeText(double value) {
    std::string text = core::numberToString(value);
    for (char& c : text) {
        if (c == '.') c = ',';
    }
    return text;
}

std::string trimText(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\r\v\f";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

std::string jsonToText(const core::Json& value) {
    switch (value.type()) {
        case core::Json::Type::Number: {
            const double number = value.asNumber(0);
            if (std::isnan(number)) return "NAN";
            if (std::isinf(number)) return number > 0 ? "INF" : "-INF";
            // Whole numbers are printed in full, since the shortest form of 100000 would be
            // "1e+05". The limit of 1e15 also keeps the cast within long long; 1e20 goes on to
            // to_chars and gives "1e+20".
            if (number == std::trunc(number) && std::fabs(number) < 1e15) {
                return std::to_string(static_cast<long long>(number));
            }
            std::array<char, 64> buffer{};
            auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
            if (result.ec != std::errc()) return "0";
            return std::string(buffer.data(), result.ptr);
        }
        case core::Json::Type::String: return value.asString();
        case core::Json::Type::Bool: return value.asBool(false) ? "1" : "";
        default: return {};
    }
}

std::string jsonStringText(const core::Json& value) { return value.isString() ? value.asString() : std::string(); }

std::string xlsxFormulaText(std::string_view nativeFormula, const SheetRenames* renames) {
    while (!nativeFormula.empty() && nativeFormula.front() == '=') nativeFormula.remove_prefix(1);
    // Sheets are renamed while the formula is still native text, and escaping comes last so that
    // the dialect conversion sees plain quotes and comparison signs.
    const std::string renamed = renameSheetsInFormula(std::string(nativeFormula), renames);
    return xml::escape(formulaToXlsx(renamed, nullptr), false);
}

std::string quoteFormulaText(std::string_view text) { return quotedWith(text, '"'); }

std::optional<Sqref> sqrefFromRanges(const std::vector<std::string>& ranges) {
    std::optional<Sqref> result;
    for (const std::string& text : ranges) {
        const std::optional<model::CellRange> range = model::parseRange(text);
        if (!range) continue;
        const std::optional<std::string> formatted = cellFormRange(*range);
        if (!formatted) continue;
        // `first` is taken from the first range that both parses and formats, which need not be
        // the first list entry.
        if (!result) {
            result = Sqref{toUpperAscii(*formatted), *range};
        } else {
            result->text += " " + toUpperAscii(*formatted);
        }
    }
    return result;
}

const core::Json* presentMember(const core::Json& object, std::string_view key) {
    const core::Json* member = object.find(key);
    return member && !member->isNull() ? member : nullptr;
}

}  // namespace lumicel::io::xlsx
