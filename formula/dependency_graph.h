#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formula/cell_key.h"
#include "formula/flat_cell_map.h"
#include "formula/packed_cell_key.h"
#include "formula/range_watch_index.h"

// Which cells each formula reads, and which formulas read a cell. Ranges of
// up to 64 cells become edges; larger ones are watched as rectangles. Every
// edge and watch takes a sequence number, so dependents come back in
// registration order.
namespace lumicel::formula {

bool isSmallRange(std::int32_t firstRow, std::int32_t firstCol, std::int32_t lastRow, std::int32_t lastCol);

struct RecalcOrder {
    std::vector<CellKey> order;
    std::unordered_set<CellKey, CellKeyHash> cycles;
};

class DependencyGraph {
public:
    void setPrecedents(const CellKey& cell, const std::vector<SheetRange>& references);
    void removeCell(const CellKey& cell);
    void removeSheet(std::string_view sheetId);
    std::vector<CellKey> dependentsOf(const CellKey& cell);
    // Room for this many more formulas reading a few cells each.
    void reserve(std::size_t formulas);

    // Every cell affected by the start cells, each after the cells it
    // depends on, with the cells on cycles marked.
    RecalcOrder recalculationOrder(const std::vector<CellKey>& start);
    RecalcOrder recalculationOrder(const CellKey& start);

private:
    struct Edge {
        PackedCellKey key;
        std::uint64_t sequence;
    };
    // Sorted by sequence; removed edges stay as tombstones until compaction.
    struct DependentList {
        std::vector<Edge> edges;
        std::uint32_t removed = 0;
    };
    struct RangeWatch {
        std::uint64_t sequence;
        std::vector<model::CellRange> ranges;
    };
    static constexpr std::size_t kBands = 512;
    struct SheetIndex {
        std::unordered_map<PackedCellKey, RangeWatch, PackedCellKeyHash> watches;
        std::array<RangeWatchIndex, kBands> bands;
    };
    struct LargeRange {
        std::uint32_t sheet;
        model::CellRange range;
    };

    std::uint32_t internSheet(std::string_view sheetId);
    std::optional<PackedCellKey> findPacked(const CellKey& key) const;
    CellKey unpack(const PackedCellKey& key) const;
    void removePacked(const PackedCellKey& cell);
    void dropEdge(const PackedCellKey& precedent, std::uint64_t sequence);
    void watch(const PackedCellKey& cell, std::uint32_t sheet, const model::CellRange& range);
    void dependentsOfPacked(const PackedCellKey& cell, std::vector<PackedCellKey>& out);

    std::uint64_t nextSequence = 0;
    std::vector<std::string> sheetIds;
    std::unordered_map<std::string, std::uint32_t> sheetNumbers;
    std::uint32_t lastSheet = 0;
    // Each formula's single-cell precedents with the sequence of their edge.
    FlatCellMap<std::vector<Edge>> cellPrecedents;
    FlatCellMap<std::vector<LargeRange>> rangePrecedents;
    FlatCellMap<DependentList> dependents;
    std::unordered_map<std::uint32_t, std::unique_ptr<SheetIndex>> sheetIndexes;
    std::vector<std::pair<std::uint64_t, PackedCellKey>> scratch;
};

}  // namespace lumicel::formula
