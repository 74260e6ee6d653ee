#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formula/cell_index.h"
#include "formula/cell_key.h"
#include "formula/flat_cell_map.h"
#include "formula/packed_cell_key.h"
#include "formula/watch_list.h"
#include "model/cell.h"

// Which cells each formula reads, and which formulas read a cell. Ranges of
// up to 64 cells become edges; larger ones are watched as rectangles. Every
// edge and watch takes a sequence number, so dependents come back in
// registration order.
namespace lumicel::formula {

bool isSmallRange(std::int32_t firstRow, std::int32_t firstCol, std::int32_t lastRow, std::int32_t lastCol);

// Cells of one sheet, in a given order.
struct SheetCells {
    std::string sheetId;
    std::vector<model::CellKey> cells;
};

// Appends the cells as runs of cells on one sheet, keeping their order.
void appendSheetRuns(const std::vector<CellKey>& cells, std::vector<SheetCells>& runs);

// The cells hold their sheet as a number into `sheetIds`, the sheets the
// order reaches, so that a key costs 12 bytes and no text.
struct RecalcOrder {
    std::vector<std::string> sheetIds;
    std::vector<PackedCellKey> order;
    std::unordered_set<CellKey, CellKeyHash> cycles;

    CellKey keyAt(std::size_t at) const { return {sheetIds[order[at].sheet], order[at].row, order[at].col}; }
    std::vector<CellKey> keys() const;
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
    RecalcOrder recalculationOrder(const std::vector<SheetCells>& start);
    RecalcOrder recalculationOrder(const std::vector<CellKey>& start);
    RecalcOrder recalculationOrder(const CellKey& start);

private:
    static constexpr std::uint32_t kNone = CellIndex::kNone;
    // Marks a field that holds a list number rather than a node id; node ids
    // stay far below it (each node costs well over 8 bytes).
    static constexpr std::uint32_t kListBit = 0x80000000U;

    // Per cell node: who reads it (kNone, one formula node, or kListBit and
    // a dependent list) and its own registration when it is a formula.
    struct Node {
        std::uint32_t dependents = kNone;
        std::uint32_t formula = kNone;
    };
    struct Dependent {
        std::uint32_t node;
        std::uint64_t stamp;
    };
    // Sorted by stamp; removed entries stay as tombstones until compaction.
    struct DependentList {
        std::vector<Dependent> entries;
        std::uint32_t removed = 0;
    };
    // One setPrecedents call. All its edges carry `stamp`, the sequence it
    // started at, which orders them against other formulas' edges. Single
    // cells read: `cells` holds up to two node ids (kNone for none), or
    // kListBit and a precedent list in cells[0].
    // Large ranges read: `rangeCount` of them from `ranges` in the pool, or
    // `ranges` is kNone.
    struct Formula {
        std::uint64_t stamp = 0;
        std::array<std::uint32_t, 2> cells{kNone, kNone};
        std::uint32_t ranges = kNone;
        std::uint32_t rangeCount = 0;
    };
    static constexpr std::size_t kBands = 512;
    struct SheetIndex {
        // Formulas watching the sheet; their ranges are in their range lists.
        std::uint64_t watchCount = 0;
        std::array<WatchList, kBands> bands;
    };
    struct LargeRange {
        std::uint32_t sheet;
        model::CellRange range;
        std::uint64_t sequence;  // of the formula's watch on that sheet
    };

    // One recalculationOrder call's walk over the graph.
    class RecalcWalk;

    std::uint32_t internSheet(std::string_view sheetId);
    std::optional<PackedCellKey> findPacked(const CellKey& key) const;
    CellKey unpack(const PackedCellKey& key) const;

    std::uint32_t nodeOf(const PackedCellKey& key);
    void releaseIfUnused(std::uint32_t node);
    void storeCells(Formula& formula, const std::vector<std::uint32_t>& cells);
    template <typename Visit>
    void forEachCell(const Formula& formula, Visit visit) const;
    void addDependent(std::uint32_t precedent, std::uint32_t formula, std::uint64_t stamp);
    void dropDependent(std::uint32_t precedent, std::uint32_t formula, std::uint64_t stamp);
    void unregister(std::uint32_t node);
    void unwatch(Formula& formula);
    // Drops the ranges of formulas since removed or registered again.
    void compactRanges();
    // Returns the sequence of the formula's watch on the sheet; `earlier`
    // holds the formula's ranges watched before this one.
    std::uint64_t watch(const std::vector<LargeRange>& earlier, std::uint32_t formulaNode, std::uint32_t sheet,
                        const model::CellRange& range);
    // The large ranges of a formula node.
    std::span<const LargeRange> rangesOf(std::uint32_t node) const;
    std::span<const LargeRange> rangesOf(const Formula& formula) const;
    // Node ids of the formulas reading the cell; `node` is the cell's id or kNone.
    void dependentsOfNode(std::uint32_t node, const PackedCellKey& cell, std::vector<std::uint32_t>& out);
    void appendRangeDependents(const PackedCellKey& cell, std::vector<std::uint32_t>& out);

    std::uint64_t nextSequence = 0;
    std::vector<std::string> sheetIds;
    std::unordered_map<std::string, std::uint32_t> sheetNumbers;
    std::uint32_t lastSheet = 0;

    CellIndex index;
    std::vector<Node> nodes;  // by node id
    std::vector<Formula> formulas;
    std::vector<std::uint32_t> freeFormulas;
    std::vector<DependentList> dependentLists;
    std::vector<std::uint32_t> freeDependentLists;
    std::vector<std::vector<std::uint32_t>> precedentLists;
    std::vector<std::uint32_t> freePrecedentLists;
    // Every formula's large ranges side by side, in one block rather than a
    // block per formula; those of removed registrations wait as retired.
    std::vector<LargeRange> rangePool;
    std::size_t retiredRanges = 0;
    std::unordered_map<std::uint32_t, std::unique_ptr<SheetIndex>> sheetIndexes;

    std::vector<std::uint32_t> pendingCells;
    std::vector<LargeRange> pendingRanges;
    std::vector<std::uint32_t> directScratch;
    // Node number of each graph node during recalculationOrder, else kNone.
    std::vector<std::uint32_t> recalcNumbers;
};

}  // namespace lumicel::formula
