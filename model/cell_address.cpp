/*
 * Converts between A1 text and row and column numbers, with their "$" markers, and moves an
 * address by an offset. Parsing splits the text, turns the letters into a column and then bounds
 * the row; formatting goes the other way. Row and column numbers to be formatted come in as
 * double, so that fractions, NaN and infinity are refused with a message before anything is
 * narrowed to 32 bits. Failures travel as the second alternative of Checked, which the optional
 * and plain-text forms drop.
 */
#include "model/cell_address.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/json.h"
#include "core/number_text.h"
#include "model/a1_syntax.h"

namespace lumicel::model {

namespace {

constexpr std::array<std::string_view, 25> kWhitespace = {
    "\t", "\n", "\v", "\f", "\r", " ",
    "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
    "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028",
    "\u2029", "\u202F", "\u205F", "\u3000", "\uFEFF",
};

// Both bounds count as inside. Callers rely on this test before they cast x to a 32-bit integer.
bool isWholeIn(double x, double low, double high) {
    return std::isfinite(x) && x == std::trunc(x) && x >= low && x <= high;
}

}  // namespace

// Orders rows and columns separately, so any two opposite corners work: {5, 1, 3, 9} becomes {3,
// 1, 5, 9}.
CellRange CellRange::normalized() const {
    return {std::min(row1, row2), std::min(col1, col2), std::max(row1, row2), std::max(col1, col2)};
}

std::string_view trimWhitespace(std::string_view text) {
    auto strip = [&text](bool front) {
        for (;;) {
            // Every white space either is one of these ASCII bytes or starts and
            // ends with a byte above 0x7F, so other ASCII edges end the search.
            if (text.empty()) return;
            const auto edge = static_cast<unsigned char>(front ? text.front() : text.back());
            if (edge < 0x80 && edge != ' ' && (edge < '\t' || edge > '\r')) return;
            auto match = std::find_if(kWhitespace.begin(), kWhitespace.end(), [&](std::string_view ws) {
                return front ? text.starts_with(ws) : text.ends_with(ws);
            });
            // The first byte of a non-ASCII letter gets past the quick test above and ends the
            // search here.
            if (match == kWhitespace.end()) return;
            if (front) {
                text.remove_prefix(match->size());
            } else {
                text.remove_suffix(match->size());
            }
        }
    };
    strip(true);
    strip(false);
    return text;
}

Checked<std::string> columnLettersChecked(double column) {
    if (!isWholeIn(column, 1, kMaxColumns)) {
        return a1::textMessage("Número de columna inválido: " + core::numberToString(column) +
                               " (debe ser un entero entre 1 y 16384)");
    }
    // Three letters are enough, as 16384 is XFD.
    char buffer[3];
    std::size_t start = sizeof buffer;
    auto n = static_cast<std::int32_t>(column);
    while (n > 0) {
        // The letters stand for 1 to 26 with no zero digit, hence the decrement before each
        // division. 28 gives 27 % 26 = 1, "B", and then n = 1 gives "A", so the text is "AB".
        --n;
        buffer[--start] = static_cast<char>('A' + n % 26);
        n /= 26;
    }
    return a1::textValue(std::string(buffer + start, sizeof buffer - start));
}

std::string columnLetters(std::int32_t column) {
    auto result = columnLettersChecked(static_cast<double>(column));
    if (result.index() != 0) return {};
    return std::move(std::get<0>(result));
}

Checked<std::int32_t> columnFromLetters(std::string_view letters) {
    // At most three letters keeps the sum at 18278 or less, so it cannot overflow before the limit
    // is tested.
    bool valid = !letters.empty() && letters.size() <= 3 && std::all_of(letters.begin(), letters.end(), a1::isAsciiLetter);
    if (!valid) {
        std::string message = "Letra de columna inválida: ";
        // The refused text may hold any bytes, so it is escaped; past this branch only ASCII
        // letters remain.
        core::appendJsonQuoted(message, letters);
        return message;
    }
    std::int32_t value = 0;
    for (char c : letters) {
        char upper = (c >= 'a') ? static_cast<char>(c - 'a' + 'A') : c;
        // For XFD the value goes 24, then 24 * 26 + 6 = 630, then 630 * 26 + 4 = 16384.
        value = value * 26 + (upper - 'A' + 1);
    }
    if (value > kMaxColumns) {
        return "Columna fuera de límites: " + a1::quoteText(letters) + " (la última columna es XFD = 16384)";
    }
    return value;
}

Checked<CellAddress> parseCellAddressChecked(std::string_view text) {
    auto parts = a1::splitCellAddress(text);
    if (!parts) return "Dirección inválida: " + a1::quoteText(text);
    // The column is judged before the row, so "ZZZ0" reports its column.
    auto column = columnFromLetters(parts->letters);
    if (auto* message = std::get_if<std::string>(&column)) return std::move(*message);
    std::int64_t row = a1::readBoundedNumber(parts->digits, kMaxRows);
    if (row < 1 || row > kMaxRows) {
        return "Fila fuera de límites en " + a1::quoteText(text) + " (debe estar entre 1 y 1048576)";
    }
    return CellAddress{static_cast<std::int32_t>(row), std::get<std::int32_t>(column), parts->absRow, parts->absCol};
}

std::optional<CellAddress> parseCellAddress(std::string_view text) {
    auto result = parseCellAddressChecked(trimWhitespace(text));
    if (auto* address = std::get_if<CellAddress>(&result)) return *address;
    return std::nullopt;
}

Checked<std::string> formatCellAddressChecked(double row, double column, bool absRow, bool absCol) {
    if (!isWholeIn(row, 1, kMaxRows)) {
        return a1::textMessage("Fila inválida: " + core::numberToString(row) +
                               " (debe ser un entero entre 1 y 1048576)");
    }
    auto letters = columnLettersChecked(column);
    // Both alternatives are std::string here, so only the index tells a text from a message.
    if (letters.index() == 1) return letters;
    std::string text;
    if (absCol) text += '$';
    text += std::get<0>(letters);
    if (absRow) text += '$';
    text += std::to_string(static_cast<std::int32_t>(row));
    return a1::textValue(std::move(text));
}

Checked<std::string> formatCellAddress(const CellAddress& address) {
    return formatCellAddressChecked(address.row, address.col, address.absRow, address.absCol);
}

Checked<std::optional<std::string>> translateCellAddress(std::string_view text, double rowOffset,
                                                         double columnOffset) {
    auto whole = [](double x) { return std::isfinite(x) && x == std::trunc(x); };
    if (!whole(rowOffset) || !whole(columnOffset)) {
        return "Desplazamiento inválido: (" + core::numberToString(rowOffset) + ", " +
               core::numberToString(columnOffset) + ") \u2014 se esperaban enteros";
    }
    auto parsed = parseCellAddressChecked(text);
    if (auto* message = std::get_if<std::string>(&parsed)) return std::move(*message);
    const auto& address = std::get<CellAddress>(parsed);
    // The sum is made in double, where an offset of 5e9 does not overflow, and is tested against
    // the sheet before it is narrowed. A marked part ignores its offset, though that offset still
    // had to be whole.
    double row = address.absRow ? address.row : address.row + rowOffset;
    double column = address.absCol ? address.col : address.col + columnOffset;
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) return std::optional<std::string>();
    // Row and column are whole and in bounds by now, so this holds a text and not a message.
    auto moved = formatCellAddressChecked(row, column, address.absRow, address.absCol);
    return std::optional<std::string>(std::move(std::get<0>(moved)));
}

}  // namespace lumicel::model
