#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "formula/built_once.h"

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
class RangeStorage;

// A rectangular block of values in row-major order: an array or the
// contents of a cell range. Copies share the immutable elements, which are
// held either densely or, for a large block with few cells, as only the
// positions that hold something.
struct Range {
    // Shares the storage's lifetime, so caches can key on it; it points at
    // the dense elements once they exist.
    std::shared_ptr<const std::vector<Value>> elements;
    std::uint64_t rows = 0;
    std::uint64_t cols = 0;
    std::optional<std::string> sheet;
    std::int32_t originRow = 1;
    std::int32_t originCol = 1;
    std::shared_ptr<const RangeStorage> storage;
    // The size as written. A reference clipped to the used range (whole
    // columns or rows, or reaching the sheet's edge) holds only rows x cols;
    // the positions past them, up to this size, are blank and never stored.
    std::uint64_t writtenRows = 0;
    std::uint64_t writtenCols = 0;

    std::uint64_t writtenCount() const { return std::max(rows, writtenRows) * std::max(cols, writtenCols); }
    // The written positions past the stored block, all blank.
    std::uint64_t unstoredCount() const { return writtenCount() - rows * cols; }
    // One cell as written, which a clipped whole column never is.
    bool isOneCell() const { return writtenCount() == 1; }
    // Throws std::out_of_range outside the written size; a position past
    // the stored block is blank.
    const Value& at(std::size_t row, std::size_t col) const;
    // The same value, without building the dense form of packed cells.
    Value valueAt(std::size_t row, std::size_t col) const;
    // The elements, or one shared empty vector when there are none. A sparse
    // block builds them on first call; one too large to hold throws #VALUE!.
    const std::vector<Value>& cells() const;
    // How many positions forEachStored visits; the others are blank.
    std::uint64_t storedCount() const;
    // Calls visit(offset, value) in row-major order for every position that
    // may hold a non-blank value: all of a dense block, the stored cells of
    // a sparse one. A visitor returning bool stops the walk with false.
    template <typename Visit>
    void forEachStored(Visit&& visit) const;

    friend bool operator==(const Range& a, const Range& b);
};

// The alternatives' order is part of the contract: index 1 marks an
// omitted argument, index 6 an array or range.
using ValueVariant = std::variant<Blank, Omitted, double, std::string, bool, ErrorCode, Range>;

struct Value : ValueVariant {
    using ValueVariant::ValueVariant;
    using ValueVariant::operator=;
    // Provided rather than defaulted: a defaulted one would have Value{}
    // zero all the bytes of the largest alternative before building a blank.
    Value() noexcept {}

    friend bool operator==(const Value& a, const Value& b);
};

struct StoredCell {
    std::uint64_t offset = 0;
    Value value;
};

// Cells read from a sheet, kept small: a byte per position saying what it
// holds, then the numbers and the other values in row-major order, the
// latter as indices into a list where a repeated value may be held once.
struct PackedCells {
    enum class Kind : std::uint8_t { Blank, Number, Other };
    std::vector<Kind> kinds;
    std::vector<double> numbers;
    std::vector<std::uint32_t> others;
    std::vector<Value> values;
};

// The shared immutable elements of a Range: every position, only the
// non-blank ones sorted by offset, or every position packed.
class RangeStorage {
public:
    explicit RangeStorage(std::vector<Value> dense);
    RangeStorage(std::uint64_t size, std::vector<StoredCell> stored);
    explicit RangeStorage(PackedCells packed);

    bool isSparse() const { return form_ == Form::Sparse; }
    bool isPacked() const { return form_ == Form::Packed; }
    std::uint64_t size() const { return size_; }
    // Positions that may hold a non-blank value.
    std::uint64_t storedCount() const { return storedCount_; }
    // Empty unless sparse.
    const std::vector<StoredCell>& stored() const { return stored_; }
    // Empty unless packed.
    const PackedCells& packed() const { return packed_; }
    const Value& at(std::uint64_t offset) const;
    // The value at one position, without building the dense form of a
    // packed storage (a few positions of a large range).
    Value valueAt(std::uint64_t offset) const;
    // Builds the dense form of a sparse or packed storage once; throws
    // #VALUE! when a sparse one would be too large to hold.
    const std::vector<Value>& dense() const;
    // Where the dense form lives (or will), without building it.
    const std::vector<Value>* denseSlot() const { return &dense_; }

private:
    enum class Form : std::uint8_t { Dense, Sparse, Packed };
    Form form_ = Form::Dense;
    std::uint64_t size_ = 0;
    std::uint64_t storedCount_ = 0;
    std::vector<StoredCell> stored_;
    PackedCells packed_;
    BuiltOnce denseBuilt_;
    mutable std::vector<Value> dense_;
    // Packed: the numbers and other values before each block of positions.
    struct BlockStart {
        std::uint64_t numbers;
        std::uint64_t others;
    };
    static constexpr std::uint64_t kBlockPositions = 64;
    BuiltOnce blocksBuilt_;
    mutable std::vector<BlockStart> blockStarts_;
};

template <typename Visit>
void Range::forEachStored(Visit&& visit) const {
    if (!storage) return;
    const auto call = [&](std::uint64_t offset, const Value& value) {
        if constexpr (std::is_same_v<decltype(visit(offset, value)), bool>) {
            return visit(offset, value);
        } else {
            visit(offset, value);
            return true;
        }
    };
    if (storage->isSparse()) {
        for (const StoredCell& cell : storage->stored()) {
            if (!call(cell.offset, cell.value)) return;
        }
        return;
    }
    if (storage->isPacked()) {
        const PackedCells& packed = storage->packed();
        const double* number = packed.numbers.data();
        const std::uint32_t* other = packed.others.data();
        for (std::uint64_t k = 0; k < packed.kinds.size(); ++k) {
            switch (packed.kinds[k]) {
                case PackedCells::Kind::Blank: break;
                case PackedCells::Kind::Number: {
                    const Value value(*number++);
                    if (!call(k, value)) return;
                    break;
                }
                case PackedCells::Kind::Other:
                    if (!call(k, packed.values[*other++])) return;
                    break;
            }
        }
        return;
    }
    const std::vector<Value>& all = storage->dense();
    for (std::uint64_t k = 0; k < all.size(); ++k) {
        if (!call(k, all[k])) return;
    }
}

// Throws std::invalid_argument when rows * cols is not the number of cells
// (a product that overflows 64 bits never matches). Nested ranges become #VALUE!.
Range makeRangeValue(std::uint64_t rows, std::uint64_t cols, std::vector<Value> cells,
                     std::optional<std::string> sheet, std::int32_t originRow,
                     std::int32_t originCol);
Range makeArrayValue(std::uint64_t rows, std::uint64_t cols, std::vector<Value> cells);
// A Range over packed cells. Throws std::invalid_argument when there are not
// rows * cols kinds, a number or other value for each Number or Other kind,
// or an index points past the values. Nested ranges become #VALUE!.
Range makePackedRangeValue(std::uint64_t rows, std::uint64_t cols, PackedCells cells,
                           std::optional<std::string> sheet, std::int32_t originRow, std::int32_t originCol);
// A Range holding only the given cells, every other position blank. Throws
// std::invalid_argument when an offset repeats or lies outside rows * cols.
// Nested ranges become #VALUE!; blank cells are dropped.
Range makeSparseRangeValue(std::uint64_t rows, std::uint64_t cols, std::vector<StoredCell> cells,
                           std::optional<std::string> sheet, std::int32_t originRow, std::int32_t originCol);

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
