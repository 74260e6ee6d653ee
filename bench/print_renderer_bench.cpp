// The print renderer with the PDF writer: a 2,000 x 8 sheet of texts,
// formatted numbers and sums printed onto some forty A4 pages, alone and as
// the command line's whole render step, and a 50 x 20 range painted to PNG.

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <filesystem>
#include <string>

#include "cli/options.h"
#include "cli/render_target.h"
#include "edit/session.h"
#include "formula/engine.h"
#include "layout/print_model.h"
#include "model/workbook.h"
#include "render/print_renderer.h"

namespace {

using lumicel::core::Json;
using lumicel::model::Cell;

// A header row, a text column, six number columns and a sum column.
void fillSheet(lumicel::model::Sheet& sheet, int rows) {
    const auto amount = static_cast<int>(sheet.styles.intern(Json::object({{"numFmt", Json("#.##0,00")}})));
    const char* headings[] = {"Nombre", "Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Total"};
    for (int col = 1; col <= 8; ++col) sheet.setCell(1, col, Cell::makeString(headings[col - 1], 0));
    for (int row = 2; row <= rows; ++row) {
        sheet.setCell(row, 1, Cell::makeString("Cliente número " + std::to_string(row), 0));
        for (int col = 2; col <= 7; ++col) sheet.setCell(row, col, Cell::makeNumber(row * 13.75 + col * 101.5, amount));
        Cell total = Cell::makeEmpty(amount);
        total.formula = "=SUMA(B" + std::to_string(row) + ":G" + std::to_string(row) + ")";
        sheet.setCell(row, 8, total);
    }
}

void BM_PrintRendererToPdf(benchmark::State& state) {
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    lumicel::model::Workbook book = lumicel::model::Workbook::createDefault("Libro");
    lumicel::model::Sheet& sheet = book.sheetAt(0);
    fillSheet(sheet, 2000);
    lumicel::formula::Engine engine(book);
    engine.recalculateAll();
    const lumicel::layout::PrintModel model = lumicel::layout::buildPrintModel(sheet, &engine, Json::object({}));
    auto fonts = lumicel::render::FontCache::loadSystemFamilies();
    std::size_t bytes = 0;
    for (auto _ : state) {
        lumicel::render::PrintRenderer renderer(fonts, model, sheet, &book, &engine, {false, true, true, 45000});
        lumicel::render::PdfDocument document(true);
        renderer.renderToPdf(document);
        bytes = document.finish({"Libro.lumicel", "Lumicel", "", "es-ES", ""}).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pages"] = model.pageCount;
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PrintRendererToPdf)->Unit(benchmark::kMillisecond);

// Fonts scanned, the model built, the pages drawn and the file written.
void BM_RenderPdfSheet(benchmark::State& state) {
    lumicel::model::Workbook book = lumicel::model::Workbook::createDefault("Libro");
    fillSheet(book.sheetAt(0), 2000);
    lumicel::edit::Session session(std::move(book), "");
    const std::string path = (std::filesystem::temp_directory_path() / "lumicel-bench-render.pdf").string();
    const lumicel::cli::ParsedArgs noOptions;
    for (auto _ : state) benchmark::DoNotOptimize(lumicel::cli::renderOutput(session, path, noOptions));
    std::filesystem::remove(path);
}
BENCHMARK(BM_RenderPdfSheet)->Unit(benchmark::kMillisecond);

// 50 rows of 20 numbers and texts under a three-colour scale, painted to PNG.
void BM_RenderPngRange(benchmark::State& state) {
    lumicel::model::Workbook book = lumicel::model::Workbook::createDefault("Libro");
    lumicel::model::Sheet& sheet = book.sheetAt(0);
    for (int row = 1; row <= 50; ++row)
        for (int col = 1; col <= 20; ++col)
            sheet.setCell(row, col,
                          col <= 16 ? Cell::makeNumber((row * 31 + col * 17) % 1000, 0)
                                    : Cell::makeString("texto " + std::to_string(row * col), 0));
    sheet.conditionalFormatting = std::get<Json>(Json::parse(
        R"([{"type":"colorScale","ranges":["A1:P50"],"colors":["#F8696B","#FFEB84","#63BE7B"]}])"));
    lumicel::edit::Session session(std::move(book), "");
    const std::string path = (std::filesystem::temp_directory_path() / "lumicel-bench-render.png").string();
    lumicel::cli::ParsedArgs range;
    range.values["--range"] = "A1:T50";
    for (auto _ : state) benchmark::DoNotOptimize(lumicel::cli::renderOutput(session, path, range));
    std::filesystem::remove(path);
}
BENCHMARK(BM_RenderPngRange)->Unit(benchmark::kMillisecond);

}  // namespace
