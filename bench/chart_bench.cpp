// Charts as printing draws them: data read from the sheet, then the chart
// drawn without hit regions into its raster at three pixels per px; and a
// sheet of many small charts printed to PDF whole.
#include <sys/resource.h>

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <fstream>
#include <string>
#include <variant>

#include "layout/print_model.h"
#include "layout/print_pages.h"
#include "model/workbook.h"
#include "render/chart/chart_frames.h"
#include "render/chart/chart_draw_context.h"
#include "render/chart/chart_print_layer.h"
#include "render/chart/chart_series.h"
#include "render/font/font_cache.h"
#include "render/juce_named_colours.h"
#include "render/print/print_renderer.h"

namespace {

using namespace lumicel;
using model::Cell;

// Values that jump across the whole scale from one category to the next,
// the hardest case for a stroke, or that follow a slow wave.
double jumping(int row, int series) {
    return (row * 7 + series * 13) % 101;
}
double wave(int row, int series) {
    return 50 + 40 * std::sin(row / 300.0 + series) + row % 5;
}

// A1 empty, the series names along row 1, category texts down column A and
// numbers below the names.
model::Workbook chartSheet(int rows, int series, double (*value)(int, int) = jumping) {
    model::Workbook book = model::Workbook::createDefault("Libro");
    model::Sheet& sheet = book.sheetAt(0);
    for (int s = 0; s < series; ++s) sheet.setCell(1, s + 2, Cell::makeString("S" + std::to_string(s + 1), 0));
    for (int r = 0; r < rows; ++r) {
        sheet.setCell(r + 2, 1, Cell::makeString("C" + std::to_string(r + 1), 0));
        for (int s = 0; s < series; ++s) sheet.setCell(r + 2, s + 2, Cell::makeNumber(value(r, s), 0));
    }
    return book;
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096 / 1048576;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

void drawIntoPrintRaster(benchmark::State& state, const model::Workbook& book, const core::Json& chart) {
    render::FontCache fonts = render::FontCache::loadSystemFamilies();
    const render::ChartPainter painter(fonts);
    juce::Image image(juce::Image::ARGB, 1440, 900, true);
    const double before = residentMegabytes();
    for (auto _ : state) {
        juce::Graphics graphics(image);
        graphics.addTransform(juce::AffineTransform::scale(3.0f));
        graphics.fillAll(juce::Colours::white);
        const render::ChartRenderResult result = painter.drawChart(graphics, book, nullptr, chart, false);
        benchmark::DoNotOptimize(result.status);
    }
    state.counters["peakMBBeyondWorkbook"] = peakMegabytes() - before;
}

core::Json chartOf(const char* type, const char* range) {
    return core::Json::object({{"type", type}, {"range", range}, {"pos", core::Json::object({{"w", 480}, {"h", 300}})}});
}

void BM_ChartLineTenThousandPoints(benchmark::State& state) {
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    const model::Workbook book = chartSheet(10000, 1, state.range(0) == 0 ? wave : jumping);
    drawIntoPrintRaster(state, book, chartOf("line", "A1:B10001"));
}
// 0: a wave, 1: every point jumping.
BENCHMARK(BM_ChartLineTenThousandPoints)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ChartColumnMillionBars(benchmark::State& state) {
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    const model::Workbook book = chartSheet(10000, 100);
    drawIntoPrintRaster(state, book, chartOf("column", "A1:CW10001"));
}
BENCHMARK(BM_ChartColumnMillionBars)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChartCollectWideRange(benchmark::State& state) {
    const model::Workbook book = chartSheet(10000, 254);
    for (auto _ : state) {
        auto data = render::collectChartSeries(book, nullptr, "A1:IU10001", {});
        benchmark::DoNotOptimize(std::get<render::ChartData>(data).series.size());
    }
}
BENCHMARK(BM_ChartCollectWideRange)->Unit(benchmark::kMillisecond);

// Charts in twenty columns down a sheet, each on one or a few of the printed
// pages, with no budget left so that only finding them per page is timed.
void BM_ChartsFoundPerPrintedPage(benchmark::State& state) {
    model::Workbook book = model::Workbook::createDefault("Libro");
    model::Sheet& sheet = book.sheetAt(0);
    sheet.setCell(1, 1, Cell::makeNumber(1, 0));
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        const core::Json pos = core::Json::object({{"x", i % 20 * 165}, {"y", i / 20 * 97}, {"w", 160}, {"h", 90}});
        book.charts.push(core::Json::object({{"sheetId", sheet.id}, {"range", "A1:A1"}, {"pos", pos}}));
    }
    const layout::PrintModel model =
        layout::buildPrintModel(sheet, nullptr, core::Json::object({}), {render::chartCellAreas(book, sheet), {}});
    const std::vector<layout::PrintPage> pages = layout::buildPageList(model);
    render::FontCache fonts = render::FontCache::loadSystemFamilies();
    const render::ChartPainter painter(fonts);
    std::size_t placed = 0;
    for (auto _ : state) {
        render::ChartBudget spent{0, 0};
        render::PrintedCharts charts(painter, &book, nullptr, sheet, model);
        charts.shareBudget(spent);
        for (const layout::PrintPage& page : pages) placed += charts.onPage(page, 3).size();
    }
    benchmark::DoNotOptimize(placed);
    state.counters["pages"] = static_cast<double>(pages.size());
    state.counters["placedPerRun"] = static_cast<double>(placed) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChartsFoundPerPrintedPage)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Charts of the five kinds in a grid of ten columns, each over its own five
// rows of a text and two number columns, printed with the sheet: past the
// document's pixel budget the rest are drawn at one pixel per px, then as
// frames, as a sheet of thousands of charts prints.
void BM_ChartsPrintedToPdf(benchmark::State& state) {
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    model::Workbook book = model::Workbook::createDefault("Libro");
    model::Sheet& sheet = book.sheetAt(0);
    const auto count = static_cast<int>(state.range(0));
    for (int r = 1; r <= count + 5; ++r) {
        sheet.setCell(r, 1, Cell::makeString("M" + std::to_string(r), 0));
        sheet.setCell(r, 2, Cell::makeNumber(r * 37 % 101, 0));
        sheet.setCell(r, 3, Cell::makeNumber(r * 53 % 97, 0));
    }
    const char* kinds[] = {"bar", "line", "pie", "area", "scatter"};
    for (int i = 0; i < count; ++i) {
        const core::Json pos = core::Json::object({{"x", i % 10 * 330}, {"y", i / 10 * 195}, {"w", 320}, {"h", 180}});
        const std::string range = "A" + std::to_string(i + 1) + ":C" + std::to_string(i + 5);
        book.charts.push(
            core::Json::object({{"sheetId", sheet.id}, {"type", kinds[i % 5]}, {"range", range}, {"pos", pos}}));
    }
    const layout::PrintModel model =
        layout::buildPrintModel(sheet, nullptr, core::Json::object({}), {render::chartCellAreas(book, sheet), {}});
    render::FontCache fonts = render::FontCache::loadSystemFamilies();
    std::size_t bytes = 0;
    for (auto _ : state) {
        render::PrintRenderer renderer(fonts, model, sheet, &book, nullptr, {false, true, true, 45000});
        render::PdfDocument document(true);
        renderer.renderToPdf(document);
        bytes = document.finish({"Libro.lumicel", "Lumicel", "", "es-ES", ""}).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pages"] = model.pageCount;
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ChartsPrintedToPdf)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
