#pragma once

// Where the cells of each column sit in a cell map's storage, in row order,
// so that a tall rectangle is read by walking memory instead of hashing
// every position. Kept lazily: stored cells are appended and erased ones
// recorded, and a column is put back in order only when it is next read, so
// filling or clearing a column costs constant time a cell.

#include <compare>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "model/cell.h"
#include "model/cell_address.h"

namespace lumicel::model {

// A cell of a column: its row and the storage slot holding it.
struct RowSlot {
    std::int32_t row;
    std::uint32_t slot;

    auto operator<=>(const RowSlot&) const = default;
};

class ColumnIndex {
public:
    void add(const CellKey& key, std::uint32_t slot);
    // Takes back the latest add of the key's column, which was this key.
    void undoAdd(const CellKey& key) noexcept;
    // The key must have been added with this slot and not erased since.
    void erase(const CellKey& key, std::uint32_t slot);

    // The cells of the column in row order.
    std::span<const RowSlot> column(std::int32_t col) const;

private:
    struct Column {
        std::vector<RowSlot> entries;
        // Entries removed but not yet taken out of `entries`, in any order.
        std::vector<RowSlot> erased;
        // How many leading entries are known to be in order.
        std::size_t ordered = 0;
    };

    Column* find(std::int32_t col) const;
    Column& obtain(std::int32_t col);
    static void settle(Column& column);
    // Erasures are taken out once they are many, so a column that keeps
    // changing without being read stays at most about twice its size.
    static void settleIfCrowded(Column& column);

    // Columns 1 to kMaxColumns by number less one; keys outside the sheet,
    // which only direct writes into a cell map make, apart.
    mutable std::vector<Column> columns;
    mutable std::map<std::int32_t, Column> outliers;
};

}  // namespace lumicel::model
