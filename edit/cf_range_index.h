#pragma once

// The parsed ranges of a sheet's rules, indexed by rows: a static interval
// tree answers which rules cover a cell in O(log R + k) after an
// O(R log R) build, for R ranges and k ranges whose rows hold the cell.

#include <cstdint>
#include <vector>

#include "model/cell_address.h"

namespace lumicel::edit {

class CfRangeIndex {
public:
    struct Item {
        std::uint32_t entry;  // position in the rule list
        model::CellRange range;  // normalised
    };

    void build(std::vector<Item> items);
    void clear();

    bool covers(std::int32_t row, std::int32_t col) const;
    // The entries whose ranges hold the cell, ascending and each once.
    void entriesAt(std::int32_t row, std::int32_t col, std::vector<std::uint32_t>& out) const;

private:
    struct Node {
        std::int32_t center = 0;
        std::int32_t left = -1;
        std::int32_t right = -1;
        // Items holding the centre, as [first, last) into the two orders.
        std::uint32_t first = 0;
        std::uint32_t last = 0;
    };

    std::int32_t buildNode(std::vector<Item>& items);
    // Calls visit(item) for every item whose rows hold the row; visit returns
    // false to stop the walk.
    template <typename Visit>
    bool visitRow(std::int32_t row, Visit&& visit) const;

    std::vector<Node> nodes;
    std::vector<Item> byFirstRow;  // per node, ascending first row
    std::vector<Item> byLastRow;   // per node, descending last row
    std::int32_t root = -1;
};

}  // namespace lumicel::edit
