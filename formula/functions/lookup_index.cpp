/*
 * Answers exact searches from remembered positions instead of scanning the cells.
 * indexedExactMatch gets the line's index from lineIndex, asks it for the first and last position
 * of the lookup value, and weighs that against the positions of error cells, so an error lying
 * earlier in the search direction is thrown. An empty outer result tells the caller to scan; an
 * empty inner one means the value is not there. The indexes sit in a small cache for each thread.
 */
#include "formula/functions/lookup_index.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include "formula/criteria.h"
#include "formula/number_map.h"
#include "formula/functions/recent_cells.h"
#include "formula/functions/whole_number.h"

namespace lumicel::formula {

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;

// The first and last position of a kind of cell. Eight bytes: a number's
// slot in the index then never straddles two cache lines.
struct Ends {
    std::uint32_t first = kNone;
    std::uint32_t last = kNone;

    // Positions must arrive in ascending order: the first call fixes first and each call moves
    // last, so 4 and then 9 leave 4 and 9.
    void note(std::uint64_t at) {
        if (first == kNone) first = static_cast<std::uint32_t>(at);
        last = static_cast<std::uint32_t>(at);
    }
    // Stands for calling note on each position from from up to but not including to; 3 and 6 cover
    // 3, 4 and 5. The empty run must leave early, or to - 1 would be recorded as a position.
    void noteRun(std::uint64_t from, std::uint64_t to) {
        if (from >= to) return;
        if (first == kNone) first = static_cast<std::uint32_t>(from);
        last = static_cast<std::uint32_t>(to - 1);
    }
};

struct LineIndex {
    // A weak pointer, so a kept index does not keep its cells in memory.
    std::weak_ptr<const RangeStorage> owner;
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    std::uint64_t stride = 0;
    bool built = false;
    NumberMap<Ends> numbers;
    std::unordered_map<std::u16string, Ends> texts;
    std::array<Ends, 2> booleans;
    Ends blankLike;  // blanks and empty texts
    Ends errors;
    // The two codes mean something only once errors.first is set.
    ErrorCode firstError = ErrorCode::Value;
    ErrorCode lastError = ErrorCode::Value;

    // The line matches only if it belongs to the same live storage, which neither side ordering
    // before the other establishes, and has the same geometry, since a row and a column of one
    // range share their storage. Contents are not compared, so an index counts on the cells
    // staying as they were when it was built.
    bool holds(const RangeLine& line) const {
        const auto& storage = line.range->storage;
        return !owner.expired() && !owner.owner_before(storage) && !storage.owner_before(owner) &&
               first == line.first && count == line.count && stride == line.stride;
    }

    void note(std::uint64_t at, const Value& cell) {
        if (const auto* x = std::get_if<double>(&cell)) {
            if (Ends* ends = numbers.insert(*x, Ends{})) ends->note(at);
        } else if (const auto* text = std::get_if<std::string>(&cell)) {
            texts[upperUnits(*text)].note(at);
            // An empty text is recorded twice: a lookup of "" finds it among the texts, a blank
            // lookup among the blanks.
            if (text->empty()) blankLike.note(at);
        } else if (const auto* flag = std::get_if<bool>(&cell)) {
            booleans[*flag ? 1 : 0].note(at);
        } else if (const auto* error = std::get_if<ErrorCode>(&cell)) {
            // This test has to come before errors.note, which sets errors.first.
            if (errors.first == kNone) firstError = *error;
            lastError = *error;
            errors.note(at);
        } else {
            blankLike.note(at);
        }
    }

