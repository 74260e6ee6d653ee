/*
 * Translates error codes to and from their English and Spanish texts, stores blocks of cell
 * values, and reduces a finished value to what a cell keeps. The make functions check a block's
 * shape, replace nested ranges with errors and hand the cells to a RangeStorage in dense, sparse
 * or packed form, which a Range then shares. Reads start at Range, which checks the position and
 * turns it into an offset, and end in the storage, which looks the offset up in its own form. The
 * dense vector and the block counts are caches filled on first need inside const methods.
 */
#include "formula/value.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/unicode.h"
#include "formula/error_signal.h"

namespace lumicel::formula {

namespace {

struct ErrorTexts {
    std::string_view english;
    std::string_view spanish;
};

// Indexed by the numeric value of ErrorCode, so the rows must stay in the order of the enum.
constexpr std::array<ErrorTexts, 8> kErrorTexts{{
    {"#NULL!", "#¡NULO!"},
    {"#DIV/0!", "#¡DIV/0!"},
    {"#VALUE!", "#¡VALOR!"},
    {"#REF!", "#¡REF!"},
    {"#NAME?", "#¿NOMBRE?"},
    {"#NUM!", "#¡NUM!"},
    {"#N/A", "#N/D"},
    {"#¡CIRCULAR!", "#¡CIRCULAR!"},
}};

struct ErrorLiteral {
    std::string_view text;
    ErrorCode code;
};

// No literal is a prefix of another, so the order never decides a match.
constexpr std::array<ErrorLiteral, 15> kErrorLiterals{{
    {"#¡CIRCULAR!", ErrorCode::Circular},
    {"#¿NOMBRE?", ErrorCode::Name},
    {"#¡DIV/0!", ErrorCode::Div0},
    {"#¡VALOR!", ErrorCode::Value},
    {"#DIV/0!", ErrorCode::Div0},
    {"#VALUE!", ErrorCode::Value},
    {"#¡NULO!", ErrorCode::Null},
    {"#¡REF!", ErrorCode::Ref},
    {"#¡NUM!", ErrorCode::Num},
    {"#NAME?", ErrorCode::Name},
    {"#NULL!", ErrorCode::Null},
    {"#REF!", ErrorCode::Ref},
    {"#NUM!", ErrorCode::Num},
    {"#N/D", ErrorCode::NA},
    {"#N/A", ErrorCode::NA},
}};

// U+0131 (dotless i) and U+017F (long s) upper-case to I and S.
constexpr std::string_view kDotlessI = "\xC4\xB1";
constexpr std::string_view kLongS = "\xC5\xBF";

// Bytes of `text` covered by `literal`, or 0 when it does not match.
std::size_t matchLength(std::string_view literal, std::string_view text) {
    std::size_t at = 0;
    for (char expected : literal) {
        if (at >= text.size()) return 0;
        const std::string_view rest = text.substr(at);
        // These letters take two bytes in the text for one in the literal, so the result counts
        // text bytes and can exceed the literal's length: "#dıv/0!" covers 8 bytes, while the
        // literal has 7.
        if ((expected == 'I' && rest.starts_with(kDotlessI)) ||
            (expected == 'S' && rest.starts_with(kLongS))) {
            at += 2;
            continue;
        }
        char actual = text[at];
        // Only ASCII letters are folded, and the literals are held in upper case; the bytes of the
        // inverted marks must match exactly.
        if (actual >= 'a' && actual <= 'z') actual = static_cast<char>(actual - 'a' + 'A');
        if (actual != expected) return 0;
        ++at;
    }
    return at;
}

const std::vector<Value>& emptyCells() {
    static const std::vector<Value> empty;
    return empty;
}

// A static object, so that lookups returning a reference have something lasting to point at for
// positions that are not stored.
const Value& blankValue() {
    static const Value blank;
    return blank;
}

// The dense form of a sparse block is refused past this many positions
// (about 2 GB of values) rather than exhausting memory.
constexpr std::uint64_t kMaxDenseCells = std::uint64_t{1} << 25;

Range rangeOver(std::uint64_t rows, std::uint64_t cols, std::shared_ptr<const RangeStorage> storage,
                std::optional<std::string> sheet, std::int32_t originRow, std::int32_t originCol) {
    Range range;
    range.rows = rows;
    range.cols = cols;
    // The written size starts equal to the stored one; a caller that clipped a reference has to
    // enlarge it afterwards.
    range.writtenRows = rows;
    range.writtenCols = cols;
    range.sheet = std::move(sheet);
    range.originRow = originRow;
    range.originCol = originCol;
    // The aliasing constructor shares ownership of the storage but points at its dense vector,
    // which may still be empty. It needs the storage pointer, so it must come before the move on
    // the next line.
    range.elements = std::shared_ptr<const std::vector<Value>>(storage, storage->denseSlot());
    range.storage = std::move(storage);
    return range;
}

}  // namespace

std::string_view errorText(ErrorCode code) {
    const auto index = static_cast<std::size_t>(code);
    return index < kErrorTexts.size() ? kErrorTexts[index].english : "#VALUE!";
}

std::string_view errorTextEs(ErrorCode code) {
    const auto index = static_cast<std::size_t>(code);
    return index < kErrorTexts.size() ? kErrorTexts[index].spanish : "#¡VALOR!";
}

int errorTypeNumber(ErrorCode code) {
    const auto index = static_cast<int>(code);
    // Relies on the enum order: Null is 0 and gives 1, NA is 6 and gives 7, and Circular, placed
    // after NA, gives 0.
    return index <= static_cast<int>(ErrorCode::NA) ? index + 1 : 0;
}

std::optional<std::pair<ErrorCode, std::size_t>> matchErrorLiteral(std::string_view text) {
    for (const ErrorLiteral& literal : kErrorLiterals) {
        // No literal is empty, so a length of 0 can only mean that nothing matched.
        if (const std::size_t length = matchLength(literal.text, text); length > 0) {
            return std::pair{literal.code, length};
        }
    }
    return std::nullopt;
}

std::optional<ErrorCode> parseErrorCode(std::string_view text) {
    const auto match = matchErrorLiteral(text);
    if (!match || match->second != text.size()) return std::nullopt;
    return match->first;
}

std::size_t utf16Length(std::string_view text) { return core::utf8ToUtf16(text).size(); }

// Members are initialized in declaration order, and both counts are declared before the
// containers, so here and in the constructors below the sizes are read before the cells are moved
// away.
RangeStorage::RangeStorage(std::vector<Value> dense)
    : size_(dense.size()), storedCount_(dense.size()), dense_(std::move(dense)) {}

// The cells must already be sorted by offset without repeats, since at() searches them by halves;
// makeSparseRangeValue sees to this before it calls.
RangeStorage::RangeStorage(std::uint64_t size, std::vector<StoredCell> stored)
    : form_(Form::Sparse), size_(size), storedCount_(stored.size()), stored_(std::move(stored)) {}

RangeStorage::RangeStorage(PackedCells packed)
    : form_(Form::Packed),
      size_(packed.kinds.size()),
      storedCount_(packed.numbers.size() + packed.others.size()),
      packed_(std::move(packed)) {}

const Value& RangeStorage::at(std::uint64_t offset) const {
    // The result is a reference, so a packed storage must build its whole dense vector here;
    // valueAt returns a copy and avoids that. The offset is not checked and must be below size().
    if (form_ != Form::Sparse) return dense()[offset];
    const auto found = std::lower_bound(stored_.begin(), stored_.end(), offset,
                                        [](const StoredCell& cell, std::uint64_t k) { return cell.offset < k; });
    return found != stored_.end() && found->offset == offset ? found->value : blankValue();
}

// For packed cells, a value's index in its list is the number of entries of its kind before it.
// Totals saved every 64 positions mean that at most 63 kinds are counted per lookup. If block 1
// starts with 10 numbers before it, position 64 is a number and 65 is blank, then a number at 66
// is numbers[11].
Value RangeStorage::valueAt(std::uint64_t offset) const {
    if (form_ != Form::Packed) return at(offset);
    const std::vector<PackedCells::Kind>& kinds = packed_.kinds;
    blocksBuilt_.ensure([&] {
        blockStarts_.reserve(kinds.size() / kBlockPositions + 1);
        BlockStart next{0, 0};
        for (std::uint64_t k = 0; k < kinds.size(); ++k) {
            // Saved before position k is counted, so an entry holds the totals strictly before its
            // block.
            if (k % kBlockPositions == 0) blockStarts_.push_back(next);
            next.numbers += kinds[k] == PackedCells::Kind::Number ? 1 : 0;
            next.others += kinds[k] == PackedCells::Kind::Other ? 1 : 0;
        }
    });
    const std::uint64_t block = offset / kBlockPositions;
    BlockStart before = blockStarts_.at(block);
    // A block holding numbers only, or other values only, as most of a
    // column of numbers or of labels does, needs no count.
    const std::uint64_t blockFirst = block * kBlockPositions;
    // The last block may be short: with 100 positions, block 1 starts at 64 and has 36.
    const std::uint64_t blockSize = std::min(kBlockPositions, kinds.size() - blockFirst);
    const bool lastBlock = block + 1 == blockStarts_.size();
    // The next block's start gives the totals at the end of this one; the last block has no
    // successor, so the full list sizes stand in.
    const std::uint64_t numbersAfter = lastBlock ? packed_.numbers.size() : blockStarts_[block + 1].numbers;
    const std::uint64_t othersAfter = lastBlock ? packed_.others.size() : blockStarts_[block + 1].others;
    // When the block holds as many numbers as positions, the index follows directly: with 100
    // numbers and offset 70, it is 64 + 6 = 70.
    if (numbersAfter - before.numbers == blockSize) return packed_.numbers[before.numbers + (offset - blockFirst)];
    if (othersAfter - before.others == blockSize) {
        return packed_.values[packed_.others[before.others + (offset - blockFirst)]];
    }
    // Stops short of the offset itself, so the totals become the index of the wanted entry.
    for (std::uint64_t k = blockFirst; k < offset; ++k) {
        before.numbers += kinds[k] == PackedCells::Kind::Number ? 1 : 0;
        before.others += kinds[k] == PackedCells::Kind::Other ? 1 : 0;
    }
    switch (kinds[offset]) {
        case PackedCells::Kind::Blank: break;
        case PackedCells::Kind::Number: return packed_.numbers[before.numbers];
        case PackedCells::Kind::Other: return packed_.values[packed_.others[before.others]];
    }
    return Value{};
}

const std::vector<Value>& RangeStorage::dense() const {
    switch (form_) {
        case Form::Dense: return dense_;
        case Form::Sparse:
            // Checked before anything is allocated; sparse blocks can declare far more positions
            // than they store.
            if (size_ > kMaxDenseCells) throw ErrorSignal(ErrorCode::Value);
            denseBuilt_.ensure([this] {
                // Resizing fills the vector with blanks, so only the stored cells need writing. It
                // is filled in place because ranges already hold its address.
                dense_.resize(size_);
                for (const StoredCell& cell : stored_) dense_[cell.offset] = cell.value;
            });
            return dense_;
        case Form::Packed:
            // Read from a sheet as a whole, so no larger than a dense read would have been.
            denseBuilt_.ensure([this] {
                dense_.reserve(size_);
                // Each list has its own cursor, which advances only on its own kind and so stays
                // in step with the kinds.
                std::size_t number = 0;
                std::size_t other = 0;
                for (const PackedCells::Kind kind : packed_.kinds) {
                    switch (kind) {
                        case PackedCells::Kind::Blank: dense_.emplace_back(); break;
                        case PackedCells::Kind::Number: dense_.emplace_back(packed_.numbers[number++]); break;
                        case PackedCells::Kind::Other: dense_.push_back(packed_.values[packed_.others[other++]]); break;
                    }
                }
            });
            return dense_;
    }
    return dense_;
}

const Value& Range::at(std::size_t row, std::size_t col) const {
    // The larger of the stored and written sizes is the limit: with 10 stored rows and 100
    // written, row 50 reads as blank and row 100 throws. A range without storage throws for any
    // position.
    if (row >= std::max(rows, writtenRows) || col >= std::max(cols, writtenCols) || !storage) {
        throw std::out_of_range("Range::at: offset outside the range");
    }
    if (row >= rows || col >= cols) return blankValue();
    // The stride is the stored column count, not the written one: with 3 stored columns, row 2,
    // column 1 is offset 7.
    return storage->at(row * cols + col);
}

Value Range::valueAt(std::size_t row, std::size_t col) const {
    if (row >= std::max(rows, writtenRows) || col >= std::max(cols, writtenCols) || !storage) {
        throw std::out_of_range("Range::valueAt: offset outside the range");
    }
    if (row >= rows || col >= cols) return Value{};
    return storage->valueAt(row * cols + col);
}

const std::vector<Value>& Range::cells() const { return storage ? storage->dense() : emptyCells(); }

std::uint64_t Range::storedCount() const { return storage ? storage->storedCount() : 0; }

bool operator==(const Range& a, const Range& b) {
    if (a.rows != b.rows || a.cols != b.cols || a.writtenRows != b.writtenRows || a.writtenCols != b.writtenCols ||
        a.sheet != b.sheet ||
        a.originRow != b.originRow || a.originCol != b.originCol) {
        return false;
    }
    // Also decides for shared blocks that contain NaN: they compare equal here, although NaN
    // differs from itself when compared cell by cell.
    if (a.storage == b.storage) return true;
    // A range without storage can equal one with storage only when neither has any positions.
    if (!a.storage || !b.storage) return a.rows * a.cols == 0;
    // The sparse factory drops blanks and sorts by offset, so equal blocks have equal lists and
    // the blank positions need no visit.
    if (a.storage->isSparse() && b.storage->isSparse()) {
        const auto& x = a.storage->stored();
        const auto& y = b.storage->stored();
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const StoredCell& p, const StoredCell& q) {
            return p.offset == q.offset && p.value == q.value;
        });
    }
    // Blocks in different forms are equal when their values are. Reading through at() builds the
    // dense form of a packed side.
    for (std::uint64_t k = 0; k < a.storage->size(); ++k) {
        if (!(a.storage->at(k) == b.storage->at(k))) return false;
    }
    return true;
}

