/*
 * Implements the lookup functions and those that pick an element by position. A search takes a
 * scalar lookup value, turns the searched argument into a range, views a row or column as a
 * RangeLine and finds a zero-based position in it, which then selects the result. Ranges have a
 * stored block of rows by cols and a written size that may be larger; limits are checked against
 * the written size, and cells beyond the block are blank. Failures are either returned as an
 * ErrorCode or thrown as an error signal, so the order of conversions decides which error a
 * formula shows.
 */
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "formula/argument_conversion.h"
#include "formula/function_registry.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/lookup_index.h"
#include "formula/functions/lookup_search.h"
#include "formula/functions/registrars.h"
#include "formula/functions/whole_number.h"

namespace lumicel::formula {

namespace {

bool isOmitted(const Value& value) { return std::holds_alternative<Omitted>(value); }

// An empty slot counts as not given, so it takes the default just like an absent argument.
bool givenAt(const Value* args, std::uint64_t count, std::uint64_t index) {
    return index < count && !isOmitted(args[index]);
}

// Called before the table is examined, so an error in the lookup value comes before errors about
// the other arguments.
Value scalarLookupValue(const Value* args, std::uint64_t count) {
    Value value = valueOrThrow(toScalar(argumentAt(args, count, 0)));
    if (const auto* error = std::get_if<ErrorCode>(&value)) throwErrorSignal(*error);
    return value;
}

// A table or lookup array. A single cell reaches these functions as its
// value, and it is searched as the 1x1 range it came from, kept in `single`.
const Range* tableArgument(const Value& arg, Value& single) {
    // The result points into the argument or into single, so both must outlive its use. A null
    // result means that the argument was omitted.
    if (const auto* range = std::get_if<Range>(&arg)) return range;
    if (isOmitted(arg)) return nullptr;
    single = makeArrayValue(1, 1, {arg});
    return &std::get<Range>(single);
}

// A stored error is thrown, not returned, and an omitted element becomes a blank, so Omitted does
// not leave as a result.
Value toResultValue(const Value& stored) {
    if (const auto* error = std::get_if<ErrorCode>(&stored)) throwErrorSignal(*error);
    if (isOmitted(stored)) return Blank{};
    return stored;
}

// Origins are added up in 64 bits and limited to the 32-bit range here, because a plain narrowing
// could wrap round to a wrong position.
std::int32_t clampedOrigin(std::int64_t origin) {
    return static_cast<std::int32_t>(clampToInt64(static_cast<double>(origin), std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max()));
}

Range makeSubRange(const Range& source, std::uint64_t rows, std::uint64_t cols, std::vector<Value> cells,
                   std::int64_t originRow, std::int64_t originCol) {
    // Passing on the source's sheet and a shifted origin lets the slice still act as a reference
    // to the cells it came from.
    return makeRangeValue(rows, cols, std::move(cells), source.sheet, clampedOrigin(originRow),
                          clampedOrigin(originCol));
}

std::vector<Value> copyOf(const SearchVector& cells) {
    std::vector<Value> copy;
    copy.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) copy.push_back(cells[i]);
    return copy;
}

// A row or column of the written size: one past the stored block is blank,
// and the slice keeps the source's written length.
Value rowSlice(const Range& source, std::uint64_t row) {
    // The row counts from 0. A row at or past source.rows has no stored cells to read, so a blank
    // line of the stored width is built instead.
    std::vector<Value> cells =
        row < source.rows ? copyOf(searchVectorOf(rangeRowLine(source, row))) : std::vector<Value>(source.cols);
    Range slice = makeSubRange(source, 1, source.cols, std::move(cells),
                               static_cast<std::int64_t>(source.originRow) + static_cast<std::int64_t>(row),
                               source.originCol);
    // Set after construction, because makeSubRange is given the stored width alone and the slice
    // would lose its trailing blanks.
    slice.writtenCols = source.writtenCols;
    return slice;
}

Value columnSlice(const Range& source, std::uint64_t column) {
    // Mirrors rowSlice: the column is shifted from originCol, and the written height is carried
    // over below.
    std::vector<Value> cells = column < source.cols ? copyOf(searchVectorOf(rangeColumnLine(source, column)))
                                                    : std::vector<Value>(source.rows);
    Range slice = makeSubRange(source, source.rows, 1, std::move(cells), source.originRow,
                               static_cast<std::int64_t>(source.originCol) + static_cast<std::int64_t>(column));
    slice.writtenRows = source.writtenRows;
    return slice;
}

// The line is viewed as a SearchVector only when it must be scanned: that
// builds the dense copy of cells packed from a sheet.
std::optional<std::size_t> exactMatch(const Value& lookup, const RangeLine& line) {
    // The outer optional tells whether the index could answer at all, and the inner one whether it
    // found a match. A scan is needed only when the outer one is empty.
    const auto indexed = indexedExactMatch(lookup, line, true, false);
    const auto found = indexed ? *indexed : exactMatchIndex(lookup, searchVectorOf(line));
    if (found) return found;
    // Blanks past the stored block lie behind the stored cells, so they are tried last to keep the
    // first match.
    return unstoredBlankMatch(ExactMatcher(lookup, true), line, false);
}

// VLOOKUP searches the first column, HLOOKUP the first row.
Value tableLookup(const Value* args, std::uint64_t count, bool vertical) {
    const Value lookup = scalarLookupValue(args, count);
    Value single;
    const Range* table = tableArgument(argumentAt(args, count, 1), single);
    if (!table) return ErrorCode::Value;
    const Value& index = argumentAt(args, count, 2);
    const bool flagGiven = givenAt(args, count, 3);
    if (isOmitted(index)) {
        // The flag is converted just for its error, which takes precedence over the #VALUE! for
        // the empty index.
        if (flagGiven) toBooleanOrThrow(args[3]);
        return ErrorCode::Value;
    }
    const double n = wholeArgument(index);
    // Also converted before the index is checked against its limits, so a bad flag is reported
    // first. Without a flag the search is approximate.
    const bool approximate = flagGiven ? toBooleanOrThrow(args[3]) : true;
    if (n < 1) return ErrorCode::Value;
    // The written size counts here: a column inside the reference but past its stored block gives
    // a blank, not #REF!.
    const std::uint64_t extent = vertical ? table->writtenCols : table->writtenRows;
    // Compared as doubles before the cast below, since converting a number too large for the
    // integer type is undefined.
    if (n > static_cast<double>(extent)) return ErrorCode::Ref;
    // The index counts from 1 and valueAt from 0, so index 2 reads offset 1.
    const auto offset = static_cast<std::uint64_t>(n) - 1;
    const RangeLine keys = vertical ? rangeColumnLine(*table, 0) : rangeRowLine(*table, 0);
    const auto found =
        approximate ? approximateMatchIndex(lookup, searchVectorOf(keys), true) : exactMatch(lookup, keys);
    if (!found) return ErrorCode::NA;
    // The position found runs along the keys: it is the row for VLOOKUP and the column for
    // HLOOKUP.
    return toResultValue(vertical ? table->valueAt(*found, offset) : table->valueAt(offset, *found));
}

Value vlookup(const Value* args, std::uint64_t count, FunctionContext&) { return tableLookup(args, count, true); }

Value hlookup(const Value* args, std::uint64_t count, FunctionContext&) { return tableLookup(args, count, false); }

Value match(const Value* args, std::uint64_t count, FunctionContext&) {
    const Value lookup = scalarLookupValue(args, count);
    Value single;
    const Range* vector = tableArgument(argumentAt(args, count, 1), single);
    // Positions make sense only along one row or column, so a block with two or more of each gives
    // #N/A, and so does an omitted array.
    if (!vector || (vector->writtenRows >= 2 && vector->writtenCols >= 2)) return ErrorCode::NA;
    const double type = givenAt(args, count, 2) ? wholeArgument(args[2]) : 1;
    const RangeLine cells = allCellsLine(*vector);
    // Only the sign of the type matters: 0 is exact, a positive type looks for the largest value
    // not above the lookup, and a negative one for the smallest not below it.
    const auto found =
        type == 0 ? exactMatch(lookup, cells) : approximateMatchIndex(lookup, searchVectorOf(cells), type > 0);
    if (!found) return ErrorCode::NA;
    // The position is zero-based, while MATCH counts from 1.
    return static_cast<double>(*found + 1);
}

Value lookupFunction(const Value* args, std::uint64_t count, FunctionContext&) {
    const Value lookup = scalarLookupValue(args, count);
    Value single;
    const Range* searched = tableArgument(argumentAt(args, count, 1), single);
    if (!searched) return ErrorCode::Value;
    // Without a result argument the searched array also supplies the results.
    const Value& resultArg = givenAt(args, count, 2) ? args[2] : argumentAt(args, count, 1);
    const auto* resultRange = std::get_if<Range>(&resultArg);
    const auto found = approximateMatchIndex(lookup, searchVectorOf(allCellsLine(*searched)), true);
    if (!found) return ErrorCode::NA;
    // A result that is a single value, not a range, is the answer for any match.
    if (!resultRange) return toResultValue(resultArg);
    const RangeLine results = allCellsLine(*resultRange);
    // Also keeps written - 1 below from wrapping round to a huge unsigned number.
    if (results.written == 0) return ErrorCode::NA;
    // A result line shorter than the searched one gives its last cell: position 4 in a line of 3
    // reads index 2.
    return toResultValue(lineValueAt(results, std::min<std::uint64_t>(*found, results.written - 1)));
}

std::optional<std::size_t> xlookupExactPass(const Value& lookup, const RangeLine& line, bool wildcards,
                                            bool lastToFirst) {
    // Built once, since both the blank check and the scan use it.
    const ExactMatcher matcher(lookup, wildcards);
    // From the end, the written blanks past the stored block come first.
    if (lastToFirst) {
        if (auto blank = unstoredBlankMatch(matcher, line, true)) return blank;
    }
    // As in exactMatch, an empty outer optional means that the index cannot answer and the cells
    // must be scanned.
    if (auto indexed = indexedExactMatch(lookup, line, wildcards, lastToFirst)) {
        return *indexed ? *indexed : unstoredBlankMatch(matcher, line, lastToFirst);
    }
    const SearchVector cells = searchVectorOf(line);
    for (std::size_t step = 0; step < cells.size(); ++step) {
        // Searching backwards over 5 cells, step 0 looks at index 4 and step 4 at index 0.
        const std::size_t i = lastToFirst ? cells.size() - 1 - step : step;
        // In this scan an error cell met before a match ends the lookup with that error; one
        // behind the match is not reached.
        if (const auto* error = std::get_if<ErrorCode>(&cells[i])) throwErrorSignal(*error);
        if (matcher.matches(cells[i])) return i;
    }
    // A backward search has already tried the unstored blanks at the start.
    return lastToFirst ? std::nullopt : unstoredBlankMatch(matcher, line, false);
}

Value xlookup(const Value* args, std::uint64_t count, FunctionContext&) {
    const Value lookup = scalarLookupValue(args, count);
    Value singleLookup;
    Value singleReturn;
    const Range* lookupArray = tableArgument(argumentAt(args, count, 1), singleLookup);
    const Range* returnArray = tableArgument(argumentAt(args, count, 2), singleReturn);
    if (!lookupArray || !returnArray) return ErrorCode::Value;
    const double matchMode = givenAt(args, count, 4) ? wholeArgument(args[4]) : 0;
    const double searchMode = givenAt(args, count, 5) ? wholeArgument(args[5]) : 1;
    // Both modes are checked before searching, so a wrong mode gives #VALUE! even if the value
    // would be found.
    if (matchMode != -1 && matchMode != 0 && matchMode != 1 && matchMode != 2) return ErrorCode::Value;
    if (searchMode != 1 && searchMode != -1 && searchMode != 2 && searchMode != -2) return ErrorCode::Value;
    const std::uint64_t R = lookupArray->writtenRows;
    const std::uint64_t C = lookupArray->writtenCols;
    if (R >= 2 && C >= 2) return ErrorCode::Value;
    const RangeLine cells = allCellsLine(*lookupArray);
    // An exact match is tried in each match mode. Only search mode -1 turns the direction round;
    // 1, 2 and -2 go from the front.
    auto found = xlookupExactPass(lookup, cells, matchMode == 2, searchMode == -1);
    if (!found && (matchMode == -1 || matchMode == 1)) {
        // Mode -1 accepts the next smaller value and mode 1 the next larger.
        found = approximateMatchIndex(lookup, searchVectorOf(cells), matchMode == -1);
    }
    if (!found) {
        if (!givenAt(args, count, 3)) return ErrorCode::NA;
        // The fallback is returned as it is, without conversion, so it may be a range or an error.
        return args[3];
    }
    const std::uint64_t k = *found;
    const Range& result = *returnArray;
    // A single searched cell also takes this branch. The sizes are compared only after a match, so
    // arrays that do not fit together still give #N/A or the fallback when nothing is found.
    if (C == 1) {
        if (result.writtenRows != R) return ErrorCode::Value;
        if (result.writtenCols == 1) return toResultValue(result.valueAt(k, 0));
        // With several return columns the result is the whole matching row as a range.
        return rowSlice(result, k);
    }
    // The searched array is a row here, so the return array must have the same width, and the
    // match selects a column.
    if (result.writtenCols != C) return ErrorCode::Value;
    if (result.writtenRows == 1) return toResultValue(result.valueAt(0, k));
    return columnSlice(result, k);
}

// Row and column count from 1, and 0 stands for the whole extent in that direction.
Value indexOfRange(const Range& array, const Value* args, std::uint64_t count) {
    const std::uint64_t R = array.writtenRows;
    const std::uint64_t C = array.writtenCols;
    // Without a position the array must be a single cell.
    if (count <= 1) {
        if (R == 1 && C == 1) return toResultValue(array.valueAt(0, 0));
        return ErrorCode::Value;
    }
    double row = 0;
    double column = 0;
    if (!givenAt(args, count, 2)) {
        if (isOmitted(args[1])) return Range(array);
        const double n = wholeArgument(args[1]);
        // In a single row the one position counts columns: for 1 x 5 cells, INDEX(array;3) reads
        // row 1, column 3. In a block it selects a whole row, which the column value 0 expresses.
        if (R == 1 && C > 1) {
            row = 1;
            column = n;
        } else {
            row = n;
            column = C == 1 ? 1 : 0;
        }
        if (n < 0) return ErrorCode::Value;
    } else {
        row = isOmitted(args[1]) ? 0 : wholeArgument(args[1]);
        // Converted before the sign of the row is checked, so an error in the column argument
        // takes precedence over #VALUE! for a negative row.
        const double columnArg = toNumberOrThrow(args[2]);
        if (row < 0) return ErrorCode::Value;
        column = truncated(columnArg);
        if (column < 0) return ErrorCode::Value;
    }
    // Measured against the written size, so blanks past the stored block can still be reached. The
    // check also comes before the casts to unsigned integers, which need values in range.
    if (row > static_cast<double>(R) || column > static_cast<double>(C)) return ErrorCode::Ref;
    const auto i = static_cast<std::uint64_t>(row);
    const auto j = static_cast<std::uint64_t>(column);
    if (i == 0 && j == 0) return Range(array);
    if (i == 0) return columnSlice(array, j - 1);
    if (j == 0) {
        // A row of a one-column array is one cell and is returned as a value, not as a 1 x 1
        // range.
        if (C == 1) return toResultValue(array.valueAt(i - 1, 0));
        return rowSlice(array, i - 1);
    }
    return toResultValue(array.valueAt(i - 1, j - 1));
}

bool isZeroOrOne(double x) { return x == 0 || x == 1; }

// Treats a plain value as a 1 x 1 array: positions 0 and 1 both mean the value itself, and others
// give #REF!. Positions are converted first, so their errors come before one held in the value.
Value indexOfValue(const Value& array, const Value* args, std::uint64_t count) {
    if (count <= 1) return toResultValue(array);
    if (!givenAt(args, count, 2)) {
        if (isOmitted(args[1]) || isZeroOrOne(wholeArgument(args[1]))) return toResultValue(array);
        return ErrorCode::Ref;
    }
    const double row = isOmitted(args[1]) ? 1 : wholeArgument(args[1]);
    const double column = toNumberOrThrow(args[2]);
    if (!isZeroOrOne(row) || !isZeroOrOne(truncated(column))) return ErrorCode::Ref;
    return toResultValue(array);
}

Value index(const Value* args, std::uint64_t count, FunctionContext&) {
    const Value& array = argumentAt(args, count, 0);
    if (const auto* range = std::get_if<Range>(&array)) return indexOfRange(*range, args, count);
    return indexOfValue(array, args, count);
}

Value choose(const Value* args, std::uint64_t count, FunctionContext&) {
    const double i = wholeArgument(argumentAt(args, count, 0));
    // args[0] is the index itself, so choice i lies at args[i] and the highest valid index is
    // count - 1. Subtracting after the conversion to double avoids unsigned wrapping when count is
    // 0.
    if (i < 1 || i > static_cast<double>(count) - 1) return ErrorCode::Value;
    const Value& chosen = args[static_cast<std::uint64_t>(i)];
    // An empty slot gives a blank here, and a chosen range is returned whole.
    if (isOmitted(chosen)) return Blank{};
    return chosen;
}

}  // namespace

// Each fixed upper limit is one more than the highest slot the function reads, such as 6 for
// XLOOKUP, which reads up to args[5]. CHOOSE leaves its number of choices open.
void registerLookupFunctions(FunctionRegistry& registry) {
    registry.registerFunction("VLOOKUP", 3, 4, vlookup);
    registry.registerFunction("HLOOKUP", 3, 4, hlookup);
    registry.registerFunction("INDEX", 1, 3, index);
    registry.registerFunction("MATCH", 2, 3, match);
    registry.registerFunction("XLOOKUP", 3, 6, xlookup);
    registry.registerFunction("LOOKUP", 2, 3, lookupFunction);
    registry.registerFunction("CHOOSE", 2, -1, choose);
}

}  // namespace lumicel::formula
