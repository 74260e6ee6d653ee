// Cell store of the model: filling, reading, the used range under churn
// and merged-range lookups while painting.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "model/sheet.h"

namespace {

using lumicel::model::Cell;
using lumicel::model::Sheet;

constexpr int kSide = 1000;  // 1000 x 1000 = one million cells

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void fill(Sheet& sheet) {
    for (int row = 1; row <= kSide; ++row) {
        for (int col = 1; col <= kSide; ++col) sheet.setCell(row, col, Cell::makeNumber(row * 0.5 + col, 0));
    }
}

void BM_FillMillionNumbers(benchmark::State& state) {
    double grown = 0;
    for (auto _ : state) {
        double before = residentMegabytes();
        Sheet sheet("s1", "Hoja1");
        fill(sheet);
        grown = residentMegabytes() - before;
        benchmark::DoNotOptimize(sheet.cells.size());
    }
    state.counters["resident_MB"] = grown;
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_FillMillionNumbers)->Unit(benchmark::kMillisecond);

void BM_ReadMillionNumbers(benchmark::State& state) {
    Sheet sheet("s1", "Hoja1");
    fill(sheet);
    for (auto _ : state) {
        double sum = 0;
        for (int row = 1; row <= kSide; ++row) {
            for (int col = 1; col <= kSide; ++col) sum += std::get<double>(sheet.findCell(row, col)->value);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ReadMillionNumbers)->Unit(benchmark::kMillisecond);

// Column after column: vertically adjacent cells, as a column range reads them.
void BM_ReadMillionNumbersByColumn(benchmark::State& state) {
    Sheet sheet("s1", "Hoja1");
    fill(sheet);
    for (auto _ : state) {
        double sum = 0;
        for (int col = 1; col <= kSide; ++col) {
            for (int row = 1; row <= kSide; ++row) sum += std::get<double>(sheet.findCell(row, col)->value);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ReadMillionNumbersByColumn)->Unit(benchmark::kMillisecond);

std::vector<std::pair<int, int>> randomPositions(int rows, int cols, std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::pair<int, int>> positions(count);
    for (auto& [row, col] : positions) {
        row = 1 + static_cast<int>(random() % static_cast<unsigned>(rows));
        col = 1 + static_cast<int>(random() % static_cast<unsigned>(cols));
    }
    return positions;
}

// A million lookups of random cells of the full sheet: no neighbour helps.
void BM_ReadMillionRandomCells(benchmark::State& state) {
    Sheet sheet("s1", "Hoja1");
    fill(sheet);
    const auto positions = randomPositions(kSide, kSide, kSide * kSide, 7);
    for (auto _ : state) {
        double sum = 0;
        for (const auto& [row, col] : positions) sum += std::get<double>(sheet.findCell(row, col)->value);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ReadMillionRandomCells)->Unit(benchmark::kMillisecond);

// A million random lookups on a sheet of a million scattered cells, half of
// them finding nothing.
void BM_LookupsOnScatteredSheet(benchmark::State& state) {
    constexpr int kRows = 1 << 20;
    constexpr int kCols = 1 << 14;
    Sheet sheet("s1", "Hoja1");
    for (const auto& [row, col] : randomPositions(kRows, kCols, kSide * kSide, 7)) {
        sheet.setCell(row, col, Cell::makeNumber(row, 0));
    }
    // Half of them stored (the same draws), half elsewhere.
    std::vector<std::pair<int, int>> positions = randomPositions(kRows, kCols, kSide * kSide / 2, 7);
    const auto elsewhere = randomPositions(kRows, kCols, kSide * kSide / 2, 13);
    positions.insert(positions.end(), elsewhere.begin(), elsewhere.end());
    std::shuffle(positions.begin(), positions.end(), std::mt19937(11));
    for (auto _ : state) {
        int found = 0;
        for (const auto& [row, col] : positions) found += sheet.findCell(row, col) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_LookupsOnScatteredSheet)->Unit(benchmark::kMillisecond);

// Every step erases a cell on the edge of the used range and puts it back,
// asking for the used range after each change, as a recalculation of
// whole-column references would.
void BM_UsedRangeUnderChurn(benchmark::State& state) {
    Sheet sheet("s1", "Hoja1");
    fill(sheet);
    sheet.setCell(kSide + 1, kSide + 1, Cell::makeNumber(1, 0));
    int corner = 0;
    for (auto _ : state) {
        int row = corner % 2 == 0 ? kSide + 1 : 1 + corner % kSide;
        int col = corner % 2 == 0 ? kSide + 1 : 1;
        ++corner;
        sheet.eraseCell(row, col);
        benchmark::DoNotOptimize(sheet.usedRange());
        sheet.setCell(row, col, Cell::makeNumber(2, 0));
        benchmark::DoNotOptimize(sheet.usedRange());
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_UsedRangeUnderChurn);

// One lookup per painted cell of a 100 x 50 view over a sheet holding
// ten thousand small merged blocks.
void BM_MergedRangeAtWhilePainting(benchmark::State& state) {
    Sheet sheet("s1", "Hoja1");
    for (int i = 0; i < 10000; ++i) {
        int row = 1 + (i / 50) * 3;
        int col = 1 + (i % 50) * 3;
        sheet.merged.push_back(*lumicel::model::formatRange({row, col, row + 1, col + 1}));
    }
    for (auto _ : state) {
        int found = 0;
        for (int row = 200; row < 300; ++row) {
            for (int col = 1; col <= 50; ++col) found += sheet.mergedRangeAt(row, col).has_value();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * 100 * 50);
}
BENCHMARK(BM_MergedRangeAtWhilePainting);

}  // namespace