bool operator==(const Value& a, const Value& b) {
    // The casts select the variant's own comparison; comparing the Values directly would call this
    // operator again without end.
    return static_cast<const ValueVariant&>(a) == static_cast<const ValueVariant&>(b);
}

Range makeRangeValue(std::uint64_t rows, std::uint64_t cols, std::vector<Value> cells,
                     std::optional<std::string> sheet, std::int32_t originRow,
                     std::int32_t originCol) {
    std::uint64_t count = 0;
    // Overflow is tested as well as the count, because a wrapped product could match: 2^32 by 2^32
    // wraps to 0, the size of an empty vector.
    if (__builtin_mul_overflow(rows, cols, &count) || count != cells.size()) {
        throw std::invalid_argument("Range: cell count does not match rows * cols");
    }
    for (Value& cell : cells) {
        if (std::holds_alternative<Range>(cell)) cell = ErrorCode::Value;
    }
    return rangeOver(rows, cols, std::make_shared<const RangeStorage>(std::move(cells)), std::move(sheet),
                     originRow, originCol);
}

Range makeSparseRangeValue(std::uint64_t rows, std::uint64_t cols, std::vector<StoredCell> cells,
                           std::optional<std::string> sheet, std::int32_t originRow, std::int32_t originCol) {
    std::uint64_t count = 0;
    if (__builtin_mul_overflow(rows, cols, &count)) {
        throw std::invalid_argument("Range: cell count does not match rows * cols");
    }
    // Blanks go first, so a blank cell's offset is never checked for range or repetition. Omitted
    // values are kept.
    std::erase_if(cells, [](const StoredCell& cell) { return std::holds_alternative<Blank>(cell.value); });
    // Sorting brings repeated offsets next to each other for the check below and gives the order
    // that the storage's search needs.
    std::sort(cells.begin(), cells.end(),
              [](const StoredCell& a, const StoredCell& b) { return a.offset < b.offset; });
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].offset >= count || (i > 0 && cells[i].offset == cells[i - 1].offset)) {
            throw std::invalid_argument("Range: stored cell offset repeated or outside rows * cols");
        }
        if (std::holds_alternative<Range>(cells[i].value)) cells[i].value = ErrorCode::Value;
    }
    return rangeOver(rows, cols, std::make_shared<const RangeStorage>(count, std::move(cells)), std::move(sheet),
                     originRow, originCol);
}

