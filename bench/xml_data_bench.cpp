// XML data: importing documents of records with ten child fields in memory
// and streamed, exporting a workbook of 1,000,000 cells, and crafted inputs
// that would be quadratic with linear searches or rescans.

#include <benchmark/benchmark.h>

#include <string>

#include "io/text/xml_data_import.h"
#include "io/text/xml_export.h"

namespace {

// Numbers, dates and short texts under Spanish field names.
std::string recordsDocument(int records) {
    // The text is a pure function of the record count, so runs with the same argument import the
    // same bytes.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pedidos>\n";
    for (int i = 0; i < records; ++i) {
        const std::string n = std::to_string(i);
        // Every value derives from i: record 100 has cantidad 3 (100 % 97), precio 100.25, fecha
        // 2024-02-10 and peso 0.5. The month stays within 01 to 09 and the day within 10 to 19, so
        // each date exists in the calendar.
        xml += "<pedido><numero>" + n + "</numero><cantidad>" + std::to_string(i % 97) + "</cantidad><precio>" +
               std::to_string(i % 1000) + ".25</precio><fecha>2024-0" + std::to_string(1 + i % 9) + "-1" +
               std::to_string(i % 10) + "</fecha><cliente>Cliente " + n + "</cliente><ciudad>Sevilla</ciudad>" +
               "<codigo>C" + n + "</codigo><peso>" + std::to_string(i % 50) + ".5</peso><estado>abierto</estado>" +
               "<nota>sin nota</nota></pedido>\n";
    }
    return xml + "</pedidos>\n";
}

void BM_XmlImportInMemory(benchmark::State& state) {
    // Built before the loop, so the time to assemble the document is not measured.
    const std::string xml = recordsDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto result = lumicel::io::importXmlInMemory(xml, "pedidos.xml", {});
        // Makes the result count as used, so the optimizer cannot drop the import.
        benchmark::DoNotOptimize(result);
    }
    // Iterations times document size lets the report show bytes per second, which compares across
    // sizes. Both factors are widened to 64 bits before the product.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
// The second size is four times the first: a linear import takes about four times as long, a
// quadratic one about sixteen.
BENCHMARK(BM_XmlImportInMemory)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_XmlImportStreamed(benchmark::State& state) {
    const std::string xml = recordsDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto result = lumicel::io::importXmlView(xml, "pedidos.xml", {});
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_XmlImportStreamed)->Arg(100000)->Unit(benchmark::kMillisecond);

// The kind picks the shape and count its scale. Kind 0 with count 2 gives <r><a0/><a1/></r>.
std::string craftedDocument(int kind, int count) {
    std::string xml = "<r>";
    switch (kind) {
        case 0:  // distinct children
            for (int i = 0; i < count; ++i) xml += "<a" + std::to_string(i) + "/>";
            break;
        case 1:  // attributes on one tag
            // With count 2 this gives <i a0='1' a1='1'/><i/>: all attributes sit on one element,
            // and a bare second i repeats the tag.
            xml += "<i";
            for (int i = 0; i < count; ++i) xml += " a" + std::to_string(i) + "='1'";
            xml += "/><i/>";
            break;
        case 2:  // one text of `count` bytes
            xml += "<i>" + std::string(static_cast<std::size_t>(count), 'x') + "</i><i/>";
            break;
        default:  // one start tag of `count` bytes, a quoted '>' in the middle
            // A '>' is legal inside a quoted value, so a scan that ended the tag at the first one
            // would cut it in half. The two halves use count / 2, so an odd count loses one byte.
            xml += "<i a='" + std::string(static_cast<std::size_t>(count / 2), 'x') + ">" +
                   std::string(static_cast<std::size_t>(count / 2), 'y') + "'/><i/>";
    }
    return xml + "</r>";
}

// Both roads: 0 distinct children, 1 attributes, 2 one long text, 3 one long tag.
void BM_XmlImportCrafted(benchmark::State& state) {
    const std::string xml = craftedDocument(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const bool streamed = state.range(2) != 0;
    for (auto _ : state) {
        auto result = streamed ? lumicel::io::importXmlView(xml, "x.xml", {})
                               : lumicel::io::importXmlInMemory(xml, "x.xml", {});
        // Alternative 0 is the import and alternative 1 the error text. Without this test a
        // document rejected early would pass for a very fast import.
        if (result.index() != 0) state.SkipWithError(std::get<1>(result).c_str());
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
// The arguments are kind, count and road, where 1 means streamed. The two 100,000,000 byte shapes
// run streamed only.
BENCHMARK(BM_XmlImportCrafted)
    ->Args({0, 400000, 0})
    ->Args({0, 400000, 1})
    ->Args({1, 400000, 0})
    ->Args({1, 400000, 1})
    ->Args({2, 100000000, 1})
    ->Args({3, 100000000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_XmlExportMillionCells(benchmark::State& state) {
    // 100,000 records of ten fields make the million cells. The import runs once, untimed, and
    // must outlive the loop because workbook is a reference into it.
    auto imported = lumicel::io::importXmlInMemory(recordsDocument(100000), "pedidos.xml", {});
    const auto& workbook = std::get<lumicel::io::XmlDataImport>(imported).workbook;
    for (auto _ : state) {
        auto exported = lumicel::io::writeXmlData(workbook);
        benchmark::DoNotOptimize(exported);
    }
}
BENCHMARK(BM_XmlExportMillionCells)->Unit(benchmark::kMillisecond);

void BM_XmlExportEqualHeaders(benchmark::State& state) {
    lumicel::model::Workbook workbook("iguales");
    auto& sheet = *std::get<lumicel::model::Sheet*>(workbook.addSheet("Hoja1"));
    // Row 1 repeats one text across 16384 columns while row 2 holds the column number, so no
    // header is unique.
    for (int c = 1; c <= 16384; ++c) {
        sheet.setCell(1, c, lumicel::model::Cell::makeString("dato", 0));
        sheet.setCell(2, c, lumicel::model::Cell::makeNumber(c, 0));
    }
    for (auto _ : state) {
        auto exported = lumicel::io::writeXmlData(workbook);
        benchmark::DoNotOptimize(exported);
    }
}
BENCHMARK(BM_XmlExportEqualHeaders)->Unit(benchmark::kMillisecond);

}  // namespace
