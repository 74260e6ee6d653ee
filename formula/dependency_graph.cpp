#include "formula/dependency_graph.h"

#include <algorithm>
#include <unordered_set>

namespace lumicel::formula {

namespace {

constexpr std::int32_t kMaxExpandedCells = 64;
constexpr std::uint32_t kRemovedSheet = UINT32_MAX;

std::int32_t blockOfRow(std::int32_t row) {
    if (row <= 0) return 0;
    if (row > model::kMaxRows) return 4095;
    return (row - 1) >> 8;
}

std::int32_t clampColumn(std::int32_t col) { return std::clamp(col, 1, model::kMaxColumns); }

std::size_t bandOfColumn(std::int32_t col) {
    if (col <= 0) return 0;
    if (col > model::kMaxColumns) return 511;
    return static_cast<std::size_t>((col - 1) >> 5);
}

// Formulas read few cells; the list itself is the set of those added.
template <typename Edges>
bool alreadyAdded(const Edges& edges, const PackedCellKey& key) {
    return std::any_of(edges.begin(), edges.end(), [&](const auto& edge) { return edge.key == key; });
}

}  // namespace

bool isSmallRange(std::int32_t firstRow, std::int32_t firstCol, std::int32_t lastRow, std::int32_t lastCol) {
    const std::int64_t blocks = std::int64_t{blockOfRow(lastRow)} - blockOfRow(firstRow) + 1;
    const std::int64_t cols = std::int64_t{clampColumn(lastCol)} - clampColumn(firstCol) + 1;
    return blocks * cols <= kMaxExpandedCells;
}

std::uint32_t DependencyGraph::internSheet(std::string_view sheetId) {
    // Consecutive keys nearly always name the same sheet.
    if (lastSheet < sheetIds.size() && sheetIds[lastSheet] == sheetId) return lastSheet;
    const auto [it, inserted] = sheetNumbers.try_emplace(std::string(sheetId), static_cast<std::uint32_t>(sheetIds.size()));
    if (inserted) sheetIds.emplace_back(sheetId);
    lastSheet = it->second;
    return it->second;
}

std::optional<PackedCellKey> DependencyGraph::findPacked(const CellKey& key) const {
    const auto it = sheetNumbers.find(key.sheetId);
    if (it == sheetNumbers.end()) return std::nullopt;
    return PackedCellKey{it->second, key.row, key.col};
}

CellKey DependencyGraph::unpack(const PackedCellKey& key) const { return {sheetIds[key.sheet], key.row, key.col}; }

void DependencyGraph::setPrecedents(const CellKey& cell, const std::vector<SheetRange>& references) {
    const PackedCellKey formula{internSheet(cell.sheetId), cell.row, cell.col};
    removePacked(formula);
    std::vector<Edge> cells;
    std::vector<LargeRange> ranges;
    for (const SheetRange& reference : references) {
        if (reference.sheetId.empty()) continue;
        const std::uint32_t sheet = internSheet(reference.sheetId);
        const model::CellRange r = reference.range.normalized();
        const std::int64_t rows = std::int64_t{r.row2} - r.row1 + 1;
        const std::int64_t cols = std::int64_t{r.col2} - r.col1 + 1;
        if (rows <= kMaxExpandedCells && cols <= kMaxExpandedCells && rows * cols <= kMaxExpandedCells) {
            for (std::int32_t row = r.row1; row <= r.row2; ++row) {
                for (std::int32_t col = r.col1; col <= r.col2; ++col) {
                    const PackedCellKey precedent{sheet, row, col};
                    if (alreadyAdded(cells, precedent)) continue;
                    const std::uint64_t sequence = nextSequence++;
                    dependents[precedent].edges.push_back({formula, sequence});
                    cells.push_back({precedent, sequence});
                }
            }
        } else {
            ranges.push_back({sheet, r});
            watch(formula, sheet, r);
        }
    }
    if (!cells.empty()) cellPrecedents[formula] = std::move(cells);
    if (!ranges.empty()) rangePrecedents[formula] = std::move(ranges);
}

void DependencyGraph::watch(const PackedCellKey& cell, std::uint32_t sheet, const model::CellRange& range) {
    auto& index = sheetIndexes[sheet];
    if (!index) index = std::make_unique<SheetIndex>();
    auto [it, inserted] = index->watches.try_emplace(cell, RangeWatch{nextSequence, {}});
    if (inserted) ++nextSequence;
    it->second.ranges.push_back(range);
    for (std::size_t band = bandOfColumn(range.col1); band <= bandOfColumn(range.col2); ++band) {
        index->bands[band].add({range, cell, it->second.sequence});
    }
}

void DependencyGraph::reserve(std::size_t formulas) {
    cellPrecedents.reserve(cellPrecedents.size() + formulas);
    dependents.reserve(dependents.size() + 2 * formulas);
}

void DependencyGraph::removeCell(const CellKey& cell) {
    if (const auto packed = findPacked(cell)) removePacked(*packed);
}

void DependencyGraph::dropEdge(const PackedCellKey& precedent, std::uint64_t sequence) {
    DependentList* found = dependents.find(precedent);
    if (!found) return;
    DependentList& list = *found;
    const auto edge = std::lower_bound(list.edges.begin(), list.edges.end(), sequence,
                                       [](const Edge& e, std::uint64_t s) { return e.sequence < s; });
    if (edge == list.edges.end() || edge->sequence != sequence) return;
    edge->key.sheet = kRemovedSheet;  // tombstone; the sequence keeps the list sorted
    ++list.removed;
    if (list.removed == list.edges.size()) {
        dependents.erase(precedent);
    } else if (list.removed * 2 > list.edges.size()) {
        std::erase_if(list.edges, [](const Edge& e) { return e.key.sheet == kRemovedSheet; });
        list.removed = 0;
    }
}

void DependencyGraph::removePacked(const PackedCellKey& cell) {
    if (const std::vector<Edge>* edges = cellPrecedents.find(cell)) {
        for (const Edge& edge : *edges) dropEdge(edge.key, edge.sequence);
        cellPrecedents.erase(cell);
    }
    const std::vector<LargeRange>* ranges = rangePrecedents.find(cell);
    if (!ranges) return;
    for (const LargeRange& large : *ranges) {
        const auto indexIt = sheetIndexes.find(large.sheet);
        if (indexIt == sheetIndexes.end()) continue;
        SheetIndex& index = *indexIt->second;
        if (const auto watchIt = index.watches.find(cell); watchIt != index.watches.end()) {
            for (const model::CellRange& r : watchIt->second.ranges) {
                for (std::size_t band = bandOfColumn(r.col1); band <= bandOfColumn(r.col2); ++band) {
                    index.bands[band].noteRetired(1);
                }
            }
            index.watches.erase(watchIt);
        }
        if (index.watches.empty()) sheetIndexes.erase(indexIt);
    }
    rangePrecedents.erase(cell);
}

void DependencyGraph::removeSheet(std::string_view sheetId) {
    const auto it = sheetNumbers.find(std::string(sheetId));
    if (it == sheetNumbers.end()) return;
    const std::uint32_t sheet = it->second;
    std::vector<PackedCellKey> formulas;
    const auto onSheet = [&](const PackedCellKey& key, const auto&) {
        if (key.sheet == sheet) formulas.push_back(key);
    };
    cellPrecedents.forEach(onSheet);
    rangePrecedents.forEach(onSheet);
    for (const PackedCellKey& key : formulas) removePacked(key);
}

void DependencyGraph::dependentsOfPacked(const PackedCellKey& cell, std::vector<PackedCellKey>& out) {
    out.clear();
    if (const DependentList* list = dependents.find(cell)) {
        for (const Edge& edge : list->edges) {
            if (edge.key.sheet != kRemovedSheet) out.push_back(edge.key);
        }
    }
    const auto indexIt = sheetIndexes.find(cell.sheet);
    if (indexIt == sheetIndexes.end()) return;
    SheetIndex& index = *indexIt->second;
    scratch.clear();
    const auto isLive = [&](const WatchEntry& entry) {
        const auto w = index.watches.find(entry.formula);
        return w != index.watches.end() && w->second.sequence == entry.sequence;
    };
    index.bands[bandOfColumn(cell.col)].forEachContaining(
        cell.row, cell.col, isLive, [&](const WatchEntry& entry) { scratch.emplace_back(entry.sequence, entry.formula); });
    if (scratch.empty()) return;
    std::sort(scratch.begin(), scratch.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::unordered_set<PackedCellKey, PackedCellKeyHash> direct(out.begin(), out.end());
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        if (i > 0 && scratch[i].first == scratch[i - 1].first) continue;
        if (!direct.contains(scratch[i].second)) out.push_back(scratch[i].second);
    }
}

std::vector<CellKey> DependencyGraph::dependentsOf(const CellKey& cell) {
    std::vector<CellKey> result;
    const auto packed = findPacked(cell);
    if (!packed) return result;
    std::vector<PackedCellKey> found;
    dependentsOfPacked(*packed, found);
    result.reserve(found.size());
    for (const PackedCellKey& key : found) result.push_back(unpack(key));
    return result;
}

}  // namespace lumicel::formula
