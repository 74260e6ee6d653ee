#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "formula/dependency_graph.h"

namespace lumicel::formula {

namespace {

constexpr std::uint32_t kNoNode = CellIndex::kNone;

// Clears the numbers given to graph nodes, also when a lookup throws.
class NumbersReset {
public:
    NumbersReset(std::vector<std::uint32_t>& numbers, const std::vector<std::uint32_t>& graphNodes)
        : numbers(numbers), graphNodes(graphNodes) {}
    NumbersReset(const NumbersReset&) = delete;
    NumbersReset& operator=(const NumbersReset&) = delete;
    ~NumbersReset() {
        for (const std::uint32_t node : graphNodes) {
            if (node != kNoNode) numbers[node] = kNoNode;
        }
    }

private:
    std::vector<std::uint32_t>& numbers;
    const std::vector<std::uint32_t>& graphNodes;
};

// Whether a start cell may come twice: only when a sheet has two runs or
// a run is not in strictly ascending order, as a whole recalculation's is not.
bool startMayRepeat(const std::vector<SheetCells>& start) {
    std::unordered_set<std::string_view> sheets;
    for (const SheetCells& run : start) {
        if (run.cells.empty()) continue;
        if (start.size() > 1 && !sheets.insert(run.sheetId).second) return true;
        const auto descent = std::adjacent_find(run.cells.begin(), run.cells.end(),
                                                [](const model::CellKey& a, const model::CellKey& b) { return !(a < b); });
        if (descent != run.cells.end()) return true;
    }
    return false;
}

}  // namespace

void appendSheetRuns(const std::vector<CellKey>& cells, std::vector<SheetCells>& runs) {
    for (const CellKey& key : cells) {
        if (runs.empty() || runs.back().sheetId != key.sheetId) runs.push_back({key.sheetId, {}});
        runs.back().cells.push_back({key.row, key.col});
    }
}

std::vector<CellKey> RecalcOrder::keys() const {
    std::vector<CellKey> all;
    all.reserve(order.size());
    for (std::size_t at = 0; at < order.size(); ++at) all.push_back(keyAt(at));
    return all;
}

RecalcOrder DependencyGraph::recalculationOrder(const CellKey& start) {
    return recalculationOrder(std::vector<CellKey>{start});
}

RecalcOrder DependencyGraph::recalculationOrder(const std::vector<CellKey>& start) {
    std::vector<SheetCells> runs;
    appendSheetRuns(start, runs);
    return recalculationOrder(runs);
}

// One call's walk: strongly connected components (Tarjan, iterative) over
// the dependents of the start cells, visiting each cell's dependents in the
// order dependentsOf gives them. The dependents are not listed up front: a
// formula whose component is complete can change nothing when it is met
// again, so it is dropped from this call's searches of watched ranges, and
// each cell's walk over the ranges holding it finds only formulas still
// unvisited or on the stack. The visits, and so the order and the cycles,
// are those of the full lists.
class DependencyGraph::RecalcWalk {
public:
    RecalcWalk(DependencyGraph& graph, std::size_t startCount) : graph(graph), reset(graph.recalcNumbers, graphNodes) {
        graph.recalcNumbers.resize(graph.index.idLimit(), kNoNode);
        // Every start cell is visited at least once, most of them once.
        keys.reserve(startCount);
        graphNodes.reserve(startCount);
        lowLink.reserve(startCount);
        onStack.reserve(startCount);
        readsItself.reserve(startCount);
        componentStack.reserve(startCount);
        members.reserve(startCount);
    }

    void walkFromEach(const std::vector<SheetCells>& start, std::size_t startCount);
    RecalcOrder order();

private:
    struct Frame {
        std::uint32_t node;
        std::uint32_t direct = 0;  // position in the direct dependents
        bool inRanges = false;
        std::size_t rangeAt = 0;   // position in the band's watch entries
    };
    // This call's search of one band of one sheet, built when first needed.
    struct BandSearch {
        const WatchList* list = nullptr;
        std::optional<WatchSearch> search;
    };

    std::uint32_t visit(const PackedCellKey& key, std::uint32_t graphNode);
    bool finished(std::uint32_t graphNode) const {
        const std::uint32_t number = graph.recalcNumbers[graphNode];
        return number != kNoNode && !onStack[number];
    }
    static std::uint64_t searchKey(std::uint32_t sheet, std::size_t band) { return std::uint64_t{sheet} * kBands + band; }
    BandSearch* bandSearch(std::uint32_t sheet, std::size_t band);
    void dropFromSearches(std::uint32_t graphNode);
    // The next dependent of the frame's cell, or kNoNode when none is left.
    std::uint32_t nextDependent(Frame& frame);
    // Runs the walk until the stack of calls is empty.
    void walk();
    void completeComponent(std::uint32_t root);

