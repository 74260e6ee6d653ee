/*
 * Converts between range text and CellRange in both directions and tests whether a position lies
 * in a range. Parsing picks one of three forms, cells, whole columns or whole rows, and expresses
 * each as four corner numbers. Formatting and the containment test first pass the range through
 * validateRange, because their comparisons need corners that are within limits and normalized. The
 * functions that return Checked carry a message on failure; those that return an optional drop it.
 */
#include <algorithm>

#include "model/a1_syntax.h"
#include "model/cell_address.h"

namespace lumicel::model {

namespace {

std::string rangeError(std::string_view text) { return "Rango inválido: " + a1::quoteText(text); }

// The pointer refers into result, so it is valid only while result lives. Null means success.
template <typename T>
const std::string* messageOf(const Checked<T>& result) {
    return result.index() == 1 ? &std::get<1>(result) : nullptr;
}

// Both sides of "L:R" must have the same form: cells, whole columns or whole rows.
Checked<CellRange> parseTwoSided(std::string_view whole, std::string_view left, std::string_view right) {
    // The form is tested before the values, so a well-formed address that the parser refuses
    // reports that parser's message and not the general range error.
    if (a1::splitCellAddress(left) && a1::splitCellAddress(right)) {
        auto first = parseCellAddressChecked(left);
        if (auto* message = messageOf(first)) return *message;
        auto last = parseCellAddressChecked(right);
        if (auto* message = messageOf(last)) return *message;
        const auto& a = std::get<CellAddress>(first);
        const auto& b = std::get<CellAddress>(last);
        return CellRange{a.row, a.col, b.row, b.col}.normalized();
    }
    auto leftLetters = a1::splitColumnRef(left);
    auto rightLetters = a1::splitColumnRef(right);
    if (leftLetters && rightLetters) {
        auto c1 = columnFromLetters(*leftLetters);
        if (auto* message = messageOf(c1)) return *message;
        auto c2 = columnFromLetters(*rightLetters);
        if (auto* message = messageOf(c2)) return *message;
        // Whole columns span every row: "B:D" becomes {1, 2, 1048576, 4}.
        return CellRange{1, std::get<0>(c1), kMaxRows, std::get<0>(c2)}.normalized();
    }
    auto leftDigits = a1::splitRowRef(left);
    auto rightDigits = a1::splitRowRef(right);
    if (leftDigits && rightDigits) {
        auto r1 = a1::readBoundedNumber(*leftDigits, kMaxRows);
        auto r2 = a1::readBoundedNumber(*rightDigits, kMaxRows);
        // Both numbers are checked before the casts to 32 bits below.
        for (auto r : {r1, r2}) {
            if (r < 1 || r > kMaxRows) {
                return "Fila fuera de límites en el rango " + a1::quoteText(whole) + " (debe estar entre 1 y 1048576)";
            }
        }
        // Whole rows span every column: "3:5" becomes {3, 1, 5, 16384}.
        return CellRange{static_cast<std::int32_t>(r1), 1, static_cast<std::int32_t>(r2), kMaxColumns}.normalized();
    }
    // Mixed forms such as "A1:C" match none of the three cases and end here.
    return rangeError(whole);
}

}  // namespace

// Limits are inclusive and apply to all four numbers. The corners may arrive in either order,
// since normalized() runs after the checks.
Checked<CellRange> validateRange(const CellRange& range) {
    auto within = [](std::int32_t v, std::int32_t limit) { return v >= 1 && v <= limit; };
    if (!within(range.row1, kMaxRows) || !within(range.row2, kMaxRows)) {
        return std::string("Rango inválido: filas fuera de límites (1..1048576)");
    }
    if (!within(range.col1, kMaxColumns) || !within(range.col2, kMaxColumns)) {
        return std::string("Rango inválido: columnas fuera de límites (1..16384)");
    }
    return range.normalized();
}

Checked<CellRange> parseRangeChecked(std::string_view text) {
    std::string_view t = trimWhitespace(text);
    if (t.empty()) return std::string("Rango inválido: cadena vacía");
    auto colons = std::count(t.begin(), t.end(), ':');
    // Refusing "A1:B2:C3" here means the find below meets the only colon.
    if (colons >= 2) return rangeError(text) + " (demasiados \":\")";
    // Without a colon only a cell address is accepted: "B2" becomes {2, 2, 2, 2}.
    if (colons == 0) {
        if (!a1::splitCellAddress(t)) return rangeError(text);
        auto address = parseCellAddressChecked(t);
        if (auto* message = messageOf(address)) return *message;
        const auto& a = std::get<CellAddress>(address);
        return CellRange{a.row, a.col, a.row, a.col};
    }
    auto colon = t.find(':');
    return parseTwoSided(text, t.substr(0, colon), t.substr(colon + 1));
}

std::optional<CellRange> parseRange(std::string_view text) {
    auto result = parseRangeChecked(text);
    if (result.index() != 0) return std::nullopt;
    return std::get<0>(result);
}

Checked<std::string> formatRangeChecked(const CellRange& range, bool cellFormOnly) {
    auto valid = validateRange(range);
    // Both alternatives of Checked<std::string> are strings, so textMessage and textValue have to
    // say which one is meant.
    if (auto* message = messageOf(valid)) return a1::textMessage(*message);
    const auto& r = std::get<0>(valid);
    // Columns are tested before rows, so a range over the whole sheet is written "A:XFD", or
    // "A1:XFD1048576" when cellFormOnly is set.
    if (!cellFormOnly && r.row1 == 1 && r.row2 == kMaxRows) {
        return a1::textValue(columnLetters(r.col1) + ":" + columnLetters(r.col2));
    }
    if (!cellFormOnly && r.col1 == 1 && r.col2 == kMaxColumns) {
        return a1::textValue(std::to_string(r.row1) + ":" + std::to_string(r.row2));
    }
    auto address = [](std::int32_t row, std::int32_t col) { return columnLetters(col) + std::to_string(row); };
    if (r.row1 == r.row2 && r.col1 == r.col2) return a1::textValue(address(r.row1, r.col1));
    return a1::textValue(address(r.row1, r.col1) + ":" + address(r.row2, r.col2));
}

std::optional<std::string> formatRange(const CellRange& range) {
    auto result = formatRangeChecked(range, false);
    if (result.index() != 0) return std::nullopt;
    return std::move(std::get<0>(result));
}

// Parses and formats again, so different spellings of one range meet in one text: "1:1048576"
// becomes "A:XFD".
std::optional<std::string> normalizeRangeText(std::string_view text) {
    auto range = parseRange(text);
    if (!range) return std::nullopt;
    return formatRange(*range);
}

// Only the range is validated. A row or column outside the sheet gives false, while a bad range
// gives a message.
Checked<bool> rangeContainsChecked(std::int32_t row, std::int32_t column, const CellRange& range) {
    auto valid = validateRange(range);
    if (auto* message = messageOf(valid)) return *message;
    const auto& r = std::get<0>(valid);
    bool inside = row >= r.row1 && row <= r.row2 && column >= r.col1 && column <= r.col2;
    return Checked<bool>(std::in_place_index<0>, inside);
}

}  // namespace lumicel::model
