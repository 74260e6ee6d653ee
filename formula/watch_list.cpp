/*
 * Finds, in order of sequence, the watched rectangles that contain a given cell. WatchList keeps
 * the entries sorted by sequence and builds a WatchSearch over them when one is asked for.
 * WatchSearch cuts the entries into buckets and sets a binary tree of bounding boxes above them,
 * so a search can pass over whole spans that cannot hold the cell. The search refers to the list's
 * own vector by position, so the list drops it before changing any entry.
 */
#include "formula/watch_list.h"

#include <algorithm>
#include <array>
#include <limits>

namespace lumicel::formula {

namespace {

bool isEmpty(const model::CellRange& rect) { return rect.row1 > rect.row2; }

// Must satisfy isEmpty, by which retired entries are skipped in boxes, not counted twice, and
// finally erased.
const model::CellRange kRetired{1, 1, 0, 0};

}  // namespace

// The neutral element of join: the reversed limits give way to any other box, and no cell lies
// inside.
WatchSearch::Box WatchSearch::emptyBox() {
    constexpr std::int32_t high = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t low = std::numeric_limits<std::int32_t>::min();
    return {high, low, high, low};
}

WatchSearch::Box WatchSearch::join(const Box& a, const Box& b) {
    return {std::min(a.row1, b.row1), std::max(a.row2, b.row2), std::min(a.col1, b.col1), std::max(a.col2, b.col2)};
}

WatchSearch::Box WatchSearch::bucketBox(std::size_t bucket) const {
    Box box = emptyBox();
    const std::size_t end = std::min(entries->size(), (bucket + 1) * kBucket);
    for (std::size_t i = bucket * kBucket; i < end; ++i) {
        const model::CellRange& r = (*entries)[i].rect;
        // Empty rectangles are left out because their reversed bounds would still stretch the box;
        // joining row1 = 1, for instance, would pull it up to the first row.
        if (!removed[i] && !isEmpty(r)) box = join(box, {r.row1, r.row2, r.col1, r.col2});
    }
    return box;
}

bool WatchSearch::holds(std::size_t position, std::int32_t row, std::int32_t col) const {
    const model::CellRange& r = (*entries)[position].rect;
    return !removed[position] && r.row1 <= row && row <= r.row2 && r.col1 <= col && col <= r.col2;
}

// Looks from `from` to the end of its own bucket only, so a search can start in the middle of one.
std::size_t WatchSearch::findInBucket(std::size_t from, std::int32_t row, std::int32_t col) const {
    const std::size_t end = std::min(entries->size(), (from / kBucket + 1) * kBucket);
    for (std::size_t i = from; i < end; ++i) {
        if (holds(i, row, col)) return i;
    }
    return kNone;
}

// Keeps a pointer to `entries`, which must outlive the search and stay unchanged. The root is node
// 1, node n has children 2n and 2n + 1, and bucket b sits at leaves + b. Leaves without a bucket
// keep the empty box.
WatchSearch::WatchSearch(const std::vector<WatchEntry>& entries) : entries(&entries), removed(entries.size()) {
    const std::size_t buckets = (entries.size() + kBucket - 1) / kBucket;
    while (leaves < buckets) leaves *= 2;
    tree.assign(2 * leaves, emptyBox());
    for (std::size_t b = 0; b < buckets; ++b) tree[leaves + b] = bucketBox(b);
    // Runs downwards so that both children are ready before their parent is joined.
    for (std::size_t node = leaves - 1; node >= 1; --node) tree[node] = join(tree[2 * node], tree[2 * node + 1]);
}

// Gives the lowest position at or after `from` whose rectangle holds the cell, or kNone. Calling
// again with the result plus one walks through all matches.
std::size_t WatchSearch::find(std::size_t from, std::int32_t row, std::int32_t col) const {
    if (from >= entries->size()) return kNone;
    if (const std::size_t here = findInBucket(from, row, col); here != kNone) return here;
    const auto mayHold = [&](std::size_t node) {
        const Box& b = tree[node];
        return b.row1 <= row && row <= b.row2 && b.col1 <= col && col <= b.col2;
    };
    // Walk up from the bucket of `from`, trying each right-hand span that
    // starts after the part already covered; descend into the first that may
    // hold the cell, and go on upwards when the descent finds nothing. A
    // bucket's box may hold the cell when none of its rectangles does.
    std::size_t node = leaves + from / kBucket;
    while (node > 1) {
        // Only a left child, an even node, has a sibling covering later positions; from a right
        // child the climb just goes on.
        if ((node & 1) == 0 && mayHold(node + 1)) {
            // Depth-first, left spans first; the stack never holds more
            // than one entry per level.
            std::array<std::size_t, 128> stack{};
            std::size_t depth = 0;
            stack[depth++] = node + 1;
            while (depth > 0) {
                const std::size_t at = stack[--depth];
                if (!mayHold(at)) continue;
                if (at >= leaves) {
                    const std::size_t found = findInBucket((at - leaves) * kBucket, row, col);
                    if (found != kNone) return found;
                    continue;
                }
                // The right child is pushed first so that the left one, with the lower positions,
                // is popped first.
                stack[depth++] = 2 * at + 1;
                stack[depth++] = 2 * at;
            }
        }
        node /= 2;
    }
    return kNone;
}

// Only the flag is set and the entry keeps its place, so positions held by a caller remain good.
void WatchSearch::remove(std::size_t position) {
    removed[position] = true;
    std::size_t node = leaves + position / kBucket;
    const Box box = bucketBox(position / kBucket);
    if (box == tree[node]) return;
    tree[node] = box;
    // Boxes above stay as they were once one does: many watches share one rectangle.
    for (node /= 2; node >= 1; node /= 2) {
        const Box joined = join(tree[2 * node], tree[2 * node + 1]);
        if (joined == tree[node]) return;
        tree[node] = joined;
    }
}

void WatchList::add(const WatchEntry& entry) {
    built.reset();
    // Sequences only grow, so appending keeps the order.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), entry.sequence,
                                     [](std::uint64_t s, const WatchEntry& e) { return s < e.sequence; });
    entries_.insert(at, entry);
}

// The positions form a half-open range, empty when the sequence is absent. The probe's rectangle
// is never compared.
std::pair<std::size_t, std::size_t> WatchList::positionsOf(std::uint64_t sequence) const {
    const auto [first, last] = std::equal_range(
        entries_.begin(), entries_.end(), WatchEntry{{}, 0, sequence},
        [](const WatchEntry& a, const WatchEntry& b) { return a.sequence < b.sequence; });
    return {static_cast<std::size_t>(first - entries_.begin()), static_cast<std::size_t>(last - entries_.begin())};
}

void WatchList::retire(std::uint64_t sequence) {
    const auto [first, last] = positionsOf(sequence);
    for (std::size_t i = first; i < last; ++i) {
        if (isEmpty(entries_[i].rect)) continue;
        entries_[i].rect = kRetired;
        ++retired;
        built.reset();
    }
    // Erasing waits until retired entries exceed both 32 and half of the list: 33 of 65 triggers
    // it, 33 of 66 does not. This spreads the cost of moving entries over many calls, and the
    // order by sequence survives.
    if (retired > 32 && retired * 2 > entries_.size()) {
        std::erase_if(entries_, [](const WatchEntry& e) { return isEmpty(e.rect); });
        retired = 0;
    }
}

// Built on demand, so a run of adds costs one build. The reference ends with the next add, or with
// a retire that changes an entry.
const WatchSearch& WatchList::search() const {
    if (!built) built.emplace(entries_);
    return *built;
}

}  // namespace lumicel::formula
