#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formula/criteria.h"
#include "formula/value.h"

// The linear scans of the lookup functions over views of a range's shared
// cells: one row, one column or all cells. Nothing is copied or sorted.
namespace lumicel::formula {

class SearchVector {
public:
    SearchVector(const Value* first, std::size_t size, std::size_t stride)
        : first(first), count(size), stride(stride) {}

    std::size_t size() const { return count; }
    std::size_t step() const { return stride; }
    const Value& operator[](std::size_t i) const { return first[i * stride]; }

private:
    const Value* first;
    std::size_t count;
    std::size_t stride;
};

// One row, one column or all cells of a range: positions first,
// first + stride, … of its cells in row-major order.
struct RangeLine {
    const Range* range = nullptr;
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    std::uint64_t stride = 1;
    // Positions of the line in the range's written size; those from count
    // on lie past the stored block and are blank.
    std::uint64_t written = 0;
};

RangeLine rangeRowLine(const Range& range, std::uint64_t row);
RangeLine rangeColumnLine(const Range& range, std::uint64_t column);
RangeLine allCellsLine(const Range& range);
// The line's cells; this builds the dense form of cells packed from a sheet.
SearchVector searchVectorOf(const RangeLine& line);
// The value at a written position of the line, blank past the stored block.
Value lineValueAt(const RangeLine& line, std::uint64_t i);

// The lookup value prepared once for a scan of many cells.
class ExactMatcher {
public:
    // With `patterns`, text may hold wildcards and "~" escapes; without, text
    // matches text equal to it ignoring case, and a blank matches nothing.
    ExactMatcher(const Value& lookup, bool patterns);

    bool matches(const Value& cell) const;

private:
    bool textMatches(const std::string& cell) const;

    const Value& lookup;
    bool patterns;
    bool wildcards = false;
    bool asciiTarget = true;
    std::u16string upperTarget;
    std::vector<WildcardToken> pattern;
};

// First match, first to last; an error cell met before it is thrown.
std::optional<std::size_t> exactMatchIndex(const Value& lookup, const SearchVector& cells);
// Where a search that found nothing in the stored block meets a blank the
// matcher takes: the first position past the block, or the last written one
// when searching from the end. None when blanks do not match or the line
// has no such position.
std::optional<std::size_t> unstoredBlankMatch(const ExactMatcher& matcher, const RangeLine& line, bool lastToFirst);

// The best candidate of the lookup value's kind: with `largestNotGreater`
// the largest cell not above it, otherwise the smallest not below it; ties
// go to the later cell. An error cell anywhere is thrown.
std::optional<std::size_t> approximateMatchIndex(const Value& lookup, const SearchVector& cells,
                                                 bool largestNotGreater);

}  // namespace lumicel::formula
