/*
 * Describes rows, columns and blocks of a range as lines and searches them for a value. A
 * RangeLine gives the first offset, the count and the stride; searchVectorOf turns it into a view
 * for the scanning functions, and lineValueAt reads a single position. exactMatchIndex stops at
 * the first cell its ExactMatcher accepts, while approximateMatchIndex reads to the end and keeps
 * the best candidate. Both throw an error cell when they reach it.
 */
#include "formula/functions/lookup_search.h"

#include <algorithm>

#include "core/unicode.h"
#include "formula/functions/whole_number.h"

namespace lumicel::formula {

namespace {

char16_t asciiUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<char16_t>(c - 32) : c; }

void throwIfError(const Value& cell) {
    if (const auto* error = std::get_if<ErrorCode>(&cell)) throwErrorSignal(*error);
}

// Blanks and errors are never of one kind, not even with each other, so a blank lookup has no
// approximate match. Equal indexes also let compareSameKind read b as a number once a is one.
bool sameKind(const Value& a, const Value& b) {
    const std::size_t kind = a.index();
    return kind == b.index() && (std::holds_alternative<double>(a) || std::holds_alternative<std::string>(a) ||
                                 std::holds_alternative<bool>(a));
}

// lookupOrder for two values of one kind, without text conversion for numbers.
double compareSameKind(const Value& a, const Value& b) {
    if (const auto* x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        return x[0] < y ? -1 : (x[0] > y ? 1 : 0);
    }
    return lookupOrder(a, b);
}

}  // namespace

RangeLine rangeRowLine(const Range& range, std::uint64_t row) {
    // Cells lie row by row: in a range of 4 columns, row 2 starts at offset 8. The last field
    // never falls below the count, so written positions beyond the stored ones can be told by
    // comparing the two.
    return {&range, row * range.cols, range.cols, 1, std::max(range.cols, range.writtenCols)};
}

RangeLine rangeColumnLine(const Range& range, std::uint64_t column) {
    // Neighbours in a column are one full row apart: column 1 of a range of 4 columns has offsets
    // 1, 5 and 9.
    return {&range, column, range.rows, range.cols, std::max(range.rows, range.writtenRows)};
}

// A written row or column reads on past its stored block; other blocks
// have no written positions beyond their cells.
RangeLine allCellsLine(const Range& range) {
    const std::uint64_t stored = range.rows * range.cols;
    std::uint64_t written = stored;
    // A block extends only along its single row or column, and only if the written area is no
    // wider across it. A single cell can take either branch: with 1 written row and 5 written
    // columns it reads on as a row of 5.
    if (range.cols == 1 && range.writtenCols <= 1) written = std::max(range.rows, range.writtenRows);
    else if (range.rows == 1 && range.writtenRows <= 1) written = std::max(range.cols, range.writtenCols);
    return {&range, 0, stored, 1, written};
}

// The view points into the range's cells, so it must not outlive them.
SearchVector searchVectorOf(const RangeLine& line) {
    return {line.range->cells().data() + line.first, static_cast<std::size_t>(line.count),
            static_cast<std::size_t>(line.stride)};
}

Value lineValueAt(const RangeLine& line, std::uint64_t i) {
    if (i >= line.count || !line.range->storage) return Value{};
    return line.range->storage->valueAt(line.first + i * line.stride);
}

ExactMatcher::ExactMatcher(const Value& lookup, bool patterns) : lookup(lookup), patterns(patterns) {
    const auto* text = std::get_if<std::string>(&lookup);
    if (!text) return;
    // Escapes are resolved only when no wildcard is active: "b~*x" becomes the plain target B*X.
    // With patterns off, stars and tildes stay ordinary characters.
    wildcards = patterns && hasWildcards(*text);
    if (wildcards) {
        pattern = compileWildcards(upperUnits(*text));
        return;
    }
    upperTarget = upperUnits(patterns ? unescapeWildcards(*text) : *text);
    for (const char16_t unit : upperTarget) asciiTarget = asciiTarget && unit < 0x80;
}

