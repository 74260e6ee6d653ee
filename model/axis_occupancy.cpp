/*
 * Counts the uses of each index on an axis and keeps the lowest and highest used one. An axis
 * starts empty, then holds a single index as a bare counter, and moves to the spread of pages and
 * outliers when a second index arrives. Adding widens the bounds at once, while removing the last
 * use of a bound only marks them stale, and the next first() or last() searches for them. Bitmaps
 * over pages and slots let that search skip unused stretches.
 */
#include "model/axis_occupancy.h"

#include <algorithm>
#include <bit>

namespace lumicel::model {

AxisOccupancy::AxisOccupancy(std::int32_t limit) : limit(limit) {}

// Pages are owned through unique_ptr, so each is cloned; entries without a page stay null, keeping
// page numbers the same in the copy.
AxisOccupancy::Spread::Spread(const Spread& other)
    : pages(other.pages.size()), occupiedPages(other.occupiedPages), outliers(other.outliers) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (other.pages[i]) pages[i] = std::make_unique<Page>(*other.pages[i]);
    }
}

// recentPage is left null: the other object's pointer leads into its own pages, and adding through
// it would count there.
AxisOccupancy::AxisOccupancy(const AxisOccupancy& other)
    : spread(other.spread ? std::make_unique<Spread>(*other.spread) : nullptr),
      used(other.used),
      limit(other.limit),
      sole(other.sole),
      low(other.low),
      high(other.high),
      soleOnly(other.soleOnly),
      boundsStale(other.boundsStale) {}

AxisOccupancy::AxisOccupancy(AxisOccupancy&& other) noexcept
    : spread(std::move(other.spread)),
      used(other.used),
      limit(other.limit),
      sole(other.sole),
      low(other.low),
      high(other.high),
      soleOnly(other.soleOnly),
      boundsStale(other.boundsStale) {
    // Without this the source would keep its counts with no spread behind them, and its recentPage
    // would still lead into pages that now belong to this object.
    other.clear();
}

AxisOccupancy& AxisOccupancy::operator=(AxisOccupancy&& other) noexcept {
    // Self-assignment must stop here, because the clear() below would empty the object.
    if (this != &other) {
        spread = std::move(other.spread);
        used = other.used;
        limit = other.limit;
        sole = other.sole;
        low = other.low;
        high = other.high;
        soleOnly = other.soleOnly;
        boundsStale = other.boundsStale;
        recentPage = nullptr;  // it pointed into the pages just let go
        other.clear();
    }
    return *this;
}

AxisOccupancy& AxisOccupancy::operator=(const AxisOccupancy& other) {
    // The copy is made in full before anything here changes, so a failed allocation leaves this
    // object as it was.
    if (this != &other) *this = AxisOccupancy(other);
    return *this;
}

// Touches neither `used` nor the bounds; addOnce keeps those, which lets it move the sole index's
// earlier uses here without counting them twice.
void AxisOccupancy::store(std::int32_t index, std::uint32_t count) {
    if (!spread) spread = std::make_unique<Spread>();
    if (!inPages(index)) {
        spread->outliers[index] += count;
        return;
    }
    auto& pages = spread->pages;
    auto& occupiedPages = spread->occupiedPages;
    // Indexes count from 1 and slots from 0: index 130 has offset 129, which is page 2, slot 1.
    auto offset = static_cast<std::uint32_t>(index - 1);
    // The page table reaches only as far as the highest page used, so a
    // sheet of a few cells costs a few small pages.
    const std::size_t p = offset >> kPageShift;
    if (p >= pages.size()) {
        pages.resize(p + 1);
        // One bit per page, 64 to a word. As p lies past the old end, this never shrinks the
        // vector.
        occupiedPages.resize(p / 64 + 1, 0);
    }
    auto& page = pages[p];
    if (!page) page = std::make_unique<Page>();
    std::uint32_t slot = offset & (kPageSize - 1);
    const bool wasFree = page->counts[slot] == 0;
    page->counts[slot] += count;
    if (wasFree) {
        page->occupied[slot / 64] |= std::uint64_t{1} << (slot % 64);
        // The page's own bit is set only with its first used slot; the searches rely on a set bit
        // meaning that the page has one.
        if (page->occupiedCount++ == 0) occupiedPages[p / 64] |= std::uint64_t{1} << (p % 64);
    }
    // Growing the page table moves the owning pointers but not the pages, so this raw pointer
    // stays good.
    recentPage = page.get();
    recentFirst = index - static_cast<std::int32_t>(slot);
}

