/*
 * Converts the typed scale, title rows and print area and reports the first field that is wrong.
 * Title rows have a single reader, readTitleRows: isValidTitleRows only asks whether it succeeded,
 * and parseTitleRows orders and limits its result. A text that validates therefore also parses.
 */
#include "model/page_setup_texts.h"

#include "core/number_text.h"
#include "model/cell_address.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace lumicel::layout {

namespace {

struct TitleRowNumbers {
    double first;
    double second;
};

// One side of "a:b": an optional "$" directly before one or more digits.
std::optional<double> readRowNumber(std::string_view side) {
    // Blanks are trimmed before the "$" is removed and not after, so "$ 1" fails the digit check.
    side = model::trimWhitespace(side);
    if (!side.empty() && side.front() == '$') side.remove_prefix(1);
    if (side.empty()) return std::nullopt;
    // A double takes long digit runs without integer overflow; toRow caps the value at the end.
    double value = 0;
    for (char c : side) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<TitleRowNumbers> readTitleRows(std::string_view text) {
    // Splits at the first colon, so "1:2:3" leaves "2:3" as the second side, which is no number.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto first = readRowNumber(text.substr(0, colon));
    const auto second = readRowNumber(text.substr(colon + 1));
    if (!first || !second) return std::nullopt;
    return TitleRowNumbers{*first, *second};
}

// The cap comes before the cast, because converting a double beyond the int32 range is undefined.
std::int32_t toRow(double row) { return row > 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(row); }

}  // namespace

std::int32_t scaleFromNumber(double x) {
    // Tested before clamping, so 0 means 100 and not the minimum of 10.
    if (x == 0 || std::isnan(x)) return 100;
    // Halves round up, and infinity is clamped to 400 before the cast.
    return static_cast<std::int32_t>(std::clamp(std::floor(x + 0.5), 10.0, 400.0));
}

std::int32_t parseScale(std::string_view text) { return scaleFromNumber(core::stringToNumber(text)); }

bool isValidTitleRows(std::string_view text) { return readTitleRows(text).has_value(); }

std::optional<std::pair<std::int32_t, std::int32_t>> parseTitleRows(std::string_view text) {
    const auto numbers = readTitleRows(text);
    if (!numbers) return std::nullopt;
    const double a = std::min(numbers->first, numbers->second);
    const double b = std::max(numbers->first, numbers->second);
    // At most ten rows repeat on every page.
    double first = a;
    // "5:100" becomes rows 5 to 14.
    double last = b - a > 9 ? a + 9 : b;
    // Row 0 does not exist, so the range starts at 1: "0:100" gives 1 to 10. For "0:0" the last
    // row is 0, below the first.
    if (a < 1) {
        first = 1;
        last = b - 1 > 9 ? 10 : b;
    }
    return std::pair{toRow(first), toRow(last)};
}

std::optional<std::string> optionalTrimmedText(std::string_view text) {
    const std::string_view trimmed = model::trimWhitespace(text);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

std::optional<PageSetupIssue> validatePageSetupTexts(std::string_view printArea, std::string_view titleRows) {
    printArea = model::trimWhitespace(printArea);
    titleRows = model::trimWhitespace(titleRows);
    // The string alternative of the result marks a rejected range. A blank field is valid, since
    // both fields are optional.
    if (!printArea.empty() && std::holds_alternative<std::string>(model::parseRangeChecked(printArea))) {
        return PageSetupIssue{0, "Área de impresión no válida. Usa un rango como A1:F30."};
    }
    if (!titleRows.empty() && !isValidTitleRows(titleRows)) {
        return PageSetupIssue{1, "Filas de título no válidas. Usa el formato 1:1 o 1:2."};
    }
    return std::nullopt;
}

}  // namespace lumicel::layout
