// The graph alone for 100,000 formulas watching one whole column whose
// cells are themselves 100,000 formulas: registering all 200,000 formulas
// as the engine indexes a sheet, and the recalculation order of all of
// them, with the graph's heap size.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <vector>

#include "formula/dependency_graph.h"
#include "model/cell_address.h"

namespace {

using lumicel::formula::CellKey;
using lumicel::formula::DependencyGraph;
using lumicel::formula::SheetRange;

constexpr int kRows = 100000;

std::size_t heapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A{r} reads nothing (=0+n); F{r} reads A:A.
void build(DependencyGraph& graph, std::vector<CellKey>& formulas) {
    graph.reserve(2 * kRows);
    const std::vector<SheetRange> none;
    const std::vector<SheetRange> wholeColumn = {SheetRange{"s1", {1, 1, lumicel::model::kMaxRows, 1}}};
    for (int row = 1; row <= kRows; ++row) {
        formulas.push_back(CellKey{"s1", row, 1});
        graph.setPrecedents(formulas.back(), none);
        formulas.push_back(CellKey{"s1", row, 6});
        graph.setPrecedents(formulas.back(), wholeColumn);
    }
}

void BM_GraphFormulasWatchingAColumnOfFormulas(benchmark::State& state) {
    double megabytes = 0;
    std::size_t ordered = 0;
    for (auto _ : state) {
        std::vector<CellKey> formulas;
        formulas.reserve(2 * kRows);
        const std::size_t before = heapBytes();
        auto graph = std::make_unique<DependencyGraph>();
        build(*graph, formulas);
        megabytes = static_cast<double>(heapBytes() - before) / (1024.0 * 1024.0);
        ordered = graph->recalculationOrder(formulas).order.size();
        benchmark::DoNotOptimize(ordered);
        state.PauseTiming();
        graph.reset();
        state.ResumeTiming();
    }
    state.counters["graph_MB"] = megabytes;
    if (ordered != 2 * kRows) state.SkipWithError("wrong order size");
}
BENCHMARK(BM_GraphFormulasWatchingAColumnOfFormulas)->Unit(benchmark::kMillisecond);

}  // namespace
