#pragma once

// How many stored cells use each index of one axis (rows or columns), with
// the lowest and highest used index at hand, so that a sheet's used range
// stays current as cells come and go without walking the cells.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace lumicel::model {

class AxisOccupancy {
public:
    explicit AxisOccupancy(std::int32_t limit);
    AxisOccupancy(const AxisOccupancy& other);
    AxisOccupancy& operator=(const AxisOccupancy& other);
    // The source is left empty and usable.
    AxisOccupancy(AxisOccupancy&& other) noexcept;
    AxisOccupancy& operator=(AxisOccupancy&& other) noexcept;

    void add(std::int32_t index) {
        // Cells come row by row: the row axis meets one index many times
        // running, and the column axis the same few columns row after row.
        if (recentPage != nullptr) {
            const std::uint32_t slot = static_cast<std::uint32_t>(index) - static_cast<std::uint32_t>(recentFirst);
            if (slot < static_cast<std::uint32_t>(kPageSize) && recentPage->counts[slot] != 0) {
                ++recentPage->counts[slot];
                ++used;
                return;
            }
        }
        addOnce(index);
    }
    // The index must have been added before.
    void remove(std::int32_t index);
    void clear() noexcept;

    bool empty() const { return used == 0; }
    // Both need a non-empty axis.
    std::int32_t first() const;
    std::int32_t last() const;

private:
    // Pages of 64 indexes (about 270 bytes), made as indexes are used.
    static constexpr int kPageShift = 6;
    static constexpr std::int32_t kPageSize = 1 << kPageShift;
    static constexpr std::int32_t kWordsPerPage = kPageSize / 64;

    struct Page {
        std::array<std::uint32_t, kPageSize> counts{};
        std::array<std::uint64_t, kWordsPerPage> occupied{};
        std::int32_t occupiedCount = 0;
    };

    void addOnce(std::int32_t index);
    bool inPages(std::int32_t index) const { return index >= 1 && index <= limit; }
    // Adds `count` uses of the index to the pages or the outliers.
    void store(std::int32_t index, std::uint32_t count);
    std::optional<std::int32_t> firstInPages() const;
    std::optional<std::int32_t> lastInPages() const;
    void refreshBounds() const;

    // Made once a second index is used, so that an axis of one index costs
    // no allocation and little room: most sheets of a workbook of 100,000
    // hold one cell.
    struct Spread {
        Spread() = default;
        Spread(const Spread& other);
        std::vector<std::unique_ptr<Page>> pages;
        std::vector<std::uint64_t> occupiedPages;
        // Keys outside 1..limit, which only direct writes into a cell map can make.
        std::map<std::int32_t, std::uint32_t> outliers;
    };
    std::unique_ptr<Spread> spread;
    std::uint64_t used = 0;
    std::int32_t limit;
    // While every use is of one index it is kept here and nothing is stored.
    std::int32_t sole = 0;
    mutable std::int32_t low = 0;
    mutable std::int32_t high = 0;
    bool soleOnly = false;
    mutable bool boundsStale = false;
    // The page last stored in and the index of its first count: adding an
    // index already used there only counts.
    Page* recentPage = nullptr;
    std::int32_t recentFirst = 0;
};

}  // namespace lumicel::model
