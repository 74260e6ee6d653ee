// The XLSX archive on one thread at the levels that pick ISA-L (1, 6) or
// zlib (9), on worksheet text like a wide CSV's: time and deflated size.

#include <benchmark/benchmark.h>

#include <string>

#include "io/xlsx/xlsx_archive_writer.h"

namespace {

std::string wideSheet() {
    std::string text;
    for (int r = 1; text.size() < (16u << 20); ++r) {
        text += "<row r=\"" + std::to_string(r) + "\">";
        for (int c = 0; c < 64; ++c)
            text += c % 2 == 0 ? "<c><v>" + std::to_string((r * 7919 + c) % 99991) + "</v></c>"
                               : "<c t=\"s\"><v>" + std::to_string(c % 97) + "</v></c>";
        text += "</row>";
    }
    return text;
}

void BM_XlsxArchiveLevel(benchmark::State& state) {
    const std::string sheet = wideSheet();
    lumicel::io::xlsx::ArchiveOptions options;
    options.level = static_cast<int>(state.range(0));
    options.threads = 1;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto archive = lumicel::io::xlsx::writeArchive({{"xl/worksheets/sheet1.xml", sheet}}, options);
        bytes = archive ? archive->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["archive_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sheet.size()));
}

}  // namespace

BENCHMARK(BM_XlsxArchiveLevel)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);
