// The dependency graph of a large sheet: registering 500,000 formulas that
// read two cells each, in row order as the engine indexes a sheet, and the
// recalculation order from all of them.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <utility>
#include <vector>

#include "formula/dependency_graph.h"

namespace {

using lumicel::formula::CellKey;
using lumicel::formula::DependencyGraph;
using lumicel::formula::SheetRange;

constexpr int kFormulas = 500000;

struct Registration {
    CellKey cell;
    std::vector<SheetRange> references;
};

// C{r} = A{r}*2+B{r}
const std::vector<Registration>& registrations() {
    // Built on the first call and kept until the program ends, so both benchmarks share one list.
    static const std::vector<Registration> all = [] {
        std::vector<Registration> out;
        out.reserve(kFormulas);
        for (int row = 1; row <= kFormulas; ++row) {
            Registration& r = out.emplace_back();
            r.cell = CellKey{"s1", row, 3};
            r.references.push_back(SheetRange{"s1", {row, 1, row, 1}});
            r.references.push_back(SheetRange{"s1", {row, 2, row, 2}});
        }
        return out;
    }();
    return all;
}

// Bytes in use on the glibc heap: uordblks covers ordinary blocks and hblkhd those mapped directly
// with mmap, where large tables tend to land.
std::size_t heapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void build(DependencyGraph& graph) {
    graph.reserve(registrations().size());
    for (const Registration& r : registrations()) graph.setPrecedents(r.cell, r.references);
}

void BM_GraphBuildHalfMillionFormulas(benchmark::State& state) {
    // Builds the shared list now; otherwise the first build() would create it, adding its cost to
    // that iteration's time and megabytes.
    registrations();
    double megabytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t before = heapBytes();
        auto graph = std::make_unique<DependencyGraph>();
        state.ResumeTiming();
        build(*graph);
        state.PauseTiming();
        // Read while the graph is still alive and the timer is stopped; the counter reports the
        // last iteration's growth.
        megabytes = static_cast<double>(heapBytes() - before) / (1024.0 * 1024.0);
        // Freed before the timer resumes, so tearing down the graph is not timed.
        graph.reset();
        state.ResumeTiming();
    }
    state.counters["graph_MB"] = megabytes;
}
BENCHMARK(BM_GraphBuildHalfMillionFormulas)->Unit(benchmark::kMillisecond);

void BM_GraphRecalcOrderHalfMillionFormulas(benchmark::State& state) {
    DependencyGraph graph;
    build(graph);
    std::vector<CellKey> start;
    start.reserve(kFormulas);
    // Every formula is a starting cell, and none reads column C, so no formula depends on another.
    for (const Registration& r : registrations()) start.push_back(r.cell);
    std::size_t ordered = 0;
    for (auto _ : state) {
        const auto result = graph.recalculationOrder(start);
        ordered = result.order.size();
        benchmark::DoNotOptimize(ordered);
    }
    // With no dependents to add, the order must hold the 500000 starting cells once each; another
    // size means cells were lost, repeated or added.
    if (ordered != start.size()) state.SkipWithError("wrong order size");
}
BENCHMARK(BM_GraphRecalcOrderHalfMillionFormulas)->Unit(benchmark::kMillisecond);

}  // namespace