Range makePackedRangeValue(std::uint64_t rows, std::uint64_t cols, PackedCells cells,
                           std::optional<std::string> sheet, std::int32_t originRow, std::int32_t originCol) {
    std::uint64_t count = 0;
    if (__builtin_mul_overflow(rows, cols, &count) || count != cells.kinds.size()) {
        throw std::invalid_argument("Range: cell count does not match rows * cols");
    }
    // Readers advance through both lists as the kinds dictate, without checking bounds, so the
    // totals must agree exactly and each index must fall inside the values.
    std::uint64_t numbers = 0;
    std::uint64_t others = 0;
    for (const PackedCells::Kind kind : cells.kinds) {
        numbers += kind == PackedCells::Kind::Number ? 1 : 0;
        others += kind == PackedCells::Kind::Other ? 1 : 0;
    }
    const bool indicesInside = std::all_of(cells.others.begin(), cells.others.end(),
                                           [&](std::uint32_t index) { return index < cells.values.size(); });
    if (numbers != cells.numbers.size() || others != cells.others.size() || !indicesInside) {
        throw std::invalid_argument("Range: packed values do not match their kinds");
    }
    // Replacing the value in the shared list changes it for all positions that index it.
    for (Value& value : cells.values) {
        if (std::holds_alternative<Range>(value)) value = ErrorCode::Value;
    }
    return rangeOver(rows, cols, std::make_shared<const RangeStorage>(std::move(cells)), std::move(sheet),
                     originRow, originCol);
}

