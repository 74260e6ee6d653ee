#include <algorithm>

#include "formula/dependency_graph.h"

namespace lumicel::formula {

namespace {

constexpr std::int32_t kUnvisited = -1;

struct Frame {
    std::uint32_t node;
    std::uint32_t next;
};

}  // namespace

RecalcOrder DependencyGraph::recalculationOrder(const CellKey& start) {
    return recalculationOrder(std::vector<CellKey>{start});
}

RecalcOrder DependencyGraph::recalculationOrder(const std::vector<CellKey>& start) {
    // Node table: affected cells numbered in discovery order.
    std::vector<PackedCellKey> nodes;
    FlatCellMap<std::uint32_t> numbers;
    std::vector<std::uint32_t> work;
    const auto number = [&](const PackedCellKey& key) {
        if (const std::uint32_t* known = numbers.find(key)) return *known;
        const auto fresh = static_cast<std::uint32_t>(nodes.size());
        numbers[key] = fresh;
        nodes.push_back(key);
        work.push_back(fresh);
        return fresh;
    };
    numbers.reserve(start.size());
    nodes.reserve(start.size());
    for (const CellKey& key : start) number({internSheet(key.sheetId), key.row, key.col});

    // Successors of each node, stored contiguously as the node is expanded.
    std::vector<std::uint32_t> successors;
    std::vector<std::uint32_t> firstSuccessor;
    std::vector<std::uint32_t> successorCount;
    std::vector<PackedCellKey> found;
    while (!work.empty()) {
        const std::uint32_t v = work.back();
        work.pop_back();
        dependentsOfPacked(nodes[v], found);
        const auto begin = static_cast<std::uint32_t>(successors.size());
        for (const PackedCellKey& d : found) successors.push_back(number(d));
        if (firstSuccessor.size() <= v) {
            firstSuccessor.resize(nodes.size());
            successorCount.resize(nodes.size());
        }
        firstSuccessor[v] = begin;
        successorCount[v] = static_cast<std::uint32_t>(successors.size()) - begin;
    }
    const std::size_t n = nodes.size();
    firstSuccessor.resize(n);
    successorCount.resize(n);

    // Strongly connected components, iteratively (Tarjan).
    std::vector<std::int32_t> index(n, kUnvisited);
    std::vector<std::int32_t> lowLink(n, 0);
    std::vector<bool> onStack(n, false);
    std::vector<std::uint32_t> componentStack;
    std::vector<Frame> calls;
    // Completed components, their members one after another.
    std::vector<std::uint32_t> members;
    std::vector<std::uint32_t> componentStarts;
    std::int32_t counter = 0;
    const auto visit = [&](std::uint32_t v) {
        index[v] = lowLink[v] = counter++;
        componentStack.push_back(v);
        onStack[v] = true;
        calls.push_back({v, 0});
    };
    for (std::uint32_t i = 0; i < n; ++i) {
        if (index[i] != kUnvisited) continue;
        visit(i);
        while (!calls.empty()) {
            Frame& frame = calls.back();
            const std::uint32_t v = frame.node;
            if (frame.next < successorCount[v]) {
                const std::uint32_t w = successors[firstSuccessor[v] + frame.next++];
                if (index[w] == kUnvisited) {
                    visit(w);
                } else if (onStack[w]) {
                    lowLink[v] = std::min(lowLink[v], index[w]);
                }
                continue;
            }
            calls.pop_back();
            if (!calls.empty()) {
                const std::uint32_t u = calls.back().node;
                lowLink[u] = std::min(lowLink[u], lowLink[v]);
            }
            if (lowLink[v] == index[v]) {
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
        for (std::uint32_t i = begin; i < end; ++i) result.cycles.insert(unpack(nodes[members[i]]));
    }
    result.order.reserve(n);
    for (std::size_t c = componentCount; c-- > 0;) {
        for (std::uint32_t i = componentStarts[c]; i < componentStarts[c + 1]; ++i) {
            result.order.push_back(unpack(nodes[members[i]]));
        }
    }
    return result;
}

}  // namespace lumicel::formula
