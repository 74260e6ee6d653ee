/*
 * Adds and erasures are only noted per column; settle() later sorts the appended tail, merges it
 * in and drops what was erased. column() triggers that on a read, settleIfCrowded() when erasures
 * pile up. Reading can therefore reorder the entries, and a span from column() must not be used
 * once its column changes.
 */
#include "model/column_index.h"

#include <algorithm>
#include <utility>

namespace lumicel::model {

namespace {

constexpr std::size_t kFewErasures = 16;

bool insideColumns(std::int32_t col) { return col >= 1 && col <= kMaxColumns; }

}  // namespace

void ColumnIndex::add(const CellKey& key, std::uint32_t slot) {
    Column& column = obtain(key.col);
    const RowSlot entry{key.row, slot};
    // Worked out before the append, while back() is still the previous entry. The comparison is
    // strict, so an equal entry stored again, such as (4,7) after (4,7), also leaves the ordered
    // prefix where it was.
    const bool inOrder =
        column.ordered == column.entries.size() && (column.entries.empty() || column.entries.back() < entry);
    column.entries.push_back(entry);
    if (inOrder) column.ordered = column.entries.size();
}

void ColumnIndex::undoAdd(const CellKey& key) noexcept {
    // The column must not have been settled since the add, as sorting could move another entry to
    // the back.
    Column& column = *find(key.col);
    column.entries.pop_back();
    // After an in-order fifth add `ordered` is 5 and has to drop to 4; after an out-of-order one
    // it is already smaller and stays.
    column.ordered = std::min(column.ordered, column.entries.size());
}

void ColumnIndex::erase(const CellKey& key, std::uint32_t slot) {
    Column& column = *find(key.col);
    column.erased.push_back({key.row, slot});
    settleIfCrowded(column);
}

std::span<const RowSlot> ColumnIndex::column(std::int32_t col) const {
    Column* column = find(col);
    if (!column) return {};
    if (column->ordered < column->entries.size() || !column->erased.empty()) settle(*column);
    return column->entries;
}

ColumnIndex::Column* ColumnIndex::find(std::int32_t col) const {
    if (insideColumns(col)) {
        const auto index = static_cast<std::size_t>(col - 1);
        return index < columns.size() ? &columns[index] : nullptr;
    }
    const auto found = outliers.find(col);
    return found == outliers.end() ? nullptr : &found->second;
}

ColumnIndex::Column& ColumnIndex::obtain(std::int32_t col) {
    if (!insideColumns(col)) return outliers[col];
    const auto index = static_cast<std::size_t>(col - 1);
    if (index >= columns.size()) columns.resize(index + 1);
    return columns[index];
}

void ColumnIndex::settle(Column& column) {
    std::vector<RowSlot>& entries = column.entries;
    if (column.ordered < entries.size()) {
        const auto middle = entries.begin() + static_cast<std::ptrdiff_t>(column.ordered);
        std::sort(middle, entries.end());
        // Rows 1, 3, 5 with a tail of 2 need merging, as 2 sorts before 5; a tail of 6 already
        // follows on.
        if (middle != entries.begin() && *middle < *(middle - 1)) {
            std::inplace_merge(entries.begin(), middle, entries.end());
        }
    }
    if (!column.erased.empty()) {
        // Each erasure takes out one equal entry: a cell erased and stored
        // again in the same slot appears twice and stays once.
        std::sort(column.erased.begin(), column.erased.end());
        auto erasure = column.erased.begin();
        std::size_t kept = 0;
        // Both lists are sorted, so one walk pairs them: entries (4,7), (4,7) with one erasure
        // (4,7) lose the first and keep the second.
        for (const RowSlot& entry : entries) {
            while (erasure != column.erased.end() && *erasure < entry) ++erasure;
            if (erasure != column.erased.end() && *erasure == entry) {
                ++erasure;
                continue;
            }
            entries[kept++] = entry;
        }
        entries.resize(kept);
        column.erased.clear();
        if (entries.empty()) {
            // Give a cleared column's memory back.
            std::vector<RowSlot>().swap(entries);
            std::vector<RowSlot>().swap(column.erased);
        }
    }
    column.ordered = entries.size();
}

void ColumnIndex::settleIfCrowded(Column& column) {
    // 17 erasures among 33 entries settle the column, since 34 exceeds 33; among 34 entries they
    // wait.
    if (column.erased.size() > kFewErasures && column.erased.size() * 2 > column.entries.size()) settle(column);
}

}  // namespace lumicel::model