bool ExactMatcher::textMatches(const std::string& cell) const {
    if (wildcards) return wildcardMatchUnits(pattern, upperUnits(cell));
    // Plain ASCII on both sides compares without converting; anything else
    // takes the full case mapping (a dotless i still matches I).
    if (asciiTarget && cell.size() == upperTarget.size()) {
        std::size_t i = 0;
        for (; i < cell.size(); ++i) {
            const auto byte = static_cast<unsigned char>(cell[i]);
            // A byte beyond ASCII ends the quick comparison and leaves the decision to the full
            // case mapping below.
            if (byte >= 0x80) break;
            if (asciiUpper(byte) != upperTarget[i]) return false;
        }
        if (i == cell.size()) return true;
    } else if (asciiTarget) {
        // Upper-casing ASCII keeps its length, so an all-ASCII cell of another length cannot
        // match. Other text can change length: a dotless i takes two bytes in UTF-8 but becomes
        // the single unit I.
        bool ascii = true;
        for (const char c : cell) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) return false;
    }
    return upperUnits(cell) == upperTarget;
}

bool ExactMatcher::matches(const Value& cell) const {
    // The case numbers are positions in the Value variant, with 2 a number, 3 a text and 4 a
    // boolean, so reordering its alternatives would break this switch.
    switch (lookup.index()) {
        case 0:
        case 1:
            // Without patterns, a lookup that holds no value matches nothing, not even a blank
            // cell.
            if (!patterns) return false;
            if (std::holds_alternative<Blank>(cell)) return true;
            if (const auto* text = std::get_if<std::string>(&cell)) return text->empty();
            return false;
        case 2: {
            const auto* x = std::get_if<double>(&cell);
            return x && *x == std::get<double>(lookup);
        }
        case 3: {
            const auto* text = std::get_if<std::string>(&cell);
            return text && textMatches(*text);
        }
        case 4: {
            const auto* flag = std::get_if<bool>(&cell);
            return flag && *flag == std::get<bool>(lookup);
        }
        default: return false;
    }
}

// Covers the blank positions from count up to written, which the view does not contain. With 10
// stored and 15 written, a forward search gets 10 and a backward one 14. These lie after the
// stored cells going forward and before them going backward.
std::optional<std::size_t> unstoredBlankMatch(const ExactMatcher& matcher, const RangeLine& line, bool lastToFirst) {
    if (line.written <= line.count || !matcher.matches(Value{})) return std::nullopt;
    return static_cast<std::size_t>(lastToFirst ? line.written - 1 : line.count);
}

std::optional<std::size_t> exactMatchIndex(const Value& lookup, const SearchVector& cells) {
    const ExactMatcher matcher(lookup, true);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The error check precedes the match, so an error ends the search unless a match came
        // earlier.
        throwIfError(cells[i]);
        if (matcher.matches(cells[i])) return i;
    }
    return std::nullopt;
}

// Needs no sorted keys: for 2.5 among 1, 3, 2 it takes 1, skips 3 as too large, then replaces 1
// with 2 and returns index 2. Since the loop never stops early, an error after an equal key is
// still thrown.
std::optional<std::size_t> approximateMatchIndex(const Value& lookup, const SearchVector& cells,
                                                 bool largestNotGreater) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Value& cell = cells[i];
        throwIfError(cell);
        if (!sameKind(cell, lookup)) continue;
        const double c = compareSameKind(cell, lookup);
        if (largestNotGreater ? c > 0 : c < 0) continue;
        if (best) {
            const double e = compareSameKind(cell, cells[*best]);
            // Only a strictly worse candidate is skipped, so the last of equal keys wins: 2 among
            // 1, 2, 2, 3 gives index 2.
            if (largestNotGreater ? e < 0 : e > 0) continue;
        }
        best = i;
    }
    return best;
}

}  // namespace lumicel::formula
