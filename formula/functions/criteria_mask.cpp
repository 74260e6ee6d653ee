/*
 * Turns criteria over ranges into a mask of matching positions and adds up the values at those
 * positions. A mask holds one common answer, the one blanks get, and the ascending offsets that
 * differ from it. maskOf makes the mask of one criterion, from value positions where it can;
 * buildMultiCriteriaMask combines several, and sumMatchedCells reads the values. Bad arguments and
 * error cells leave as a thrown ErrorSignal.
 */
#include "formula/functions/criteria_mask.h"

#include <algorithm>
#include <variant>

#include "formula/argument_conversion.h"
#include "formula/criteria.h"
#include "formula/error_signal.h"
#include "formula/function_context.h"
#include "formula/functions/range_value_index.h"

namespace lumicel::formula {

namespace {

// A position past the sheet's last row or column reads as #REF!, however far.
std::int32_t sheetOffset(std::int32_t origin, std::uint64_t offset) {
    // Larger than the 1,048,576 rows of a sheet. Capping before the cast keeps a huge 64-bit
    // offset from wrapping to a valid row, and adding an origin on the sheet still fits 32 bits.
    constexpr std::uint64_t kPastTheSheet = 1u << 21;
    return origin + static_cast<std::int32_t>(std::min(offset, kPastTheSheet));
}

// Matches this many times fewer than the stored cells are read one by one.
constexpr std::uint64_t kFewMatches = 16;

// Cells read from a sheet hold each repeated text once: each held value is
// tested once.
void addPackedExceptions(const PackedCells& packed, const ParsedCriterion& criterion, CriteriaMask& mask) {
    enum class Answer : std::uint8_t { Unknown, Same, Differs };
    std::vector<Answer> answers(packed.values.size(), Answer::Unknown);
    // Each pointer advances only at positions of its own kind, so a position passed without moving
    // its pointer would shift all later values.
    const double* number = packed.numbers.data();
    const std::uint32_t* other = packed.others.data();
    for (std::uint64_t k = 0; k < packed.kinds.size(); ++k) {
        bool differs = false;
        switch (packed.kinds[k]) {
            // othersMatch was set to the blank's own answer, so a blank is never an exception.
            case PackedCells::Kind::Blank: continue;
            case PackedCells::Kind::Number:
                differs = matchesParsedCriterion(Value(*number++), criterion) != mask.othersMatch;
                break;
            case PackedCells::Kind::Other: {
                Answer& answer = answers[*other];
                if (answer == Answer::Unknown) {
                    answer = matchesParsedCriterion(packed.values[*other], criterion) != mask.othersMatch
                                 ? Answer::Differs
                                 : Answer::Same;
                }
                ++other;
                differs = answer == Answer::Differs;
                break;
            }
        }
        // k only grows, which keeps exceptions ascending, as intersection and forEachMatch rely
        // on.
        if (differs) mask.exceptions.push_back(k);
    }
}

// The mask from the range's value positions, when it keeps them and they
// answer the criterion; such a criterion never matches a blank.
std::optional<CriteriaMask> indexedMask(const Range& range, const ParsedCriterion& criterion) {
    if (!ValuePositions::answers(criterion)) return std::nullopt;
    const ValuePositions* positions = rangeValuePositions(range);
    if (!positions) return std::nullopt;
    return CriteriaMask{range.rows, range.cols, false, ValuePositions::merged(*positions->matching(criterion)),
                        range.unstoredCount()};
}

CriteriaMask maskOf(const Range& range, const ParsedCriterion& criterion) {
    if (auto indexed = indexedMask(range, criterion)) return std::move(*indexed);
    // Unstored positions are blank: they all match or all fail together.
    CriteriaMask mask{range.rows, range.cols, matchesParsedCriterion(Value{}, criterion), {}, range.unstoredCount()};
    if (range.storage && range.storage->isPacked()) {
        addPackedExceptions(range.storage->packed(), criterion, mask);
        return mask;
    }
    range.forEachStored([&](std::uint64_t k, const Value& cell) {
        if (matchesParsedCriterion(cell, criterion) != mask.othersMatch) mask.exceptions.push_back(k);
    });
    return mask;
}

// The positions both masks match.
CriteriaMask intersection(const CriteriaMask& a, const CriteriaMask& b) {
    // buildMultiCriteriaMask has checked that both ranges have the same shape and written size, so
    // a's unstored count serves for the result.
    CriteriaMask both{a.rows, a.cols, a.othersMatch && b.othersMatch, {}, a.unstored};
    auto x = a.exceptions.begin();
    auto y = b.exceptions.begin();
    while (x != a.exceptions.end() || y != b.exceptions.end()) {
        // The smaller next offset of the two lists. An offset in neither list follows
        // both.othersMatch and needs no visit.
        const std::uint64_t k = y == b.exceptions.end() || (x != a.exceptions.end() && *x < *y) ? *x : *y;
        const bool inA = x != a.exceptions.end() && *x == k;
        const bool inB = y != b.exceptions.end() && *y == k;
        // A listed offset flips its mask's common answer. With a matching all but 2 and b matching
        // only 2 and 5, offset 2 fails in a, 5 passes in both, and the result lists only 5.
        if (((a.othersMatch != inA) && (b.othersMatch != inB)) != both.othersMatch) both.exceptions.push_back(k);
        x += inA ? 1 : 0;
        y += inB ? 1 : 0;
    }
    return both;
}

}  // namespace

std::uint64_t CriteriaMask::matchCount() const {
    // With 5 positions, 2 exceptions and 1000 unstored, a true othersMatch gives 5 - 2 + 1000 =
    // 1003; a false one gives 2, as the unstored positions then fail too.
    return othersMatch ? rows * cols - exceptions.size() + unstored : exceptions.size();
}

Value criterionValue(const Value& value) {
    if (std::holds_alternative<Range>(value)) return valueOrThrow(toScalar(value));
    return value;
}

CriteriaMask buildCriteriaMask(const Range& range, const Value& criterion) {
    return maskOf(range, parseCriterion(criterion));
}

CriteriaMask buildMultiCriteriaMask(const Value* args, std::uint64_t count, std::uint64_t first) {
    if (first + 1 >= count) throw ErrorSignal(ErrorCode::Value);
    std::vector<const Range*> ranges;
    std::vector<ParsedCriterion> criteria;
    ranges.reserve((count - first) / 2);
    criteria.reserve((count - first) / 2);
    // A last argument without its partner is ignored here, so the callers test the argument count
    // first.
    for (std::uint64_t i = first; i + 1 < count; i += 2) {
        const auto* range = std::get_if<Range>(&args[i]);
        if (!range) throw ErrorSignal(ErrorCode::Value);
        ranges.push_back(range);
        criteria.push_back(parseCriterion(criterionValue(args[i + 1])));
    }
    for (const Range* range : ranges) {
        const bool sameShape = range->rows == ranges[0]->rows && range->cols == ranges[0]->cols;
        const bool sameWrittenShape =
            range->writtenRows == ranges[0]->writtenRows && range->writtenCols == ranges[0]->writtenCols;
        if (!sameShape || !sameWrittenShape) throw ErrorSignal(ErrorCode::Value);
    }
    // A pair answered by value positions gives the few candidates; the
    // other criteria are tested at those positions only.
    for (std::size_t p = 0; p < ranges.size(); ++p) {
        auto candidates = indexedMask(*ranges[p], criteria[p]);
        if (!candidates) continue;
        // The candidates are the matches of pair p, and positions outside the list already fail
        // it. Dropping those that fail another criterion leaves the order ascending.
        std::erase_if(candidates->exceptions, [&](std::uint64_t k) {
            for (std::size_t other = 0; other < ranges.size(); ++other) {
                if (other == p) continue;
                const Value cell = ranges[other]->storage ? ranges[other]->storage->valueAt(k) : Value{};
                if (!matchesParsedCriterion(cell, criteria[other])) return true;
            }
            return false;
        });
        return std::move(*candidates);
    }
    CriteriaMask mask = maskOf(*ranges[0], criteria[0]);
    for (std::size_t p = 1; p < ranges.size(); ++p) mask = intersection(mask, maskOf(*ranges[p], criteria[p]));
    return mask;
}

std::pair<std::uint64_t, double> sumMatchedCells(const CriteriaMask& mask, const Range& values,
                                                 const FunctionContext& context) {
    std::uint64_t counted = 0;
    double sum = 0;
    const auto add = [&](const Value& cell) {
        // An error at a matched position ends the sum; texts, booleans and blanks are passed over
        // and not counted.
        if (const auto* error = std::get_if<ErrorCode>(&cell)) throw ErrorSignal(*error);
        if (const auto* x = std::get_if<double>(&cell)) {
            sum += *x;
            ++counted;
        }
    };
    // With 200 stored cells, 12 matches (12 * 16 = 192) are read directly and 13 (208) go through
    // the scan below. othersMatch must be false, or the exceptions would be the failures.
    if (values.rows == mask.rows && values.cols == mask.cols && values.storage && !mask.othersMatch &&
        mask.exceptions.size() * kFewMatches < values.storedCount()) {
        // A few matches in a large range: the same cells, in the same order.
        for (const std::uint64_t k : mask.exceptions) add(values.storage->valueAt(k));
        return {counted, sum};
    }
    if (values.rows == mask.rows && values.cols == mask.cols) {
        // Same shape: only stored cells can hold a number or an error.
        auto next = mask.exceptions.begin();
        values.forEachStored([&](std::uint64_t k, const Value& cell) {
            while (next != mask.exceptions.end() && *next < k) ++next;
            const bool listed = next != mask.exceptions.end() && *next == k;
            // A cell matches when it is listed and the others fail, or unlisted and the others
            // match.
            if (listed != mask.othersMatch) add(cell);
        });
        return {counted, sum};
    }
    // The shapes differ, so the mask's shape decides: offset 7 in a mask 3 columns wide is row 2,
    // column 1, counted from 0.
    mask.forEachMatch([&](std::uint64_t k) {
        const std::uint64_t i = k / mask.cols;
        const std::uint64_t j = k % mask.cols;
        if (i < values.rows && j < values.cols) {
            add(values.at(i, j));
        } else if (values.sheet) {
            // Past the range's own block the sheet is read on from the range's origin; an array
            // has no sheet and adds nothing there.
            add(context.cellValue(*values.sheet, sheetOffset(values.originRow, i), sheetOffset(values.originCol, j)));
        }
    });
    return {counted, sum};
}

}  // namespace lumicel::formula
