/*
 * Works out how far a text runs beyond its own cell and uses that to grow a printed range and to
 * mark pages that a text enters from elsewhere. Both go through spilledIndexes, which asks the
 * caller's reach function for the text's pixel extent and walks free neighbours to turn it into
 * indexes. Those are positions in the list of visible or printed columns, not sheet column
 * numbers, and have to be mapped back through the list. With an empty reach function the range
 * comes back unchanged and no page is marked.
 */
#include "layout/print_spill.h"

#include <algorithm>
#include <limits>

namespace lumicel::layout {

namespace {

// A neighbour a text may spill into: blank and in no merged area.
bool isFree(const model::Sheet& sheet, std::int32_t row, std::int32_t column) {
    if (!model::isBlankCell(sheet.findCell(row, column))) return false;
    const model::MergedRangeIndex& merged = sheet.merged.index();
    return merged.empty() || !merged.firstContaining(row, column);
}

bool inMergedArea(const model::Sheet& sheet, std::int32_t row, std::int32_t column) {
    const model::MergedRangeIndex& merged = sheet.merged.index();
    return !merged.empty() && merged.firstContaining(row, column).has_value();
}

// Binary search, so `columns` has to be ascending. A hidden column is not in the list of visible
// ones and gives none.
std::optional<std::size_t> indexOf(const std::vector<std::int32_t>& columns, std::int32_t column) {
    const auto at = std::lower_bound(columns.begin(), columns.end(), column);
    if (at == columns.end() || *at != column) return std::nullopt;
    return static_cast<std::size_t>(at - columns.begin());
}

// The index of the last column a text reaches from the cell at `from`,
// stepping over free neighbours while `excess` px of it remain.
std::size_t spillEnd(const model::Sheet& sheet, const SpillColumns& columns, std::int32_t row, std::size_t from,
                     int step, double excess) {
    // A column counts as reached as soon as part of it is covered. With 64 px columns and an
    // excess of 219 the steps leave 155, 91, 27 and -37, so four neighbours are taken; an excess
    // of exactly 64 takes one. With no excess the result is `from` itself.
    std::size_t reached = from;
    for (int taken = 0; excess > 0 && taken < kMaxSpillColumns; ++taken) {
        // Tested before `next` is formed, because a step below index 0 would wrap the unsigned
        // value.
        if (step < 0 ? reached == 0 : reached + 1 >= columns.columns.size()) break;
        const std::size_t next = step < 0 ? reached - 1 : reached + 1;
        if (!isFree(sheet, row, columns.columns[next])) break;
        reached = next;
        excess -= columns.widths[next];
    }
    return reached;
}

// The indexes of the first and last column the cell's text reaches; none
// when it does not spill.
std::optional<std::pair<std::size_t, std::size_t>> spilledIndexes(const model::Sheet& sheet,
                                                                   const SpillColumns& columns, std::int32_t row,
                                                                   std::size_t index, const TextReachFunction& reach) {
    const std::int32_t column = columns.columns[index];
    if (inMergedArea(sheet, row, column)) return std::nullopt;
    const double width = columns.widths[index];
    // The widest the neighbours a spill may cross on either side.
    double left = 0, right = 0;
    // Sums both sides since the alignment is not known here; the larger sum goes to `reach` as the
    // distance beyond which measuring can stop. The `k <= index` test keeps the unsigned
    // subtraction from wrapping.
    for (std::size_t k = 1; k <= static_cast<std::size_t>(kMaxSpillColumns); ++k) {
        if (k <= index) left += columns.widths[index - k];
        if (index + k < columns.widths.size()) right += columns.widths[index + k];
    }
    const std::optional<TextReach> text = reach(row, column, width, std::max(left, right));
    if (!text || (text->left >= 0 && text->right <= width)) return std::nullopt;
    // A side without a spill has an excess of zero or less, so its end stays at `index` and the
    // pair includes the cell's own column.
    return std::pair{spillEnd(sheet, columns, row, index, -1, -text->left),
                     spillEnd(sheet, columns, row, index, 1, text->right - width)};
}

}  // namespace

model::CellRange widenForSpill(const model::Sheet& sheet, const model::AxisMetrics& axis, model::CellRange range,
                               const TextReachFunction& reach) {
    if (!reach) return range;
    std::vector<std::int32_t> visible;
    std::vector<double> widths;
    // Lists the visible columns of the whole sheet, not just those of the range, since a spill
    // lands outside it.
    for (std::int32_t c = 1; c <= model::kMaxColumns; ++c) {
        if (axis.isHidden(c)) continue;
        visible.push_back(c);
        widths.push_back(axis.rawSize(c));
    }
    const SpillColumns columns{visible, widths};
    // Per printed row, the first and last column holding something.
    const std::int32_t lastRow = std::min(range.row2, range.row1 + 9999);
    // {kNone, 0} stands for a row with nothing in it: a filled cell lowers the first and raises
    // the last, and `last == 0` below tells that none did, columns being counted from 1.
    constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();
    std::vector<std::pair<std::int32_t, std::int32_t>> ends(static_cast<std::size_t>(lastRow - range.row1 + 1),
                                                            {kNone, 0});
    for (const auto& [key, cell] : sheet.cells) {
        if (key.row < range.row1 || key.row > lastRow || key.col < range.col1 || key.col > range.col2) continue;
        if (model::isBlankCell(&cell)) continue;
        auto& [first, last] = ends[static_cast<std::size_t>(key.row - range.row1)];
        first = std::min(first, key.col);
        last = std::max(last, key.col);
    }
    model::CellRange widened = range;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const auto [first, last] = ends[i];
        const std::int32_t row = range.row1 + static_cast<std::int32_t>(i);
        if (last == 0 || sheet.hiddenRows.count(row) > 0) continue;
        const auto spilled = [&](std::int32_t column) -> std::optional<std::pair<std::size_t, std::size_t>> {
            const std::optional<std::size_t> index = indexOf(columns.columns, column);
            if (!index) return std::nullopt;
            return spilledIndexes(sheet, columns, row, *index, reach);
        };
        // Only the outermost filled cells are measured; as long as their columns are visible, a
        // text further in is stopped by them before it can leave the range.
        const auto fromLast = spilled(last);
        if (fromLast) widened.col2 = std::max(widened.col2, columns.columns[fromLast->second]);
        // Left of column A there is nothing to widen to.
        if (range.col1 == 1) continue;
        if (const auto fromFirst = first == last ? fromLast : spilled(first))
            widened.col1 = std::min(widened.col1, columns.columns[fromFirst->first]);
    }
    return widened;
}

