// The benchmarks run with the heap set up as the tool sets it for a command
// that opens a workbook, so a figure measures what a run of the tool does.

#include <benchmark/benchmark.h>

#include "cli/process_memory.h"

int main(int argc, char** argv) {
    lumicel::cli::tuneHeapForOneRun();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
