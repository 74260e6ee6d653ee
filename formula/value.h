#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The value model of formulas: what every evaluation step yields and every
// spreadsheet function receives.
namespace lumicel::formula {

enum class ErrorCode : std::uint8_t { Null, Div0, Value, Ref, Name, Num, NA, Circular };

// English literal of the code; unknown codes read as "#VALUE!".
std::string_view errorText(ErrorCode code);
// Spanish literal of the code; unknown codes read as "#¡VALOR!".
std::string_view errorTextEs(ErrorCode code);
// The ERROR.TYPE number: code + 1, and 0 for the circular error and unknown codes.
int errorTypeNumber(ErrorCode code);

// An error literal (either language, ASCII letters in any case) at the start
// of the text, with the number of bytes it covers.
std::optional<std::pair<ErrorCode, std::size_t>> matchErrorLiteral(std::string_view text);
// The code when the whole text, untrimmed, is one error literal.
std::optional<ErrorCode> parseErrorCode(std::string_view text);

// Length in UTF-16 code units, the unit of the text functions.
std::size_t utf16Length(std::string_view text);

struct Blank {
    friend bool operator==(Blank, Blank) { return true; }
};
struct Omitted {
    friend bool operator==(Omitted, Omitted) { return true; }
};

struct Value;

// A rectangular block of values in row-major order: an array or the
// contents of a cell range. Copies share the immutable elements.
struct Range {
    std::shared_ptr<const std::vector<Value>> elements;
    std::uint64_t rows = 0;
    std::uint64_t cols = 0;
    std::optional<std::string> sheet;
    std::int32_t originRow = 1;
    std::int32_t originCol = 1;

    // Throws std::out_of_range outside the block.
    const Value& at(std::size_t row, std::size_t col) const;
    // The elements, or one shared empty vector when there are none.
    const std::vector<Value>& cells() const;

    friend bool operator==(const Range& a, const Range& b);
};

// The alternatives' order is part of the contract: index 1 marks an
// omitted argument, index 6 an array or range.
using ValueVariant = std::variant<Blank, Omitted, double, std::string, bool, ErrorCode, Range>;

struct Value : ValueVariant {
    using ValueVariant::ValueVariant;
    using ValueVariant::operator=;
    Value() = default;

    friend bool operator==(const Value& a, const Value& b);
};

// Throws std::invalid_argument when rows * cols is not the number of cells
// (a product that overflows 64 bits never matches). Nested ranges become #VALUE!.
Range makeRangeValue(std::uint64_t rows, std::uint64_t cols, std::vector<Value> cells,
                     std::optional<std::string> sheet, std::int32_t originRow,
                     std::int32_t originCol);
Range makeArrayValue(std::uint64_t rows, std::uint64_t cols, std::vector<Value> cells);

// UTF-16 length of a text value; 0 for the other alternatives.
std::size_t valueTextLength(const Value& value);

enum class ComputedKind : std::uint8_t { Number, Text, Boolean, Error };

// What a formula cell stores once its evaluation has finished.
struct ComputedValue {
    ComputedKind kind = ComputedKind::Number;
    double number = 0;
    std::string text;
    bool boolean = false;
    ErrorCode error = ErrorCode::Value;
};

ComputedValue toComputedCellValue(const Value& value);

}  // namespace lumicel::formula
