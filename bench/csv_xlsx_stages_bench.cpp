// A CSV converted to XLSX stage by stage, on the table of the end-to-end
// conversion ("mixed") and on one of short distinct texts ("texts"): fields
// cut from the text, the sheet built from them, the worksheet markup
// written, the parts deflated into the archive, the last block of each
// deflated chunk found, and the whole archive written from the sheet.

#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <map>
#include <string>
#include <vector>

#include "bench/bench_csv.h"
#include "io/deflate_last_block.h"
#include "io/text/csv_import.h"
#include "io/text/delimited_splitter.h"
#include "io/xlsx/write/xlsx_archive_writer.h"
#include "io/xlsx/write/xlsx_writer.h"

namespace {

using lumicel::bench::benchmarkCsv;
using lumicel::bench::textHeavyCsv;
using lumicel::io::DelimitedImport;
using lumicel::io::xlsx::PackageEntry;
using CsvTable = const std::string& (*)();

const DelimitedImport& importedTable(CsvTable csv) {
    static std::map<CsvTable, DelimitedImport> tables;
    auto found = tables.find(csv);
    if (found == tables.end())
        found = tables.emplace(csv, std::get<DelimitedImport>(lumicel::io::readCsv(csv(), "t.csv", {}))).first;
    return found->second;
}

lumicel::io::XlsxExportOptions fixedTime() {
    lumicel::io::XlsxExportOptions options;
    options.modifiedAt = "2025-01-01T00:00:00Z";
    return options;
}

// Every part with its whole text, as the archive's producers would make it.
std::vector<PackageEntry> producedParts(CsvTable csv) {
    auto package = lumicel::io::xlsx::writeXlsxPackage(importedTable(csv).workbook, nullptr, fixedTime());
    std::vector<PackageEntry> parts = std::move(std::get<0>(package));
    for (PackageEntry& part : parts) {
        while (part.produce && part.produce(part.text)) {
        }
        part.produce = nullptr;
    }
    return parts;
}

void BM_CsvToXlsxCutFields(benchmark::State& state, CsvTable table) {
    const std::string& csv = table();
    std::size_t records = 0;
    for (auto _ : state) {
        lumicel::io::DelimitedSplitter splitter(',');
        lumicel::io::DelimitedRecords cut;
        records = 0;
        for (std::size_t at = 0; at < csv.size(); at += 65536) {
            splitter.append(std::min<std::size_t>(65536, csv.size() - at), csv.data() + at);
            if (splitter.takeRecords(cut)) records += cut.size();
        }
        splitter.finish();
        if (splitter.takeRecords(cut)) records += cut.size();
    }
    state.counters["records"] = static_cast<double>(records);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(csv.size()));
}
BENCHMARK_CAPTURE(BM_CsvToXlsxCutFields, mixed, &benchmarkCsv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CsvToXlsxCutFields, texts, &textHeavyCsv)->Unit(benchmark::kMillisecond);

// Cutting, typing and storing the cells: the whole read.
void BM_CsvToXlsxBuildSheet(benchmark::State& state, CsvTable table) {
    const std::string& csv = table();
    for (auto _ : state) {
        auto read = lumicel::io::readCsv(csv, "t.csv", {});
        benchmark::DoNotOptimize(read);
    }
    state.counters["ru_maxrss_MB"] = lumicel::bench::peakResidentMegabytes();
}
BENCHMARK_CAPTURE(BM_CsvToXlsxBuildSheet, mixed, &benchmarkCsv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CsvToXlsxBuildSheet, texts, &textHeavyCsv)->Unit(benchmark::kMillisecond);