// Takes what add() can't count through recentPage: a first use of an index, a page other than the
// recent one, an outlier or the sole index.
void AxisOccupancy::addOnce(std::int32_t index) {
    // Also reached when a spread axis has been emptied by removals. Its pages remain with zero
    // counts, so it can go back to the single-index form.
    if (used == 0) {
        sole = low = high = index;
        soleOnly = true;
        boundsStale = false;
        ++used;
        return;
    }
    if (soleOnly) {
        if (index == sole) {
            ++used;
            return;
        }
        soleOnly = false;
        // After three uses of 5, adding 9 stores 5 with a count of 3 and then 9 with 1.
        store(sole, static_cast<std::uint32_t>(used));
    }
    store(index, 1);
    ++used;
    // Stale bounds are left alone, since the coming search will see this index too.
    if (!boundsStale) {
        low = std::min(low, index);
        high = std::max(high, index);
    }
}

void AxisOccupancy::remove(std::int32_t index) {
    // Nothing is stored in this form, so the index is taken on trust to be the sole one.
    if (soleOnly) {
        if (--used == 0) soleOnly = false;
        return;
    }
    bool indexEmptied = false;
    if (inPages(index)) {
        auto offset = static_cast<std::uint32_t>(index - 1);
        std::size_t p = offset >> kPageShift;
        Page& page = *spread->pages[p];
        std::uint32_t slot = offset & (kPageSize - 1);
        if (--page.counts[slot] == 0) {
            indexEmptied = true;
            page.occupied[slot / 64] &= ~(std::uint64_t{1} << (slot % 64));
            // The emptied page itself is kept, so recentPage never dangles after a removal.
            if (--page.occupiedCount == 0) spread->occupiedPages[p / 64] &= ~(std::uint64_t{1} << (p % 64));
        }
    } else {
        auto found = spread->outliers.find(index);
        if (--found->second == 0) {
            // An entry with count 0 would still be taken for a bound, as refreshBounds reads the
            // map's end keys without looking at counts.
            spread->outliers.erase(found);
            indexEmptied = true;
        }
    }
    --used;
    // Only losing the last use of a bound moves it; it is found again lazily.
    if (indexEmptied && (index == low || index == high)) boundsStale = true;
}

// The limit stays, and low and high keep old values that the next add overwrites.
void AxisOccupancy::clear() noexcept {
    spread.reset();
    recentPage = nullptr;
    used = 0;
    soleOnly = false;
    boundsStale = false;
}

// With only index 130 used, bit 2 of the first word gives page 2, its lowest bit gives slot 1, and
// 2 * 64 + 1 + 1 is 130 again. Empty if no page has a used index.
std::optional<std::int32_t> AxisOccupancy::firstInPages() const {
    const auto& occupiedPages = spread->occupiedPages;
    for (std::size_t w = 0; w < occupiedPages.size(); ++w) {
        if (!occupiedPages[w]) continue;
        std::size_t p = w * 64 + static_cast<std::size_t>(std::countr_zero(occupiedPages[w]));
        const Page& page = *spread->pages[p];
        for (std::int32_t i = 0; i < kWordsPerPage; ++i) {
            if (page.occupied[i]) {
                auto slot = i * 64 + std::countr_zero(page.occupied[i]);
                return static_cast<std::int32_t>(p * kPageSize) + slot + 1;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::int32_t> AxisOccupancy::lastInPages() const {
    const auto& occupiedPages = spread->occupiedPages;
    // Testing before decrementing lets an unsigned counter run down through 0 and stop.
    for (std::size_t w = occupiedPages.size(); w-- > 0;) {
        if (!occupiedPages[w]) continue;
        // Leading zeros count from the top: for bit 2 there are 61, and 63 - 61 is 2.
        std::size_t p = w * 64 + 63 - static_cast<std::size_t>(std::countl_zero(occupiedPages[w]));
        const Page& page = *spread->pages[p];
        for (std::int32_t i = kWordsPerPage; i-- > 0;) {
            if (page.occupied[i]) {
                auto slot = i * 64 + 63 - std::countl_zero(page.occupied[i]);
                return static_cast<std::int32_t>(p * kPageSize) + slot + 1;
            }
        }
    }
    return std::nullopt;
}

// Const because it only renews cached bounds; a run of removals thus costs one search, at the next
// read.
void AxisOccupancy::refreshBounds() const {
    if (!boundsStale) return;
    // Only emptying an index of the spread makes the bounds stale.
    const auto& outliers = spread->outliers;
    // Outliers lie below 1 or above the limit, so they come before or after the pages.
    auto below = outliers.empty() || outliers.begin()->first > limit ? std::nullopt
                                                                      : std::optional(outliers.begin()->first);
    auto above = outliers.empty() || outliers.rbegin()->first < 1 ? std::nullopt
                                                                   : std::optional(outliers.rbegin()->first);
    low = below ? *below : firstInPages().value_or(above.value_or(0));
    high = above ? *above : lastInPages().value_or(below.value_or(0));
    boundsStale = false;
}

std::int32_t AxisOccupancy::first() const {
    refreshBounds();
    return low;
}

std::int32_t AxisOccupancy::last() const {
    refreshBounds();
    return high;
}

}  // namespace lumicel::model
