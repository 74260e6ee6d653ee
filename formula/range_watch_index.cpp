/*
 * Finds the watched rectangles whose rows include a given row, using entries sorted by first row
 * and a binary tree of maximum last rows. rebuild refreshes both; entries added later stay outside
 * the tree until the next rebuild. Hits are matched by row only, so the caller still checks
 * columns.
 */
#include "formula/range_watch_index.h"

#include <algorithm>
#include <limits>

namespace lumicel::formula {

void RangeWatchIndex::add(const WatchEntry& entry) { entries.push_back(entry); }

void RangeWatchIndex::rebuild(std::vector<WatchEntry> kept) {
    std::stable_sort(kept.begin(), kept.end(),
                     [](const WatchEntry& a, const WatchEntry& b) { return a.rect.row1 < b.rect.row1; });
    entries = std::move(kept);
    sortedCount = entries.size();
    retired = 0;
    leaves = 1;
    while (leaves < sortedCount) leaves *= 2;
    // Node 1 is the root and node n has children 2n and 2n + 1; 5 entries get 8 leaves, and the 3
    // spare ones hold the minimum so they never raise a maximum.
    maxLastRow.assign(2 * leaves, std::numeric_limits<std::int32_t>::min());
    for (std::size_t i = 0; i < sortedCount; ++i) maxLastRow[leaves + i] = entries[i].rect.row2;
    for (std::size_t node = leaves - 1; node >= 1; --node) {
        maxLastRow[node] = std::max(maxLastRow[2 * node], maxLastRow[2 * node + 1]);
    }
}

void RangeWatchIndex::collectSorted(std::int32_t row, std::vector<std::size_t>& hits) const {
    // Before the first rebuild leaves is 0, and leaves - 1 below would wrap.
    if (sortedCount == 0) return;
    // Entries starting at or above the row form a prefix; among them, the
    // tree leads only to those reaching down to the row.
    const auto end = std::upper_bound(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(sortedCount), row,
                                      [](std::int32_t r, const WatchEntry& e) { return r < e.rect.row1; });
    const std::size_t prefix = static_cast<std::size_t>(end - entries.begin());
    if (prefix == 0) return;
    struct Span {
        std::size_t node, first, last;
    };
    std::vector<Span> stack{{1, 0, leaves - 1}};
    while (!stack.empty()) {
        const Span s = stack.back();
        stack.pop_back();
        if (s.first >= prefix || maxLastRow[s.node] < row) continue;
        if (s.first == s.last) {
            hits.push_back(s.first);
            continue;
        }
        const std::size_t middle = (s.first + s.last) / 2;
        // The right half goes on first, so the left is popped first and hits come out in ascending
        // order.
        stack.push_back({2 * s.node + 1, middle + 1, s.last});
        stack.push_back({2 * s.node, s.first, middle});
    }
}

}  // namespace lumicel::formula
