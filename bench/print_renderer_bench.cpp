// The print renderer with the PDF writer: a 2,000 x 8 sheet of texts,
// formatted numbers and sums printed onto some forty A4 pages, alone and as
// the command line's whole render step, and a 50 x 20 range painted to PNG;
// then sheets of very long and mixed-script texts, and sheets reaching past
// the print limits, printed end to end.

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/render_target.h"
#include "core/unicode.h"
#include "edit/session.h"
#include "formula/engine.h"
#include "layout/print_model.h"
#include "model/workbook.h"
#include "render/print/print_renderer.h"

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

// Printed as the command line does: fonts scanned, model built, pages drawn, file written.
void renderToFile(benchmark::State& state, lumicel::model::Workbook book, const char* extension) {
    lumicel::edit::Session session(std::move(book), "");
    session.engine().recalculateAll();
    const std::string path =
        (std::filesystem::temp_directory_path() / (std::string("lumicel-bench-texts") + extension)).string();
    const lumicel::cli::ParsedArgs noOptions;
    for (auto _ : state) benchmark::DoNotOptimize(lumicel::cli::renderOutput(session, path, noOptions));
    std::filesystem::remove(path);
}

// 0: A1 holds 1,000,000 characters and 199 cells show it through =$A$1.
// 1: 3,200 cells share eight texts of 32,767 characters, as an .xlsx's shared strings do.
// 2: 200 cells of 12 columns hold one 32,767-character text each, so no text spills.
void BM_PrintLongTexts(benchmark::State& state) {
    lumicel::model::Workbook book = lumicel::model::Workbook::createDefault("Libro");
    lumicel::model::Sheet& sheet = book.sheetAt(0);
    if (state.range(0) == 2) {
        std::string text;
        while (text.size() < 32767) text += "Lorem ipsum dolor sit amet, consectetur adipiscing elit. ";
        text.resize(32767);
        for (int i = 0; i < 200; ++i) sheet.setCell(1 + i / 12, 1 + i % 12, Cell::makeString(text, 0));
    } else if (state.range(0) == 0) {
        sheet.setCell(1, 1, Cell::makeString(std::string(1'000'000, 'x'), 0));
        for (int i = 0; i < 199; ++i) {
            Cell reference = Cell::makeEmpty(0);
            reference.formula = "=$A$1";
            sheet.setCell(2 + i / 10, 1 + i % 10, reference);
        }
    } else {
        std::vector<std::string> texts;
        for (int k = 0; k < 8; ++k) {
            std::string text;
            while (text.size() < 32767) text += "palabra" + std::to_string(k) + " ";
            texts.push_back(text.substr(0, 32767));
        }
        for (int row = 1; row <= 400; ++row)
            for (int col = 1; col <= 8; ++col) sheet.setCell(row, col, Cell::makeString(texts[(row + col) % 8], 0));
    }
    renderToFile(state, std::move(book), ".pdf");
}
BENCHMARK(BM_PrintLongTexts)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Sheets whose cells past the print limits leave one page to print.
// 0: A1, KA1 and A10005. 1: A1 and XFD1048576, with 100 cm margins.
void BM_PrintPastTheLimits(benchmark::State& state) {
    lumicel::model::Workbook book = lumicel::model::Workbook::createDefault("Libro");
    lumicel::model::Sheet& sheet = book.sheetAt(0);
    sheet.setCell(1, 1, Cell::makeNumber(1, 0));
    if (state.range(0) == 0) {
        sheet.setCell(1, 287, Cell::makeNumber(2, 0));
        sheet.setCell(10005, 1, Cell::makeNumber(3, 0));
    } else {
        sheet.setCell(1048576, 16384, Cell::makeNumber(2, 0));
        sheet.pageSetup = std::get<Json>(Json::parse(R"({"margins":{"top":100,"right":100,"bottom":100,"left":100}})"));
    }
    renderToFile(state, std::move(book), ".pdf");
}
BENCHMARK(BM_PrintPastTheLimits)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Code points first to last of the Basic Multilingual Plane, surrogates and controls left out.
std::string multilingualPlane(char32_t first, char32_t last) {
    std::u32string text;
    for (char32_t c = first; c <= last; ++c)
        if (c >= 0x20 && !(c >= 0x7f && c < 0xa0) && !(c >= 0xd800 && c < 0xe000)) text.push_back(c);
    return lumicel::core::utf32ToUtf8(text);
}

// 0: the whole plane in one cell. 1: 800 rows of four fields, each a run from one of eleven scripts.
lumicel::model::Workbook mixedScripts(int shape) {
    lumicel::model::Workbook book = lumicel::model::Workbook::createDefault("Libro");
    lumicel::model::Sheet& sheet = book.sheetAt(0);
    if (shape == 0) {
        sheet.setCell(1, 1, Cell::makeString(multilingualPlane(0x20, 0xfffd), 0));
        return book;
    }
    const char32_t blocks[][2] = {{0x41, 0x5a},   {0x400, 0x4ff},  {0x370, 0x3ff},   {0x5d0, 0x5ea},
                                  {0x620, 0x64a}, {0x900, 0x97f},  {0x4e00, 0x9fff}, {0x3040, 0x30ff},
                                  {0xac00, 0xd7a3}, {0xe00, 0xe5b}, {0x10a0, 0x10ff}};
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int row = 1; row <= 800; ++row)
        for (int col = 1; col <= 4; ++col) {
            const auto& block = blocks[next() % 11];
            std::u32string field;
            for (int n = 5 + static_cast<int>(next() % 36); n > 0; --n)
                field.push_back(block[0] + static_cast<char32_t>(next() % (block[1] - block[0] + 1)));
            sheet.setCell(row, col, Cell::makeString(lumicel::core::utf32ToUtf8(field), 0));
        }
    return book;
}

void BM_PrintMixedScripts(benchmark::State& state) {
    renderToFile(state, mixedScripts(static_cast<int>(state.range(0))), ".pdf");
}
BENCHMARK(BM_PrintMixedScripts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PaintMixedScriptsPng(benchmark::State& state) {
    renderToFile(state, mixedScripts(static_cast<int>(state.range(0))), ".png");
}
BENCHMARK(BM_PaintMixedScriptsPng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