Range makeArrayValue(std::uint64_t rows, std::uint64_t cols, std::vector<Value> cells) {
    // An array has no place on a sheet, so it gets no sheet name and the default origin of 1, 1.
    return makeRangeValue(rows, cols, std::move(cells), std::nullopt, 1, 1);
}

std::size_t valueTextLength(const Value& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text ? utf16Length(*text) : 0;
}

ComputedValue toComputedCellValue(const Value& value) {
    ComputedValue result;
    // The cases are indices into ValueVariant: 2 number, 3 text, 4 boolean, 5 error, 6 range.
    // Reordering the alternatives would break them.
    switch (value.index()) {
        case 2: {
            const double number = std::get<double>(value);
            // Infinities and NaN are not stored as numbers; they become #NUM!.
            if (std::isfinite(number)) {
                result.number = number;
            } else {
                result.kind = ComputedKind::Error;
                result.error = ErrorCode::Num;
            }
            break;
        }
        case 3:
            result.kind = ComputedKind::Text;
            result.text = std::get<std::string>(value);
            break;
        case 4:
            result.kind = ComputedKind::Boolean;
            result.boolean = std::get<bool>(value);
            break;
        case 5:
            result.kind = ComputedKind::Error;
            result.error = std::get<ErrorCode>(value);
            break;
        // A range is not reduced to one of its cells here, so even a single-cell range gives
        // #VALUE!.
        case 6:
            result.kind = ComputedKind::Error;
            result.error = ErrorCode::Value;
            break;
        // The result already starts as the number 0, so nothing has to be set.
        default:  // blank and omitted argument count as 0
            break;
    }
    return result;
}

}  // namespace lumicel::formula