void BM_CsvToXlsxWriteMarkup(benchmark::State& state, CsvTable table) {
    const lumicel::model::Workbook& workbook = importedTable(table).workbook;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto package = lumicel::io::xlsx::writeXlsxPackage(workbook, nullptr, fixedTime());
        bytes = 0;
        std::string piece;
        for (const PackageEntry& part : std::get<0>(package)) {
            bytes += part.text.size();
            for (bool more = static_cast<bool>(part.produce); more; piece.clear()) {
                more = part.produce(piece);
                bytes += piece.size();
            }
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK_CAPTURE(BM_CsvToXlsxWriteMarkup, mixed, &benchmarkCsv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CsvToXlsxWriteMarkup, texts, &textHeavyCsv)->Unit(benchmark::kMillisecond);

// The parts' texts deflated into the archive; the argument is the threads
// allowed, 0 for the process's cores.
void BM_CsvToXlsxDeflate(benchmark::State& state, CsvTable table) {
    static std::map<CsvTable, std::vector<PackageEntry>> produced;
    auto [slot, fresh] = produced.try_emplace(table);
    if (fresh) slot->second = producedParts(table);
    const std::vector<PackageEntry>& parts = slot->second;
    lumicel::io::xlsx::ArchiveOptions options;
    options.threads = static_cast<unsigned>(state.range(0));
    std::size_t bytes = 0;
    std::size_t text = 0;
    for (const PackageEntry& part : parts) text += part.text.size();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<PackageEntry> copy = parts;
        state.ResumeTiming();
        auto archive = lumicel::io::xlsx::writeArchive(std::move(copy), options);
        bytes = archive ? archive->size() : 0;
        benchmark::DoNotOptimize(archive);
    }
    state.counters["archive_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text));
}
// Process CPU time: with one thread, the one-core cost; with all, the work they share.
BENCHMARK_CAPTURE(BM_CsvToXlsxDeflate, mixed, &benchmarkCsv)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CsvToXlsxDeflate, mixed, &benchmarkCsv)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CsvToXlsxDeflate, texts, &textHeavyCsv)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The worksheet's chunks deflated one by one, as the archive writer deflates
// them, and the last block of each found so that the chunks can be joined;
// the argument is the deflate level.
void BM_CsvToXlsxFindLastBlock(benchmark::State& state, CsvTable table) {
    std::string sheet;
    for (const PackageEntry& part : producedParts(table))
        if (part.name.starts_with("xl/worksheets/")) sheet = part.text;
    const std::size_t chunk = lumicel::io::xlsx::ArchiveOptions{}.chunkBytes;
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(static_cast<int>(state.range(0)));
    std::vector<std::vector<std::uint8_t>> streams;
    std::size_t deflated = 0;
    for (std::size_t at = 0; at < sheet.size(); at += chunk) {
        const std::size_t size = std::min(chunk, sheet.size() - at);
        std::vector<std::uint8_t> stream(libdeflate_deflate_compress_bound(compressor, size));
        stream.resize(libdeflate_deflate_compress(compressor, sheet.data() + at, size, stream.data(), stream.size()));
        deflated += stream.size();
        streams.push_back(std::move(stream));
    }
    libdeflate_free_compressor(compressor);
    for (auto _ : state) {
        for (const std::vector<std::uint8_t>& stream : streams) {
            const auto found = lumicel::io::findDeflateLastBlock(stream);
            if (!found) state.SkipWithError("no last block");
            benchmark::DoNotOptimize(found);
        }
    }
    state.counters["deflated_bytes"] = static_cast<double>(deflated);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(deflated));
}
BENCHMARK_CAPTURE(BM_CsvToXlsxFindLastBlock, mixed, &benchmarkCsv)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CsvToXlsxFindLastBlock, texts, &textHeavyCsv)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// The whole archive from the built workbook: the parts made, their chunks
// written and deflated; the argument is the threads allowed, 0 for the
// process's cores.
void BM_CsvToXlsxWriteArchive(benchmark::State& state, CsvTable table) {
    const lumicel::model::Workbook& workbook = importedTable(table).workbook;
    lumicel::io::xlsx::ArchiveOptions options;
    options.threads = static_cast<unsigned>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto package = lumicel::io::xlsx::writeXlsxPackage(workbook, nullptr, fixedTime());
        auto archive = lumicel::io::xlsx::writeArchive(std::move(std::get<0>(package)), options);
        bytes = archive ? archive->size() : 0;
        benchmark::DoNotOptimize(archive);
    }
    state.counters["archive_bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_CsvToXlsxWriteArchive, mixed, &benchmarkCsv)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CsvToXlsxWriteArchive, mixed, &benchmarkCsv)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CsvToXlsxWriteArchive, texts, &textHeavyCsv)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
