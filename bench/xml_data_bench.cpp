// XML data: importing a 4 MiB document of records with ten child fields in
// memory, and exporting a workbook of 1,000,000 cells.

#include <benchmark/benchmark.h>

#include <string>

#include "io/text/xml_data_import.h"
#include "io/text/xml_export.h"

namespace {

// Numbers, dates and short texts under Spanish field names.
std::string recordsDocument(int records) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pedidos>\n";
    for (int i = 0; i < records; ++i) {
        const std::string n = std::to_string(i);
        xml += "<pedido><numero>" + n + "</numero><cantidad>" + std::to_string(i % 97) + "</cantidad><precio>" +
               std::to_string(i % 1000) + ".25</precio><fecha>2024-0" + std::to_string(1 + i % 9) + "-1" +
               std::to_string(i % 10) + "</fecha><cliente>Cliente " + n + "</cliente><ciudad>Sevilla</ciudad>" +
               "<codigo>C" + n + "</codigo><peso>" + std::to_string(i % 50) + ".5</peso><estado>abierto</estado>" +
               "<nota>sin nota</nota></pedido>\n";
    }
    return xml + "</pedidos>\n";
}

void BM_XmlImportInMemory(benchmark::State& state) {
    const std::string xml = recordsDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto result = lumicel::io::importXmlInMemory(xml, "pedidos.xml", {});
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_XmlImportInMemory)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_XmlExportMillionCells(benchmark::State& state) {
    auto imported = lumicel::io::importXmlInMemory(recordsDocument(100000), "pedidos.xml", {});
    const auto& workbook = std::get<lumicel::io::XmlDataImport>(imported).workbook;
    for (auto _ : state) {
        auto exported = lumicel::io::writeXmlData(workbook);
        benchmark::DoNotOptimize(exported);
    }
}
BENCHMARK(BM_XmlExportMillionCells)->Unit(benchmark::kMillisecond);

}  // namespace
