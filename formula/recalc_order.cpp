#include <algorithm>

#include "formula/dependency_graph.h"

namespace lumicel::formula {

namespace {

constexpr std::int32_t kUnvisited = -1;
constexpr std::uint32_t kNoNode = CellIndex::kNone;

struct Frame {
    std::uint32_t node;
    std::uint32_t next;
};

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

}  // namespace

RecalcOrder DependencyGraph::recalculationOrder(const CellKey& start) {
    return recalculationOrder(std::vector<CellKey>{start});
}

RecalcOrder DependencyGraph::recalculationOrder(const std::vector<CellKey>& start) {
    // Node table: affected cells numbered in discovery order, with their
    // graph node where they have one. Graph nodes find their number through
    // recalcNumbers; start cells outside the graph through `loose`.
    std::vector<PackedCellKey> keys;
    std::vector<std::uint32_t> graphNodes;
    FlatCellMap<std::uint32_t> loose;
    std::vector<std::uint32_t> work;
    recalcNumbers.resize(index.idLimit(), kNoNode);
    const NumbersReset reset(recalcNumbers, graphNodes);
    const auto add = [&](const PackedCellKey& key, std::uint32_t node) {
        const auto fresh = static_cast<std::uint32_t>(keys.size());
        keys.push_back(key);
        graphNodes.push_back(node);
        work.push_back(fresh);
        return fresh;
    };
    const auto numberOfNode = [&](std::uint32_t node) {
        std::uint32_t& known = recalcNumbers[node];
        if (known == kNoNode) known = add(index.key(node), node);
        return known;
    };
    keys.reserve(start.size());
    graphNodes.reserve(start.size());
    work.reserve(start.size());
    for (const CellKey& key : start) {
        const PackedCellKey packed{internSheet(key.sheetId), key.row, key.col};
        const std::uint32_t node = index.find(packed);
        if (node != kNoNode) {
            numberOfNode(node);
        } else if (!loose.find(packed)) {
            loose[packed] = add(packed, kNoNode);
        }
    }

    // Successors of each node, stored contiguously as the node is expanded.
    std::vector<std::uint32_t> successors;
    std::vector<std::uint32_t> firstSuccessor;
    std::vector<std::uint32_t> successorCount;
    std::vector<std::uint32_t> found;
    firstSuccessor.reserve(keys.size());
    successorCount.reserve(keys.size());
    successors.reserve(keys.size());
    while (!work.empty()) {
        const std::uint32_t v = work.back();
        work.pop_back();
        dependentsOfNode(graphNodes[v], keys[v], found);
        const auto begin = static_cast<std::uint32_t>(successors.size());
        for (const std::uint32_t d : found) successors.push_back(numberOfNode(d));
        if (firstSuccessor.size() <= v) {
            firstSuccessor.resize(keys.size());
            successorCount.resize(keys.size());
        }
        firstSuccessor[v] = begin;
        successorCount[v] = static_cast<std::uint32_t>(successors.size()) - begin;
    }
    const std::size_t n = keys.size();
    firstSuccessor.resize(n);
    successorCount.resize(n);

    // Strongly connected components, iteratively (Tarjan).
    std::vector<std::int32_t> visitIndex(n, kUnvisited);
    std::vector<std::int32_t> lowLink(n, 0);
    std::vector<bool> onStack(n, false);
    std::vector<std::uint32_t> componentStack;
    std::vector<Frame> calls;
    // Completed components, their members one after another.
    std::vector<std::uint32_t> members;
    std::vector<std::uint32_t> componentStarts;
    std::int32_t counter = 0;
    const auto visit = [&](std::uint32_t v) {
        visitIndex[v] = lowLink[v] = counter++;
        componentStack.push_back(v);
        onStack[v] = true;
        calls.push_back({v, 0});
    };
    for (std::uint32_t i = 0; i < n; ++i) {
        if (visitIndex[i] != kUnvisited) continue;
        visit(i);
        while (!calls.empty()) {
            Frame& frame = calls.back();
            const std::uint32_t v = frame.node;
            if (frame.next < successorCount[v]) {
                const std::uint32_t w = successors[firstSuccessor[v] + frame.next++];
                if (visitIndex[w] == kUnvisited) {
                    visit(w);
                } else if (onStack[w]) {
                    lowLink[v] = std::min(lowLink[v], visitIndex[w]);
                }
                continue;
            }
            calls.pop_back();
            if (!calls.empty()) {
                const std::uint32_t u = calls.back().node;
                lowLink[u] = std::min(lowLink[u], lowLink[v]);
            }
            if (lowLink[v] == visitIndex[v]) {
                componentStarts.push_back(static_cast<std::uint32_t>(members.size()));
                std::uint32_t w = 0;
                do {
                    w = componentStack.back();
                    componentStack.pop_back();
                    onStack[w] = false;
                    members.push_back(w);
                } while (w != v);
            }
        }
    }

    componentStarts.push_back(static_cast<std::uint32_t>(members.size()));
    const std::size_t componentCount = componentStarts.size() - 1;
    const auto readsItself = [&](std::uint32_t v) {
        const auto first = successors.begin() + firstSuccessor[v];
        return std::find(first, first + successorCount[v], v) != first + successorCount[v];
    };
    RecalcOrder result;
    for (std::size_t c = 0; c < componentCount; ++c) {
        const std::uint32_t begin = componentStarts[c];
        const std::uint32_t end = componentStarts[c + 1];
        if (end - begin == 1 && !readsItself(members[begin])) continue;
        for (std::uint32_t i = begin; i < end; ++i) result.cycles.insert(unpack(keys[members[i]]));
    }
    result.order.reserve(n);
    for (std::size_t c = componentCount; c-- > 0;) {
        for (std::uint32_t i = componentStarts[c]; i < componentStarts[c + 1]; ++i) {
            result.order.push_back(unpack(keys[members[i]]));
        }
    }
    return result;
}

}  // namespace lumicel::formula