    DependencyGraph& graph;
    // Cells numbered in visiting order, with their graph node where they
    // have one. Graph nodes find their number through recalcNumbers; start
    // cells outside the graph through `loose`, kept only when one may repeat.
    std::vector<PackedCellKey> keys;
    std::vector<std::uint32_t> graphNodes;
    FlatCellMap<std::uint32_t> loose;
    const NumbersReset reset;
    std::vector<std::uint32_t> lowLink;
    std::vector<char> onStack;
    std::vector<char> readsItself;
    std::vector<std::uint32_t> componentStack;
    std::vector<Frame> calls;
    std::unordered_map<std::uint64_t, BandSearch> searches;
    // Completed components, their members one after another.
    std::vector<std::uint32_t> members;
    std::vector<std::uint32_t> componentStarts;
};

std::uint32_t DependencyGraph::RecalcWalk::visit(const PackedCellKey& key, std::uint32_t graphNode) {
    const auto number = static_cast<std::uint32_t>(keys.size());
    keys.push_back(key);
    graphNodes.push_back(graphNode);
    lowLink.push_back(number);
    onStack.push_back(1);
    readsItself.push_back(0);
    componentStack.push_back(number);
    calls.push_back({number});
    if (graphNode != kNoNode) graph.recalcNumbers[graphNode] = number;
    return number;
}

DependencyGraph::RecalcWalk::BandSearch* DependencyGraph::RecalcWalk::bandSearch(std::uint32_t sheet, std::size_t band) {
    const auto [it, inserted] = searches.try_emplace(searchKey(sheet, band));
    if (!inserted) return it->second.search ? &it->second : nullptr;
    const auto indexIt = graph.sheetIndexes.find(sheet);
    if (indexIt == graph.sheetIndexes.end() || indexIt->second->bands[band].empty()) return nullptr;
    const WatchList& list = indexIt->second->bands[band];
    it->second.list = &list;
    // A search of its own, as finished formulas are removed from it: built
    // from the entries rather than copied from the list's.
    it->second.search.emplace(list.entries());
    for (std::size_t i = 0; i < list.entries().size(); ++i) {
        if (finished(list.entries()[i].formula)) it->second.search->remove(i);
    }
    return &it->second;
}

void DependencyGraph::RecalcWalk::dropFromSearches(std::uint32_t graphNode) {
    if (searches.empty() || graphNode == kNoNode) return;
    for (const LargeRange& large : graph.rangesOf(graphNode)) {
        for (std::size_t band = bandOfColumn(large.range.col1); band <= bandOfColumn(large.range.col2); ++band) {
            const auto it = searches.find(searchKey(large.sheet, band));
            if (it == searches.end() || !it->second.search) continue;
            const auto [first, last] = it->second.list->positionsOf(large.sequence);
            for (std::size_t i = first; i < last; ++i) it->second.search->remove(i);
        }
    }
}

std::uint32_t DependencyGraph::RecalcWalk::nextDependent(Frame& frame) {
    if (!frame.inRanges) {
        const std::uint32_t graphNode = graphNodes[frame.node];
        const std::uint32_t dependents = graphNode == kNoNode ? kNone : graph.nodes[graphNode].dependents;
        if (dependents != kNone && (dependents & kListBit)) {
            const std::vector<Dependent>& entries = graph.dependentLists[dependents & ~kListBit].entries;
            while (frame.direct < entries.size()) {
                const std::uint32_t d = entries[frame.direct++].node;
                if (d != kNone) return d;
            }
        } else if (dependents != kNone && frame.direct == 0) {
            frame.direct = 1;
            return dependents;
        }
        frame.inRanges = true;
    }
    const PackedCellKey& key = keys[frame.node];
    BandSearch* band = bandSearch(key.sheet, bandOfColumn(key.col));
    if (!band) return kNoNode;
    const std::size_t at = band->search->find(frame.rangeAt, key.row, key.col);
    if (at == WatchSearch::kNone) return kNoNode;
    frame.rangeAt = at + 1;
    return band->list->entries()[at].formula;
}

void DependencyGraph::RecalcWalk::walk() {
    while (!calls.empty()) {
        Frame& frame = calls.back();
        const std::uint32_t v = frame.node;
        const std::uint32_t d = nextDependent(frame);
        if (d != kNoNode) {
            const std::uint32_t w = graph.recalcNumbers[d];
            if (w == v) readsItself[v] = 1;
            if (w == kNoNode) {
                visit(graph.index.key(d), d);
            } else if (onStack[w]) {
                lowLink[v] = std::min(lowLink[v], w);
            }
            continue;
        }
        calls.pop_back();
        if (!calls.empty()) {
            const std::uint32_t u = calls.back().node;
            lowLink[u] = std::min(lowLink[u], lowLink[v]);
        }
        if (lowLink[v] == v) completeComponent(v);
    }
}

void DependencyGraph::RecalcWalk::completeComponent(std::uint32_t root) {
    componentStarts.push_back(static_cast<std::uint32_t>(members.size()));
    std::uint32_t w = 0;
    do {
        w = componentStack.back();
        componentStack.pop_back();
        onStack[w] = 0;
        members.push_back(w);
        dropFromSearches(graphNodes[w]);
    } while (w != root);
}

void DependencyGraph::RecalcWalk::walkFromEach(const std::vector<SheetCells>& start, std::size_t startCount) {
    std::vector<std::uint32_t> startNodes;
    startNodes.reserve(startCount);
    std::size_t looseCount = 0;
    for (const SheetCells& run : start) {
        if (run.cells.empty()) continue;
        const std::uint32_t sheet = graph.internSheet(run.sheetId);
        for (const model::CellKey& cell : run.cells) {
            startNodes.push_back(graph.index.find({sheet, cell.row, cell.col}));
            if (startNodes.back() == kNoNode) ++looseCount;
        }
    }
    const bool repeats = startMayRepeat(start);
    if (repeats) loose.reserve(looseCount);
    std::size_t startAt = 0;
    for (const SheetCells& run : start) {
        if (run.cells.empty()) continue;
        const std::uint32_t sheet = graph.internSheet(run.sheetId);
        for (const model::CellKey& cell : run.cells) {
            const PackedCellKey packed{sheet, cell.row, cell.col};
            const std::uint32_t node = startNodes[startAt++];
            if (node != kNoNode) {
                if (graph.recalcNumbers[node] != kNoNode) continue;
                visit(packed, node);
            } else {
                if (repeats && loose.find(packed)) continue;
                const std::uint32_t number = visit(packed, kNoNode);
                if (repeats) loose[packed] = number;
            }
            walk();
        }
    }
}

RecalcOrder DependencyGraph::RecalcWalk::order() {
    componentStarts.push_back(static_cast<std::uint32_t>(members.size()));
    const std::size_t componentCount = componentStarts.size() - 1;
    RecalcOrder result;
    for (std::size_t c = 0; c < componentCount; ++c) {
        const std::uint32_t begin = componentStarts[c];
        const std::uint32_t end = componentStarts[c + 1];
        if (end - begin == 1 && !readsItself[members[begin]]) continue;
        for (std::uint32_t i = begin; i < end; ++i) result.cycles.insert(graph.unpack(keys[members[i]]));
    }
    // The order numbers only the sheets it reaches: a workbook of many sheets
    // costs a recalculation of one cell nothing per sheet.
    std::unordered_map<std::uint32_t, std::uint32_t> orderSheets;
    std::uint32_t lastSheet = kNoNode;
    std::uint32_t lastOrderSheet = 0;
    result.order.reserve(keys.size());
    for (std::size_t c = componentCount; c-- > 0;) {
        for (std::uint32_t i = componentStarts[c]; i < componentStarts[c + 1]; ++i) {
            PackedCellKey key = keys[members[i]];
            if (key.sheet != lastSheet) {
                const auto [found, added] =
                    orderSheets.try_emplace(key.sheet, static_cast<std::uint32_t>(result.sheetIds.size()));
                if (added) result.sheetIds.push_back(graph.sheetIds[key.sheet]);
                lastSheet = key.sheet;
                lastOrderSheet = found->second;
            }
            key.sheet = lastOrderSheet;
            result.order.push_back(key);
        }
    }
    return result;
}

RecalcOrder DependencyGraph::recalculationOrder(const std::vector<SheetCells>& start) {
    std::size_t startCount = 0;
    for (const SheetCells& run : start) startCount += run.cells.size();
    RecalcWalk walk(*this, startCount);
    walk.walkFromEach(start, startCount);
    return walk.order();
}

}  // namespace lumicel::formula
