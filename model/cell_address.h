#pragma once

// A1 notation: sheet limits, column letters, cell addresses with "$" markers,
// ranges of cells, whole columns and whole rows, and sheet-qualified
// references. Failures are Spanish messages returned as values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace lumicel::model {

inline constexpr std::int32_t kMaxRows = 1048576;
inline constexpr std::int32_t kMaxColumns = 16384;

struct CellAddress {
    std::int32_t row = 1;
    std::int32_t col = 1;
    bool absRow = false;
    bool absCol = false;
};

// 1-based and inclusive; the record accepts any values, only the checked
// operations apply the sheet limits.
struct CellRange {
    std::int32_t row1 = 1;
    std::int32_t col1 = 1;
    std::int32_t row2 = 1;
    std::int32_t col2 = 1;

    CellRange normalized() const;
    bool operator==(const CellRange&) const = default;
};

struct QualifiedRange {
    std::optional<std::string> sheet;
    CellRange range;
};

template <typename T>
using Checked = std::variant<T, std::string>;

// Strips the 25 white-space code points (tabs, blanks, no-break and
// typographic spaces, line and paragraph separators, U+3000, U+FEFF).
std::string_view trimWhitespace(std::string_view text);

Checked<std::string> columnLettersChecked(double column);
// The empty text outside 1..16384.
std::string columnLetters(std::int32_t column);
Checked<std::int32_t> columnFromLetters(std::string_view letters);

// The text is used exactly as passed.
Checked<CellAddress> parseCellAddressChecked(std::string_view text);
// Trims the text first.
std::optional<CellAddress> parseCellAddress(std::string_view text);
Checked<std::string> formatCellAddressChecked(double row, double column, bool absRow, bool absCol);
Checked<std::string> formatCellAddress(const CellAddress& address);

Checked<CellRange> validateRange(const CellRange& range);
// No sheet prefix; whole columns ("A:C") and whole rows ("3:5") allowed.
Checked<CellRange> parseRangeChecked(std::string_view text);
std::optional<CellRange> parseRange(std::string_view text);
// With cellFormOnly, whole columns and rows are written as cell ranges.
Checked<std::string> formatRangeChecked(const CellRange& range, bool cellFormOnly);
std::optional<std::string> formatRange(const CellRange& range);
std::optional<std::string> normalizeRangeText(std::string_view text);
Checked<bool> rangeContainsChecked(std::int32_t row, std::int32_t column, const CellRange& range);

// No text and no message when the moved cell falls off the sheet.
Checked<std::optional<std::string>> translateCellAddress(std::string_view text, double rowOffset,
                                                         double columnOffset);

// Whether a sheet name can be written without quotes.
bool isBareSheetName(std::string_view name);
// An optional "Hoja1!" or "'Mi hoja'!" prefix, then a range.
Checked<QualifiedRange> parseQualifiedRange(std::string_view text);

}  // namespace lumicel::model
