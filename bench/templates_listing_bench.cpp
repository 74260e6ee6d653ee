// The whole work of `templates` and `templates --json`, written to /dev/null.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>

#include "cli/command_files.h"
#include "cli/templates_command.h"

namespace {

using namespace lumicel;

// Times building the template listing and printing it as lines or, with argument 1, as JSON. The
// sink is opened once outside the loop, while the flush sits inside it, so each iteration pays for
// pushing out its own buffered output.
void BM_TemplatesListing(benchmark::State& state) {
    FILE* sink = std::fopen("/dev/null", "w");
    if (!sink) throw std::runtime_error("no /dev/null");
    const bool json = state.range(0) != 0;
    for (auto _ : state) {
        const cli::TemplateListing listing = templates::listTemplates();
        if (json) {
            cli::printJson(cli::templatesJson(listing), sink);
        } else {
            cli::printTemplateLines(listing, sink);
        }
        std::fflush(sink);
    }
    std::fclose(sink);
}

}  // namespace

BENCHMARK(BM_TemplatesListing)->ArgName("json")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