void markSpilledPages(const model::Sheet& sheet, const SpillColumns& columns, const BandAxis& columnBands,
                      const BandAxis& bodyRows, const TitleRows& titleRows,
                      const TextReachFunction& reach, PageMarks& marks) {
    // Besides leaving nothing to do, an empty list would make `size() - 1` wrap around.
    if (!reach || columns.columns.empty()) return;
    const std::size_t lastIndex = columns.columns.size() - 1;
    const auto reachSpan = static_cast<std::size_t>(kMaxSpillColumns);
    for (const auto& [key, cell] : sheet.cells) {
        if (!std::holds_alternative<model::Text>(cell.value)) continue;
        const std::optional<std::size_t> index = columnBands.indexOf(key.col);
        if (!index) continue;
        std::size_t rowBand = 0;
        if (const std::optional<std::size_t> row = bodyRows.indexOf(key.row)) {
            rowBand = bodyRows.bandOf(*row);
        } else if (const std::optional<std::size_t> band = titleRows.bandOf(key.row)) {
            rowBand = *band;
        } else {
            continue;
        }
        if (marks.rowFull(rowBand)) continue;
        // Only a page left out so far within a spill's reach makes the text worth measuring.
        const std::size_t low = columnBands.bandOf(*index > reachSpan ? *index - reachSpan : 0);
        const std::size_t high = columnBands.bandOf(std::min(lastIndex, *index + reachSpan));
        bool open = false;
        for (std::size_t band = low; band <= high && !open; ++band) open = !marks.marked(band, rowBand);
        if (!open) continue;
        const auto reached = spilledIndexes(sheet, columns, key.row, *index, reach);
        if (!reached) continue;
        const std::size_t last = columnBands.bandOf(reached->second);
        // Marks the whole run of bands from the first reached to the last, the cell's own
        // included, so that pages lying between are not missed.
        for (std::size_t band = columnBands.bandOf(reached->first); band <= last; ++band) marks.mark(band, rowBand);
    }
}

}  // namespace lumicel::layout