    // Unstored positions between the stored ones are blank.
    void build(const RangeLine& line) {
        if (line.range->storage->isPacked()) {
            numbers.reserve(std::min<std::uint64_t>(line.count, line.range->storage->packed().numbers.size()));
        }
        // next is the first position not yet accounted for. With cells stored at 2 and 5 of a line
        // of 8, the runs 0 to 1, 3 to 4 and 6 to 7 are noted as blank. This relies on offsets
        // coming in ascending order.
        std::uint64_t next = 0;
        line.range->forEachStored([&](std::uint64_t offset, const Value& cell) {
            // Skips cells of other lines: with first 1 and stride 3, offsets 1, 4 and 7 are
            // positions 0, 1 and 2. The comparison comes first because the unsigned subtraction
            // would wrap.
            if (offset < line.first || (offset - line.first) % line.stride != 0) return true;
            const std::uint64_t at = (offset - line.first) / line.stride;
            if (at >= line.count) return false;
            blankLike.noteRun(next, at);
            note(at, cell);
            next = at + 1;
            return true;
        });
        blankLike.noteRun(next, line.count);
        built = true;
    }

    // Null means the index cannot answer and the caller must scan. A value known to be absent
    // yields kNoCells instead, because an error cell may still have to be thrown. The choices here
    // must mirror ExactMatcher, or indexed and scanned searches would disagree.
    const Ends* endsOf(const Value& lookup, bool patterns) const {
        static const Ends kNoCells;
        if (const auto* x = std::get_if<double>(&lookup)) {
            const Ends* found = numbers.find(*x);
            return found ? found : &kNoCells;
        }
        if (const auto* text = std::get_if<std::string>(&lookup)) {
            if (patterns && hasWildcards(*text)) return nullptr;
            const auto found = texts.find(upperUnits(patterns ? unescapeWildcards(*text) : *text));
            return found == texts.end() ? &kNoCells : &found->second;
        }
        if (const auto* flag = std::get_if<bool>(&lookup)) return &booleans[*flag ? 1 : 0];
        if (std::holds_alternative<Blank>(lookup) || std::holds_alternative<Omitted>(lookup)) {
            return patterns ? &blankLike : &kNoCells;
        }
        return nullptr;
    }
};

// Lines this short are scanned, and so are lines too long for the
// positions an index holds.
constexpr std::uint64_t kIndexedPositions = 64;
// The largest 32-bit value marks an absent position, so a line must be short enough never to use
// it as a real one.
constexpr std::uint64_t kMaxIndexedPositions = kNone;

// The line's index, or null when it is not kept. Cells packed from a sheet
// are indexed at once (their scan would first build a dense copy); other
// cells from their second search on.
LineIndex* lineIndex(const RangeLine& line) {
    const auto& storage = line.range->storage;
    if (!storage || line.count < kIndexedPositions || line.count >= kMaxIndexedPositions || line.stride == 0) {
        return nullptr;
    }
    // Formulas evaluate on one thread; each thread keeps its own. A sheet's
    // formulas search few distinct tables.
    thread_local RecentCells<LineIndex, 8> kept;
    const auto [index, found] = kept.find([&](const LineIndex& candidate) { return candidate.holds(line); });
    if (!found) {
        // The key is stored even when nothing is built yet, so the next search of an unpacked line
        // finds it and builds the index. Nothing here clears older contents, so a missed entry has
        // to come back empty.
        index->owner = storage;
        index->first = line.first;
        index->count = line.count;
        index->stride = line.stride;
        if (!storage->isPacked()) return nullptr;
    }
    if (!index->built) index->build(line);
    return index;
}

}  // namespace

std::optional<std::optional<std::size_t>> indexedExactMatch(const Value& lookup, const RangeLine& line, bool patterns,
                                                            bool lastToFirst) {
    LineIndex* index = lineIndex(line);
    if (!index) return std::nullopt;
    const Ends* ends = index->endsOf(lookup, patterns);
    if (!ends) return std::nullopt;
    const std::uint32_t found = lastToFirst ? ends->last : ends->first;
    // With a match at 7 and an error at 3, a forward search throws and a backward one returns 7.
    // Without a match, any error in the line is thrown.
    if (lastToFirst) {
        if (index->errors.last != kNone && (found == kNone || index->errors.last > found)) {
            throwErrorSignal(index->lastError);
        }
    } else if (index->errors.first != kNone && (found == kNone || index->errors.first < found)) {
        throwErrorSignal(index->firstError);
    }
    if (found == kNone) return std::optional<std::size_t>{};
    return std::optional<std::size_t>{static_cast<std::size_t>(found)};
}

}  // namespace lumicel::formula
