/*
 * Keeps, for each cell, which formulas read it, so that a change can be traced to its direct
 * readers. Cells are interned as numbered nodes; setPrecedents replaces a formula's registration,
 * linking small references cell by cell and putting large ranges into per-sheet column bands
 * through watch. unregister undoes both, and a node is released once it has no formula and no
 * readers. A single reader and up to two precedents are stored inline, with kListBit marking a
 * list number instead. Stamps drawn from nextSequence grow with each registration, and the sorted
 * lists depend on that.
 */
#include "formula/dependency_graph.h"

#include <algorithm>

#include "core/reserve.h"

namespace lumicel::formula {

namespace {

constexpr std::int32_t kMaxExpandedCells = 64;

std::int32_t blockOfRow(std::int32_t row) {
    // Blocks are 256 rows high: rows 1 to 256 are block 0 and row 257 is block 1. Rows outside the
    // sheet are clamped to the first or last block.
    if (row <= 0) return 0;
    if (row > model::kMaxRows) return 4095;
    return (row - 1) >> 8;
}

std::int32_t clampColumn(std::int32_t col) { return std::clamp(col, 1, model::kMaxColumns); }

// Takes a slot from the free list or appends one.
template <typename T>
std::uint32_t takeSlot(std::vector<T>& items, std::vector<std::uint32_t>& freeSlots) {
    if (freeSlots.empty()) {
        items.emplace_back();
        return static_cast<std::uint32_t>(items.size() - 1);
    }
    // A reused slot comes back as it was left, so the caller must set its contents or have cleared
    // them before.
    const std::uint32_t slot = freeSlots.back();
    freeSlots.pop_back();
    return slot;
}

}  // namespace

// Counts row blocks times columns, not cells: A1:A16384 is 64 blocks in one column and still
// small, A1:A16385 is 65 and not. Corners must come in order, as they are not swapped here.
bool isSmallRange(std::int32_t firstRow, std::int32_t firstCol, std::int32_t lastRow, std::int32_t lastCol) {
    const std::int64_t blocks = std::int64_t{blockOfRow(lastRow)} - blockOfRow(firstRow) + 1;
    const std::int64_t cols = std::int64_t{clampColumn(lastCol)} - clampColumn(firstCol) + 1;
    return blocks * cols <= kMaxExpandedCells;
}

std::uint32_t DependencyGraph::internSheet(std::string_view sheetId) {
    // Consecutive keys nearly always name the same sheet.
    if (lastSheet < sheetIds.size() && sheetIds[lastSheet] == sheetId) return lastSheet;
    // The number is the size of sheetIds before the append, so it is also the position unpack
    // reads the id from.
    const auto [it, inserted] = sheetNumbers.try_emplace(std::string(sheetId), static_cast<std::uint32_t>(sheetIds.size()));
    if (inserted) sheetIds.emplace_back(sheetId);
    lastSheet = it->second;
    return it->second;
}

// Looks the sheet up without interning it, so queries about unknown sheets add nothing.
std::optional<PackedCellKey> DependencyGraph::findPacked(const CellKey& key) const {
    const auto it = sheetNumbers.find(key.sheetId);
    if (it == sheetNumbers.end()) return std::nullopt;
    return PackedCellKey{it->second, key.row, key.col};
}

CellKey DependencyGraph::unpack(const PackedCellKey& key) const { return {sheetIds[key.sheet], key.row, key.col}; }

std::uint32_t DependencyGraph::nodeOf(const PackedCellKey& key) {
    // nodes runs parallel to the index. If an erased id is handed out again its record is already
    // blank, as releaseIfUnused erases only nodes with both fields empty.
    const std::uint32_t node = index.insert(key);
    // New ids come one at a time, right after the last one.
    if (node == nodes.size()) nodes.emplace_back();
    return node;
}

void DependencyGraph::releaseIfUnused(std::uint32_t node) {
    if (nodes[node].dependents == kNone && nodes[node].formula == kNone) index.erase(node);
}

void DependencyGraph::storeCells(Formula& formula, const std::vector<std::uint32_t>& cells) {
    // The caller has filled both inline places with kNone, so a single cell leaves the second one
    // marked empty.
    if (cells.size() <= formula.cells.size()) {
        std::copy(cells.begin(), cells.end(), formula.cells.begin());
        return;
    }
    const std::uint32_t list = takeSlot(precedentLists, freePrecedentLists);
    precedentLists[list] = cells;
    formula.cells = {kListBit | list, kNone};
}

template <typename Visit>
void DependencyGraph::forEachCell(const Formula& formula, Visit visit) const {
    // kNone is ruled out first so that an empty place is not taken for a list number.
    if (formula.cells[0] != kNone && (formula.cells[0] & kListBit)) {
        for (const std::uint32_t cell : precedentLists[formula.cells[0] & ~kListBit]) visit(cell);
        return;
    }
    for (const std::uint32_t cell : formula.cells) {
        if (cell != kNone) visit(cell);
    }
}

void DependencyGraph::addDependent(std::uint32_t precedent, std::uint32_t formula, std::uint64_t stamp) {
    std::uint32_t& dependents = nodes[precedent].dependents;
    if (dependents == kNone) {
        dependents = formula;
        return;
    }
    if (dependents & kListBit) {
        // Appending keeps the list sorted by stamp, because the formula being registered holds the
        // newest one.
        dependentLists[dependents & ~kListBit].entries.push_back({formula, stamp});
        return;
    }
    // A second reader: the one held inline moves into a list, first.
    const std::uint32_t first = dependents;
    const std::uint32_t list = takeSlot(dependentLists, freeDependentLists);
    // The inline form holds no stamp, so the first reader's is fetched from its registration,
    // which must therefore still be in place.
    dependentLists[list].entries = {{first, formulas[nodes[first].formula].stamp}, {formula, stamp}};
    dependents = kListBit | list;
}

void DependencyGraph::dropDependent(std::uint32_t precedent, std::uint32_t formula, std::uint64_t stamp) {
    std::uint32_t& dependents = nodes[precedent].dependents;
    if (dependents == formula) {
        dependents = kNone;
        return;
    }
    if (dependents == kNone || !(dependents & kListBit)) return;
    const std::uint32_t listNumber = dependents & ~kListBit;
    DependentList& list = dependentLists[listNumber];
    // Stamps are unique per registration, so the search lands on the entry itself without scanning
    // a long list.
    const auto entry = std::lower_bound(list.entries.begin(), list.entries.end(), stamp,
                                        [](const Dependent& d, std::uint64_t s) { return d.stamp < s; });
    if (entry == list.entries.end() || entry->stamp != stamp || entry->node != formula) return;
    entry->node = kNone;  // tombstone; the stamp keeps the list sorted
    ++list.removed;
    if (list.entries.size() - list.removed == 1) {
        // One reader left: hold it inline again.
        const auto last = std::find_if(list.entries.begin(), list.entries.end(),
                                       [](const Dependent& d) { return d.node != kNone; });
        dependents = last->node;
        // Resets the removed count too; addDependent fills only entries when it takes the slot
        // again.
        list = DependentList{};
        freeDependentLists.push_back(listNumber);
    } else if (list.removed * 2 > list.entries.size()) {
        // Sweeping waits until tombstones are the majority, for instance three of five (6 > 5), so
        // single removals stay cheap. The order of the rest is kept.
        std::erase_if(list.entries, [](const Dependent& d) { return d.node == kNone; });
        list.removed = 0;
    }
}

void DependencyGraph::setPrecedents(const CellKey& cell, const std::vector<SheetRange>& references) {
    // A formula that reads no cell (=0+5) needs no node of its own.
    if (std::all_of(references.begin(), references.end(), [](const SheetRange& r) { return r.sheetId.empty(); })) {
        removeCell(cell);
        return;
    }
    const PackedCellKey formulaKey{internSheet(cell.sheetId), cell.row, cell.col};
    const std::uint32_t formulaNode = nodeOf(formulaKey);
    // The old registration goes first; formulaNode itself survives, as unregister leaves it to the
    // caller.
    unregister(formulaNode);
    // Taken before the loop raises nextSequence, so the next registration gets a larger stamp.
    const std::uint64_t stamp = nextSequence;
    pendingCells.clear();
    pendingRanges.clear();
    for (const SheetRange& reference : references) {
        if (reference.sheetId.empty()) continue;
        const std::uint32_t sheet = internSheet(reference.sheetId);
        const model::CellRange r = reference.range.normalized();
        const std::int64_t rows = std::int64_t{r.row2} - r.row1 + 1;
        const std::int64_t cols = std::int64_t{r.col2} - r.col1 + 1;
        // Each side is tested before the product, which keeps the multiplication from overflowing
        // on huge spans.
        if (rows <= kMaxExpandedCells && cols <= kMaxExpandedCells && rows * cols <= kMaxExpandedCells) {
            for (std::int32_t row = r.row1; row <= r.row2; ++row) {
                for (std::int32_t col = r.col1; col <= r.col2; ++col) {
                    const std::uint32_t precedent = nodeOf({sheet, row, col});
                    // Formulas read few cells; the list itself is the set of those added.
                    if (std::find(pendingCells.begin(), pendingCells.end(), precedent) != pendingCells.end()) continue;
                    ++nextSequence;
                    pendingCells.push_back(precedent);
                }
            }
        } else {
            const std::uint64_t sequence = watch(pendingRanges, formulaNode, sheet, r);
            pendingRanges.push_back({sheet, r, sequence});
        }
    }
    if (pendingCells.empty() && pendingRanges.empty()) {
        releaseIfUnused(formulaNode);
        return;
    }
    const std::uint32_t formula = takeSlot(formulas, freeFormulas);
    formulas[formula].stamp = stamp;
    // Slots can be reused, so each field is set anew; storeCells relies on the kNone pair.
    formulas[formula].cells = {kNone, kNone};
    formulas[formula].ranges = kNone;
    formulas[formula].rangeCount = 0;
    storeCells(formulas[formula], pendingCells);
    if (!pendingRanges.empty()) {
        // The formula's ranges lie together in the pool, so an offset and a count describe them.
        formulas[formula].ranges = static_cast<std::uint32_t>(rangePool.size());
        formulas[formula].rangeCount = static_cast<std::uint32_t>(pendingRanges.size());
        rangePool.insert(rangePool.end(), pendingRanges.begin(), pendingRanges.end());
    }
    nodes[formulaNode].formula = formula;
    for (const std::uint32_t precedent : pendingCells) addDependent(precedent, formulaNode, stamp);
}

std::uint64_t DependencyGraph::watch(const std::vector<LargeRange>& earlier, std::uint32_t formulaNode,
                                     std::uint32_t sheet, const model::CellRange& range) {
    auto& sheetIndex = sheetIndexes[sheet];
    if (!sheetIndex) sheetIndex = std::make_unique<SheetIndex>();
    // The formula's ranges on one sheet are one watch, with one sequence.
    const auto sameSheet =
        std::find_if(earlier.begin(), earlier.end(), [&](const LargeRange& large) { return large.sheet == sheet; });
    std::uint64_t sequence = nextSequence;
    if (sameSheet != earlier.end()) {
        sequence = sameSheet->sequence;
    } else {
        ++nextSequence;
        // Counted per formula and sheet, not per range; unwatch counts down by the same rule.
        ++sheetIndex->watchCount;
    }
    // A range is entered in each band its columns touch, so a lookup needs just the band of its
    // own column.
    for (std::size_t band = bandOfColumn(range.col1); band <= bandOfColumn(range.col2); ++band) {
        sheetIndex->bands[band].add({range, formulaNode, sequence});
    }
    return sequence;
}

void DependencyGraph::reserve(std::size_t formulaCount) {
    // Each formula is a node and reads about two cells of its own.
    index.reserve(index.size() + 3 * formulaCount);
    core::reserveGrowing(nodes, index.size() + 3 * formulaCount);
    core::reserveGrowing(formulas, formulas.size() - freeFormulas.size() + formulaCount);
    // Room for a large range each: pages no formula fills are never touched.
    core::reserveGrowing(rangePool, rangePool.size() + formulaCount);
}

void DependencyGraph::removeCell(const CellKey& cell) {
    const auto packed = findPacked(cell);
    if (!packed) return;
    const std::uint32_t node = index.find(*packed);
    if (node == kNone) return;
    unregister(node);
    // The node stays when other formulas still read this cell.
    releaseIfUnused(node);
}

void DependencyGraph::unregister(std::uint32_t node) {
    const std::uint32_t formula = nodes[node].formula;
    if (formula == kNone) return;
    Formula& registration = formulas[formula];
    forEachCell(registration, [&](std::uint32_t precedent) {
        dropDependent(precedent, node, registration.stamp);
        // The formula's own node stays for the caller to release.
        if (precedent != node) releaseIfUnused(precedent);
    });
    if (registration.cells[0] != kNone && (registration.cells[0] & kListBit)) {
        const std::uint32_t list = registration.cells[0] & ~kListBit;
        precedentLists[list] = {};
        freePrecedentLists.push_back(list);
    }
    // Must run before the slot goes to the free list: compactRanges visits free slots too and
    // expects no ranges in them.
    unwatch(registration);
    nodes[node].formula = kNone;
    freeFormulas.push_back(formula);
}

std::span<const DependencyGraph::LargeRange> DependencyGraph::rangesOf(std::uint32_t node) const {
    const std::uint32_t formula = nodes[node].formula;
    if (formula == kNone) return {};
    return rangesOf(formulas[formula]);
}

std::span<const DependencyGraph::LargeRange> DependencyGraph::rangesOf(const Formula& formula) const {
    if (formula.ranges == kNone) return {};
    // The span points into rangePool and is invalid once the pool reallocates or is compacted.
    return {rangePool.data() + formula.ranges, formula.rangeCount};
}

void DependencyGraph::unwatch(Formula& formula) {
    const std::span<const LargeRange> ranges = rangesOf(formula);
    if (ranges.empty()) return;
    for (auto large = ranges.begin(); large != ranges.end(); ++large) {
        const auto indexIt = sheetIndexes.find(large->sheet);
        // Reached when an earlier range of this formula on the same sheet was the last watch there
        // and the index is already gone.
        if (indexIt == sheetIndexes.end()) continue;
        SheetIndex& sheetIndex = *indexIt->second;
        for (std::size_t band = bandOfColumn(large->range.col1); band <= bandOfColumn(large->range.col2); ++band) {
            sheetIndex.bands[band].retire(large->sequence);
        }
        // The first range on a sheet stands for the formula's watch there.
        const bool firstOnSheet = std::none_of(ranges.begin(), large, [&](const LargeRange& earlier) {
            return earlier.sheet == large->sheet;
        });
        if (firstOnSheet && --sheetIndex.watchCount == 0) sheetIndexes.erase(indexIt);
    }
    retiredRanges += formula.rangeCount;
    // Cleared before compacting, or compactRanges would copy the retired ranges as live ones.
    formula.ranges = kNone;
    formula.rangeCount = 0;
    // With 33 retired, a pool of 65 is compacted (66 > 65) and one of 66 is not.
    if (retiredRanges > 32 && retiredRanges * 2 > rangePool.size()) compactRanges();
}

void DependencyGraph::compactRanges() {
    std::vector<LargeRange> kept;
    kept.reserve(rangePool.size() - retiredRanges);
    // Free registrations hold no ranges, so every one met here is live.
    for (Formula& formula : formulas) {
        if (formula.ranges == kNone) continue;
        // The old offset is read before the next line overwrites it.
        const auto first = rangePool.begin() + formula.ranges;
        formula.ranges = static_cast<std::uint32_t>(kept.size());
        kept.insert(kept.end(), first, first + formula.rangeCount);
    }
    rangePool = std::move(kept);
    retiredRanges = 0;
}

// Drops the formulas on the sheet but keeps its number and the cells that formulas on other sheets
// read, which remain registered.
void DependencyGraph::removeSheet(std::string_view sheetId) {
    const auto it = sheetNumbers.find(std::string(sheetId));
    if (it == sheetNumbers.end()) return;
    const std::uint32_t sheet = it->second;
    std::vector<std::uint32_t> onSheet;
    for (std::uint32_t node = 0; node < nodes.size(); ++node) {
        // The formula test comes first: a node with a formula is in use, so its key can be read.
        if (nodes[node].formula != kNone && index.key(node).sheet == sheet) onSheet.push_back(node);
    }
    for (const std::uint32_t node : onSheet) {
        unregister(node);
        releaseIfUnused(node);
    }
}

// Writes direct readers and then range readers into out, replacing what it held. A cell without a
// node can still lie in a watched range, so kNone is accepted.
void DependencyGraph::dependentsOfNode(std::uint32_t node, const PackedCellKey& cell, std::vector<std::uint32_t>& out) {
    out.clear();
    if (node != kNone) {
        const std::uint32_t dependents = nodes[node].dependents;
        if (dependents != kNone && (dependents & kListBit)) {
            for (const Dependent& d : dependentLists[dependents & ~kListBit].entries) {
                if (d.node != kNone) out.push_back(d.node);
            }
        } else if (dependents != kNone) {
            out.push_back(dependents);
        }
    }
    appendRangeDependents(cell, out);
}

void DependencyGraph::appendRangeDependents(const PackedCellKey& cell, std::vector<std::uint32_t>& out) {
    const auto indexIt = sheetIndexes.find(cell.sheet);
    if (indexIt == sheetIndexes.end()) return;
    const WatchList& band = indexIt->second->bands[bandOfColumn(cell.col)];
    if (band.empty()) return;
    const WatchSearch& search = band.search();
    // A sorted copy of the direct readers, so a formula that reads the cell both singly and
    // through a range is listed once.
    directScratch.assign(out.begin(), out.end());
    std::sort(directScratch.begin(), directScratch.end());
    // Entries come in watch order; a watch's entries stand together.
    std::uint64_t lastSequence = 0;
    bool any = false;
    for (std::size_t at = search.find(0, cell.row, cell.col); at != WatchSearch::kNone;
         at = search.find(at + 1, cell.row, cell.col)) {
        const WatchEntry& entry = band.entries()[at];
        // Overlapping ranges of one formula share a sequence and count once. The any flag covers
        // the first entry, whose sequence could equal the initial 0.
        if (any && entry.sequence == lastSequence) continue;
        any = true;
        lastSequence = entry.sequence;
        if (!std::binary_search(directScratch.begin(), directScratch.end(), entry.formula)) out.push_back(entry.formula);
    }
}

std::vector<CellKey> DependencyGraph::dependentsOf(const CellKey& cell) {
    std::vector<CellKey> result;
    const auto packed = findPacked(cell);
    // A sheet that was never interned has no readers, since registering a reference interns its
    // sheet.
    if (!packed) return result;
    std::vector<std::uint32_t> found;
    dependentsOfNode(index.find(*packed), *packed, found);
    result.reserve(found.size());
    for (const std::uint32_t node : found) result.push_back(unpack(index.key(node)));
    return result;
}

}  // namespace lumicel::formula
