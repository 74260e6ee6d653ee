#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

// The few structures built from ranges' shared cells that one thread keeps
// while those cells live. Each Entry has a weak `owner`; an entry whose
// cells are gone is let go, and the least recently used makes room.
namespace lumicel::formula {

template <typename Entry, std::size_t Size>
class RecentCells {
public:
    // The entry `holds` accepts and true, or an emptied entry in place of
    // the least recently used one and false.
    template <typename Holds>
    std::pair<Entry*, bool> find(Holds&& holds) {
        ++uses;
        // Formulas down a column ask for the same cells again and again.
        if (holds(entries[last])) {
            lastUse[last] = uses;
            return {&entries[last], true};
        }
        std::size_t oldest = 0;
        for (std::size_t i = 0; i < Size; ++i) {
            if (entries[i].owner.expired()) entries[i] = Entry{};
            if (holds(entries[i])) {
                lastUse[i] = uses;
                last = i;
                return {&entries[i], true};
            }
            if (lastUse[i] < lastUse[oldest]) oldest = i;
        }
        entries[oldest] = Entry{};
        lastUse[oldest] = uses;
        last = oldest;
        return {&entries[oldest], false};
    }

private:
    std::array<Entry, Size> entries{};
    std::array<std::uint64_t, Size> lastUse{};
    std::uint64_t uses = 0;
    std::size_t last = 0;
};

}  // namespace lumicel::formula
